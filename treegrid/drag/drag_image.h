// The picture a tree's drag shows: the dragged rows fading towards the borders, the tree's colour see-through.
#pragma once

#include "platform/colors.h"

#include <QImage>

// Gives every pixel of Image the alpha of a bell curve, opaque in the centre and fading towards the borders,
// scaled by Transparency (0 .. 255); pixels of the colour key (clNone: none) become fully transparent.
void BuildDragAlpha(QImage& image, TColor colorKey, int transparency);
