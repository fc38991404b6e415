// Painting helpers of the library's controls: three-dimensional frames and the push-button face.
#pragma once

#include "platform/colors.h"

#include <QRect>

class QWidget;
class TCanvas;

// A one-pixel frame inside r, topColor on the top and left, bottomColor on the right and
// bottom (corners as the classic frame draws them); r shrinks by one pixel on every side.
void Frame3D(TCanvas& canvas, QRect& r, TColor topColor, TColor bottomColor);

enum class TButtonFaceState { Normal, Hot, Defaulted, Pressed };

// The push-button face of the widget's style in r, with a focus rectangle when focused;
// answers the content rectangle shrunk by one pixel.
QRect PaintButtonFace(TCanvas& canvas, const QWidget& widget, const QRect& r, TButtonFaceState state, bool focused);
