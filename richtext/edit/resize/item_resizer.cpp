/*
 * Keeps the geometry of eight handles around one draw item and turns mouse movement into a new
 * rectangle for it. MouseDown() finds the handle and remembers where it was gripped, DragTo()
 * works out the four sides afresh for each mouse position, and MouseUp() takes their distances as
 * the new size. CancelDrag() ends the drag without that last step. Hit testing and drawing share
 * the same shifted centres, so a handle reacts where it is seen. The document itself is not
 * changed here: the caller reads Width() and Height() afterwards.
 */
#include "richtext/edit/resize/item_resizer.h"

#include "platform/canvas.h"
#include "platform/cursors.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/rect_item_info.h"

#include <cmath>
#include <cstdlib>

bool DVResizeCornersKeepAspect = true;

namespace {

// Half the side of a handle's square, and how far a hit may lie from its centre.
constexpr int HandleRadius = 3;
// Items narrower or lower than this get their handles outside.
constexpr int MinInsideHandlesSize = 12;

// Relies on the order of the enumeration, in which the four corners come before the sides.
bool IsCorner(TDVResizeHandleIndex Index)
{
    return Index <= dvrhLeftBottom;
}

// Rounds to the nearest integer, halves to the even one (the default rounding mode).
int RoundHalfEven(double Value)
{
    return int(std::nearbyint(Value));
}

} // namespace

TDVItemResizer::TDVItemResizer(TDVDrawLineInfo* DrawItem, int DrawItemNo, TCustomDVItemInfo* Item)
{
    UpdateItem(DrawItem, Item, DrawItemNo);
}

void TDVItemResizer::UpdateItem(TDVDrawLineInfo* DrawItem, TCustomDVItemInfo* Item, int DrawItemNo)
{
    FDrawItem = DrawItem;
    FDrawItemNo = DrawItemNo;
    FWidth = DrawItem->Width;
    FHeight = DrawItem->Height;
    FItemNo = DrawItem->ItemNo;
    FItem = Item;
}

// Unshifted centres lie exactly on the item's edges. For an item of 100 x 50 the right handle is
// at (100, 25); shifted it is at (97, 25) inside or (103, 25) outside. A side's middle handle
// moves along one axis only, a corner along both.
void TDVItemResizer::GetResizeHandleCoords(TDVResizeHandleIndex Index, bool Shifted, int& X, int& Y) const
{
    const int w = FWidth;
    const int h = FHeight;
    switch (Index) {
    case dvrhLeftTop: X = 0; Y = 0; break;
    case dvrhRightTop: X = w; Y = 0; break;
    case dvrhRightBottom: X = w; Y = h; break;
    case dvrhLeftBottom: X = 0; Y = h; break;
    case dvrhTop: X = w / 2; Y = 0; break;
    case dvrhRight: X = w; Y = h / 2; break;
    case dvrhBottom: X = w / 2; Y = h; break;
    case dvrhLeft: X = 0; Y = h / 2; break;
    }
    if (!Shifted)
        return;
    const bool outside = Position == dvhpOutside || w < MinInsideHandlesSize || h < MinInsideHandlesSize;
    const int s = outside ? -HandleRadius : HandleRadius;
    if (Index == dvrhLeftTop || Index == dvrhLeftBottom || Index == dvrhLeft)
        X += s;
    else if (Index == dvrhRightTop || Index == dvrhRightBottom || Index == dvrhRight)
        X -= s;
    if (Index == dvrhLeftTop || Index == dvrhRightTop || Index == dvrhTop)
        Y += s;
    else if (Index == dvrhRightBottom || Index == dvrhLeftBottom || Index == dvrhBottom)
        Y -= s;
}

bool TDVItemResizer::GetResizeHandleAt(int X, int Y, int HOffs, int VOffs, TDVResizeHandleIndex& Index) const
{
    const int x = X + HOffs - FDrawItem->Left;
    const int y = Y + VOffs - FDrawItem->Top;
    // Corners are tried first, so where squares overlap on a small item the corner wins over the
    // middle of a side. Index is left alone when nothing is hit.
    for (int i = dvrhLeftTop; i <= dvrhLeft; ++i) {
        int cx = 0, cy = 0;
        GetResizeHandleCoords(TDVResizeHandleIndex(i), true, cx, cy);
        if (std::abs(x - cx) <= HandleRadius && std::abs(y - cy) <= HandleRadius) {
            Index = TDVResizeHandleIndex(i);
            return true;
        }
    }
    return false;
}

int TDVItemResizer::GetResizeHandleCursor(TDVResizeHandleIndex Index)
{
    switch (Index) {
    case dvrhLeftTop:
    case dvrhRightBottom: return crSizeNWSE;
    case dvrhRightTop:
    case dvrhLeftBottom: return crSizeNESW;
    case dvrhTop:
    case dvrhBottom: return crSizeNS;
    case dvrhRight:
    case dvrhLeft: return crSizeWE;
    }
    return crDefault;
}

void TDVItemResizer::Draw(TCanvas& Canvas, int HOffs, int VOffs) const
{
    Canvas.Pen.Width = 1;
    Canvas.Pen.Color = clBlack;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    for (int i = dvrhLeftTop; i <= dvrhLeft; ++i) {
        int x = 0, y = 0;
        GetResizeHandleCoords(TDVResizeHandleIndex(i), true, x, y);
        x += FDrawItem->Left - HOffs;
        y += FDrawItem->Top - VOffs;
        Canvas.Pen.Mode = TPenMode::pmCopy;
        Canvas.Rectangle(QRect(x - 3, y - 3, 6, 6));
        // The inside inverted, so that the handle shows on any background (each pixel once: two
        // nested inverted frames would meet at their corners).
        Canvas.InvertRect(QRect(x - 2, y - 2, 4, 4));
    }
}

bool TDVItemResizer::MouseDown(int X, int Y, int HOffs, int VOffs)
{
    TDVResizeHandleIndex index = dvrhLeftTop;
    if (!GetResizeHandleAt(X, Y, HOffs, VOffs, index))
        return false;
    FDragging = true;
    FDraggedResizeHandle = index;
    int cx = 0, cy = 0;
    // The grip is measured from the unshifted centre, so it includes the 3 px shift and the first
    // movement causes no jump. On an item 100 wide at 0 without scrolling, the inside right handle
    // pressed at 98 gives FDx = -2; moving to 108 then puts the right side at 110.
    GetResizeHandleCoords(index, false, cx, cy);
    FDx = X + HOffs - FDrawItem->Left - cx;
    FDy = Y + VOffs - FDrawItem->Top - cy;
    FLeft = 0;
    FTop = 0;
    FRight = FDrawItem->Width;
    FBottom = FDrawItem->Height;
    FDragCancelled = false;
    return true;
}

// Starts from the draw item's size on each call, so rounding doesn't add up and letting go of Ctrl
// or Shift takes effect at the next move. The order matters: moved sides, mirror, minimum size,
// then aspect ratio.
void TDVItemResizer::DragTo(TShiftState Shift, int X, int Y, int HOffs, int VOffs)
{
    const int a = X + HOffs - FDx - FDrawItem->Left;
    const int b = Y + VOffs - FDy - FDrawItem->Top;
    const int width = FDrawItem->Width;
    const int height = FDrawItem->Height;
    FLeft = 0;
    FTop = 0;
    FRight = width;
    FBottom = height;
    const TDVResizeHandleIndex h = FDraggedResizeHandle;
    const bool movedLeft = h == dvrhLeftTop || h == dvrhLeftBottom || h == dvrhLeft;
    const bool movedRight = h == dvrhRightTop || h == dvrhRightBottom || h == dvrhRight;
    const bool movedTop = h == dvrhLeftTop || h == dvrhRightTop || h == dvrhTop;
    const bool movedBottom = h == dvrhRightBottom || h == dvrhLeftBottom || h == dvrhBottom;
    if (movedLeft)
        FLeft = a;
    if (movedRight)
        FRight = a;
    if (movedTop)
        FTop = b;
    if (movedBottom)
        FBottom = b;

    const bool ctrl = Shift.Contains(ssCtrl);
    // Ctrl resizes symmetrically about the centre: the opposite side mirrors the moved one.
    if (ctrl) {
        // For example, with a width of 100 and the left side dragged to 10, the right side goes to
        // 90.
        if (movedLeft)
            FRight = width - FLeft;
        if (movedRight)
            FLeft = width - FRight;
        if (movedTop)
            FBottom = height - FTop;
        if (movedBottom)
            FTop = height - FBottom;
    }
    // Never narrower or lower than 2 px. This comes after the mirror, which turns a side dragged
    // past the centre into an inverted rectangle; a mirrored pair shrinks to 2 px at the centre.
    auto keepMinimum = [ctrl](int& Low, int& High, bool MovedLow, bool MovedHigh, int Size) {
        // Sides at least 2 px apart pass unchanged. Otherwise the moved side stops 2 px from the
        // fixed one; with Ctrl, a size of 100 gives 49 and 51.
        if (Low < High - 1)
            return;
        if (ctrl && (MovedLow || MovedHigh)) {
            Low = Size / 2 - 1;
            High = Low + 2;
        } else if (MovedLow)
            Low = High - 2;
        else if (MovedHigh)
            High = Low + 2;
    };
    keepMinimum(FLeft, FRight, movedLeft, movedRight, width);
    keepMinimum(FTop, FBottom, movedTop, movedBottom, height);

    if (!Shift.Contains(ssShift) && !(IsCorner(h) && DVResizeCornersKeepAspect))
        return;
    int w = width;
    int hgt = height;
    if (const auto* rect = dynamic_cast<const TDVRectItemInfo*>(FItem)) {
        w -= 2 * rect->Spacing;
        hgt -= 2 * rect->Spacing;
    }
    // Spacing may use up the whole item, and the divisions below need sizes of at least 1.
    if (w < 1 || hgt < 1)
        return;
    const double gx = double(FRight - FLeft) / w;
    const double gy = double(FBottom - FTop) / hgt;
    // The side with the larger scale decides and the other one follows. Without spacing, 100 x 50
    // dragged by the bottom right corner to 150 x 60 has scales 1.5 and 1.2, so d is 75 - 60 = 15
    // and the bottom moves to 75.
    if (gx > gy) {
        const int d = RoundHalfEven(gx * hgt) - (FBottom - FTop);
        if (ctrl) {
            // Both sides move by the same whole number to keep the centre, so an odd d loses a
            // pixel: 15 gives 7 on each side.
            FTop -= d / 2;
            FBottom += d / 2;
        } else if (movedTop)
            FTop -= d;
        else
            FBottom += d;
    } else {
        const int d = RoundHalfEven(gy * w) - (FRight - FLeft);
        if (ctrl) {
            FLeft -= d / 2;
            FRight += d / 2;
        } else if (movedLeft)
            FLeft -= d;
        else
            FRight += d;
    }
}

QRect TDVItemResizer::DragFrameRect(int HOffs, int VOffs) const
{
    return DragRect().translated(FDrawItem->Left - HOffs, FDrawItem->Top - VOffs);
}

void TDVItemResizer::XorDrawing(TCanvas& Canvas, int HOffs, int VOffs) const
{
    Canvas.Pen.Mode = TPenMode::pmNot;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psDot;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Rectangle(DragFrameRect(HOffs, VOffs));
    // Puts the pen back to copying, or whatever is drawn next with it would be inverted too.
    Canvas.Pen.Mode = TPenMode::pmCopy;
    Canvas.Pen.Style = TPenStyle::psSolid;
}

// The mouse position isn't used: the size comes from the last DragTo(), or from MouseDown() if the
// mouse never moved, which gives the old size.
void TDVItemResizer::MouseUp(int X, int Y, int HOffs, int VOffs)
{
    if (FDragging && !FDragCancelled) {
        FWidth = FRight - FLeft;
        FHeight = FBottom - FTop;
    }
    FDragging = false;
    FDragCancelled = false;
}

void TDVItemResizer::CancelDrag()
{
    FDragging = false;
    // Stays set until the button is released or a new drag starts, so that the document can
    // recognise the release belonging to the cancelled drag.
    FDragCancelled = true;
}
