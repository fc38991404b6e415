// Erasing a row's background (colour, tiled or static picture, rounded full-row selection) and row clipping.
#pragma once

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/font.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>

enum TItemEraseAction { eaColor, eaDefault, eaNone };

// What the painter knows about the row when it erases it.
struct TRowEraseInfo
{
    // The area to erase, in row coordinates; RowOrigin is where the row's (0, 0) lies in the window.
    QRect Rect;
    QPoint RowOrigin;
    TColor TreeColor = clWindow;
    // A background picture (null: none), painted once at BackgroundOffset in window coordinates
    // with StaticBackground, else tiled from that offset. A transparent picture shows the tree
    // colour through its transparent pixels.
    const QImage* Background = nullptr;
    bool StaticBackground = false;
    bool BackgroundTransparent = false;
    QPoint BackgroundOffset;
    // A selected row painted with full-row selection gets a rounded rectangle in the focused or
    // unfocused colours (one pixel shorter under horizontal grid lines).
    bool FullRowSelected = false;
    bool Focused = false;
    TColor FocusedSelectionColor = clHighlight;
    TColor FocusedSelectionBorderColor = clHighlight;
    TColor UnfocusedSelectionColor = clBtnFace;
    TColor UnfocusedSelectionBorderColor = clBtnFace;
    int SelectionCurveRadius = 0;
    bool HorzGridLines = false;
};

// Erases as the action says: eaColor fills with Color, eaNone does nothing, eaDefault paints the
// background picture, or the tree colour with the full-row selection on top.
void EraseRowBackground(TCanvas& canvas, const TRowEraseInfo& info, TItemEraseAction action, TColor color);

// The rectangle (with an optional region intersected) becomes the canvas's clip.
void SetCanvasClipRegion(TCanvas& canvas, const QRect& rect, const QRegion* region = nullptr);

// While a cell is painted the canvas font's change notification goes to the tree; the previous
// handler comes back when the redirection ends.
class TFontChangeRedirect
{
public:
    TFontChangeRedirect(TFont& font, std::function<void()> handler);
    ~TFontChangeRedirect();
    TFontChangeRedirect(const TFontChangeRedirect&) = delete;
    TFontChangeRedirect& operator=(const TFontChangeRedirect&) = delete;

private:
    TFont& FFont;
    std::function<void()> FPrevious;
};

// Places an image in the content rectangle at the left (right for right-to-left) edge, centred
// on vAlignment, and moves that edge past the image and 2 pixels; answers the image's corner.
QPoint PlaceImage(QRect& contentRect, QSize imageSize, int vAlignment, bool rightToLeft);
