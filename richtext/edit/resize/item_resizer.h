// The eight resize handles of a selected picture or control: where they are, which one is under the mouse, and the rectangle a drag of one of them gives.
#pragma once

#include "richtext/view/format/shift_state.h"

#include <QRect>

class TCanvas;
class TCustomDVItemInfo;
class TDVDrawLineInfo;

// Four corners clockwise from the top-left, then the middles of the four sides clockwise from the top.
enum TDVResizeHandleIndex {
    dvrhLeftTop,
    dvrhRightTop,
    dvrhRightBottom,
    dvrhLeftBottom,
    dvrhTop,
    dvrhRight,
    dvrhBottom,
    dvrhLeft
};

enum TDVResizeHandlesPosition { dvhpInside, dvhpOutside };

// Corner handles keep the aspect ratio even without Shift.
extern bool DVResizeCornersKeepAspect;

// Points given to the resizer are client points; HOffs and VOffs are the document's scroll
// offsets, so that an item shows at (DrawItem.Left - HOffs, DrawItem.Top - VOffs). Item
// coordinates have (0, 0) at the item's top-left corner.
class TDVItemResizer
{
public:
    TDVItemResizer(TDVDrawLineInfo* DrawItem, int DrawItemNo, TCustomDVItemInfo* Item);

    // Takes the draw item, its size and number, and the item.
    void UpdateItem(TDVDrawLineInfo* DrawItem, TCustomDVItemInfo* Item, int DrawItemNo);

    // The centre of a handle in item coordinates; Shifted moves it 3 px into the item (out of it
    // when the handles are outside, as they always are for an item under 12 px either way).
    void GetResizeHandleCoords(TDVResizeHandleIndex Index, bool Shifted, int& X, int& Y) const;
    // The first handle whose shifted centre lies within 3 px of the client point either way.
    bool GetResizeHandleAt(int X, int Y, int HOffs, int VOffs, TDVResizeHandleIndex& Index) const;
    static int GetResizeHandleCursor(TDVResizeHandleIndex Index);

    // The handles: a 6 x 6 black frame each with its inside inverted.
    void Draw(TCanvas& Canvas, int HOffs, int VOffs) const;
    // Starts a drag when a handle is under the point.
    bool MouseDown(int X, int Y, int HOffs, int VOffs);
    // The dragged rectangle for the mouse at the client point.
    void DragTo(TShiftState Shift, int X, int Y, int HOffs, int VOffs);
    // The dragged rectangle as an inverted dotted frame: drawn twice, the canvas is as it was.
    void XorDrawing(TCanvas& Canvas, int HOffs, int VOffs) const;
    // The dragged frame in client coordinates (its right and bottom edges outside).
    QRect DragFrameRect(int HOffs, int VOffs) const;
    // Ends the drag; unless it was cancelled the item's new size is the dragged rectangle's.
    void MouseUp(int X, int Y, int HOffs, int VOffs);
    void CancelDrag();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TDVDrawLineInfo* DrawItem() const { return FDrawItem; }
    int DrawItemNo() const { return FDrawItemNo; }
    int ItemNo() const { return FItemNo; }
    TCustomDVItemInfo* Item() const { return FItem; }
    bool Dragging() const { return FDragging; }
    bool DragCancelled() const { return FDragCancelled; }
    // The dragged rectangle in item coordinates (x, y, width, height).
    QRect DragRect() const { return QRect(FLeft, FTop, FRight - FLeft, FBottom - FTop); }
    TDVResizeHandleIndex DraggedResizeHandle() const { return FDraggedResizeHandle; }
    TDVResizeHandlesPosition Position = dvhpInside;

private:
    int FWidth = 0;
    int FHeight = 0;
    TDVDrawLineInfo* FDrawItem = nullptr;
    int FDrawItemNo = -1;
    int FItemNo = -1;
    bool FDragging = false;
    bool FDragCancelled = false;
    int FDx = 0;
    int FDy = 0;
    // The sides of the dragged rectangle in item coordinates.
    int FLeft = 0;
    int FTop = 0;
    int FRight = 0;
    int FBottom = 0;
    TDVResizeHandleIndex FDraggedResizeHandle = dvrhLeftTop;
    TCustomDVItemInfo* FItem = nullptr;
};
