// The drop caret: where data dragged over a document would be inserted, kept by the root that shows one (the editor; the viewer has none).
#pragma once

#include <QRect>

class TCanvas;
class TCustomDVFormattedData;

class TDVDragDropCaretInfo
{
public:
    // The bar, in the coordinates of the document that shows it, and the item position it stands for.
    int X = 0;
    int Y = 0;
    int Height = 0;
    int ItemNo = -1;
    int ItemOffs = 0;
    TCustomDVFormattedData* DVData = nullptr;
    // How many drags over the control use the caret.
    int RefCount = 0;
    // The bar is drawn.
    bool Shown = false;
};

// Inverts a dotted bar over Bar (client coordinates of a canvas without offset): a 2-pixel stroke on
// every even row, so that drawing it twice restores the pixels.
void DVDrawDragDropCaret(TCanvas& Canvas, const QRect& Bar);
