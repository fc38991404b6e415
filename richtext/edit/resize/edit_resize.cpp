// The edit document's resize handles: made for a selected picture or control, dragged with the mouse, and the resize with undo that ends a drag; embedded controls following their draw items.
#include "richtext/edit/edit_dv_data.h"

#include "platform/canvas.h"
#include "platform/cursors.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_command.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/resize/resize_handles.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/view/control/dv_scroller.h"

#include <algorithm>

namespace {

// Lays out again after item ItemNo changed its size: everything when the width rule asks for it
// (its section's minimum width was OldMinWidth), else its paragraphs; then repaints.
void ReformatForSizeChange(TDVEditDVData& Data, int ItemNo, int OldMinWidth)
{
    // This is the width after the change; the caller must have taken OldMinWidth before it, or the
    // two can't be compared. An item without draw items leaves first or last at -1, so there is no
    // range to give FormatParas() and everything is laid out.
    const int newMinWidth = Data.CalculateParaSectionMinWidthDef(ItemNo);
    int first = -1, last = -1;
    Data.Item2FirstDrawItem(ItemNo, first);
    Data.Item2LastDrawItem(ItemNo, last);
    if ((newMinWidth != OldMinWidth && Data.NeedsFullReformat(OldMinWidth, newMinWidth)) || first < 0 || last < 0)
        Data.Format_(false, true, false, 0, Data.GetCanvas(), false, false, false);
    else
        Data.FormatParas(first, last, 0, true);
    Data.Invalidate();
}

// Looks the part up without making it, so const methods can ask for handles in a document that
// never had any; the result is then null. The cast relies on ResizeHandles(), which stores a
// TDVResizeHandles in this slot.
const TDVResizeHandles* HandlesOf(const TDVEditDVData& Data)
{
    return static_cast<const TDVResizeHandles*>(Data.Impl().ResizeHandles.get());
}

} // namespace

// Makes the part on first use and returns the same one afterwards. Callers that only want to look
// use Resizer() or HandlesOf(), which create nothing.
TDVResizeHandles& TDVEditDVData::ResizeHandles()
{
    auto& part = Impl().ResizeHandles;
    if (!part)
        part = std::make_unique<TDVResizeHandles>(*this);
    return static_cast<TDVResizeHandles&>(*part);
}

// Null both when the part was never made and when it holds no handles, so callers need a single
// test. The pointer dies with the next CreateResizer() or ClearTemporal(); fetch it again after
// either.
TDVItemResizer* TDVEditDVData::Resizer() const
{
    const TDVResizeHandles* handles = HandlesOf(*this);
    return handles ? handles->Resizer.get() : nullptr;
}

QWidget* TDVEditDVData::ResizingControl() const
{
    const TDVResizeHandles* handles = HandlesOf(*this);
    return handles ? handles->ResizingControl : nullptr;
}

// Rebuilds the handles from the current selection. The old ones are dropped first, so each early
// return after that point leaves the document without handles. While the selection is marked
// invalid nothing is touched and the existing handles stay.
void TDVEditDVData::CreateResizer()
{
    if (State.Contains(dvstInvalidSelection))
        return;
    TDVResizeHandles& handles = ResizeHandles();
    if (handles.Resizer) {
        handles.Resizer.reset();
        handles.FrameShown = false;
        Invalidate();
    }
    TCustomDocViewEdit* editor = Editor();
    const auto* root = dynamic_cast<const TCustomDVData*>(GetAbsoluteRootData());
    // A read-only editor gets no handles unless the outermost document carries the
    // dvflDBDocViewEdit flag; dvoNoImageResize rules them out in both cases.
    const bool dbEditor = root && root->GetFlags().Contains(dvflDBDocViewEdit);
    if (!editor || (editor->ReadOnly() && !dbEditor) || editor->EditorOptions.Contains(dvoNoImageResize))
        return;
    int startNo = -1, startOffs = 0, endNo = -1, endOffs = 0;
    GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
    if (startNo < 0 || endNo < 0)
        return;
    // A start at the end of an item counts from the next one, an end at the start of an item ends
    // at the one before.
    if (startOffs >= GetOffsAfterItem(startNo) && startNo < endNo) {
        // For example, a selection from the end of item 4 to the end of item 5 becomes item 5 from
        // its start to its end, and so counts as a single selected item below.
        ++startNo;
        startOffs = GetOffsBeforeItem(startNo);
    }
    if (endOffs <= GetOffsBeforeItem(endNo) && endNo > startNo) {
        --endNo;
        endOffs = GetOffsAfterItem(endNo);
    }
    // Text items have styles of 0 and up, so only a single item that is not text goes on; the next
    // test demands that the selection covers all of it.
    if (startNo != endNo || GetItemStyle(startNo) >= 0)
        return;
    if (startOffs != GetOffsBeforeItem(startNo) || endOffs != GetOffsAfterItem(startNo))
        return;
    TCustomDVItemInfo* item = GetItem(startNo);
    if (!item->GetBoolValue(dvbpResizable) || IsItemParaProtected(startNo))
        return;
    int drawItemNo = -1;
    Item2FirstDrawItem(startNo, drawItemNo);
    if (drawItemNo < 0)
        return;
    // The resizer keeps a plain pointer to the draw item, which a new layout can replace.
    // UpdateResizer() must therefore run before the handles are used again.
    handles.Resizer = std::make_unique<TDVItemResizer>(DrawItems()[drawItemNo], drawItemNo, item);
    if (item->GetBoolValue(dvbpResizeHandlesOutside))
        handles.Resizer->Position = dvhpOutside;
    Invalidate();
}

// Renews handles whose draw item is no longer the one they were made for. It makes none where
// there were none, and the count is tested first because a layout may have left fewer draw items
// than the stored number.
void TDVEditDVData::UpdateResizer()
{
    const TDVItemResizer* resizer = Resizer();
    if (!resizer)
        return;
    // A partial layout replaces draw items without clearing the handles.
    const int no = resizer->DrawItemNo();
    if (no >= DrawItems().Count() || DrawItems()[no] != resizer->DrawItem()
        || DrawItems()[no]->ItemNo != resizer->ItemNo())
        CreateResizer();
}

// The handles are tested before the base class sees the press, so a press on a handle starts a
// drag instead of moving the selection. The draw item under the mouse is noted in either case, for
// AdjustMouseUpSelection().
void TDVEditDVData::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    UpdateResizer();
    TDVResizeHandles& handles = ResizeHandles();
    int offs = 0;
    handles.DownDrawItemNo = -1;
    FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), handles.DownDrawItemNo, offs, true);
    if (handles.Resizer && Button == Qt::LeftButton
        && handles.Resizer->MouseDown(X, Y, GetHOffs(), GetVOffs())) {
        // The resizer is already dragging here, so this call marks the frame as shown and
        // invalidates its area.
        XorDrawing();
        SetCursor(crCross);
        return;
    }
    TDocViewDVData::MouseDown(Button, Shift, X, Y);
}

void TDVEditDVData::MouseMove(int X, int Y, TShiftState Shift)
{
    TDVItemResizer* resizer = Resizer();
    // Handles are renewed only between drags, because a new resizer would lose the state of the
    // drag. The pointer is read again since UpdateResizer() may have replaced or removed the
    // object.
    if (resizer && !resizer->Dragging()) {
        UpdateResizer();
        resizer = Resizer();
    }
    if (resizer && resizer->Dragging()) {
        // The first call invalidates the frame's old place and the second its new one, so DragTo()
        // has to stand between them. FrameShown toggles twice and ends as it was.
        XorDrawing();
        resizer->DragTo(Shift, X, Y, GetHOffs(), GetVOffs());
        XorDrawing();
        return;
    }
    TDVResizeHandleIndex index = dvrhLeftTop;
    if (resizer && resizer->GetResizeHandleAt(X, Y, GetHOffs(), GetVOffs(), index)) {
        SetCursor(TDVItemResizer::GetResizeHandleCursor(index));
        return;
    }
    TDocViewDVData::MouseMove(X, Y, Shift);
}

void TDVEditDVData::MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    TDVResizeHandles& handles = ResizeHandles();
    int offs = 0;
    handles.UpDrawItemNo = -1;
    FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), handles.UpDrawItemNo, offs, true);
    TDVItemResizer* resizer = handles.Resizer.get();
    if (resizer && resizer->Dragging()) {
        // The frame has to go while the resizer still counts as dragging: afterwards XorDrawing()
        // would pass to the base class and FrameShown would stay set.
        if (handles.FrameShown)
            XorDrawing();
        resizer->MouseUp(X, Y, GetHOffs(), GetVOffs());
        SetCursor(GetNormalCursor());
        // The size is passed by value and the resizer isn't used afterwards, as the layout this
        // causes may destroy it.
        ResizeItem(resizer->ItemNo(), resizer->Width(), resizer->Height());
        return;
    }
    // The drag was cancelled with the button still down. This release only clears that state and
    // doesn't reach the base class, which never got the press either.
    if (resizer && resizer->DragCancelled()) {
        resizer->MouseUp(X, Y, GetHOffs(), GetVOffs());
        return;
    }
    TDocViewDVData::MouseUp(Button, Shift, X, Y);
}

// Paints nothing itself during a drag: it toggles FrameShown and invalidates the frame's area, and
// DrawResizeFrame() does the drawing. The area is one pixel larger on each side because the
// frame's right and bottom lines lie outside the rectangle.
void TDVEditDVData::XorDrawing()
{
    TDVItemResizer* resizer = Resizer();
    if (!resizer || !resizer->Dragging()) {
        TDocViewDVData::XorDrawing();
        return;
    }
    TDVResizeHandles& handles = ResizeHandles();
    handles.FrameShown = !handles.FrameShown;
    InvalidateRect(resizer->DragFrameRect(GetHOffs(), GetVOffs()).adjusted(-1, -1, 1, 1));
}

// Returns true only when there was a drag to stop. The frame is hidden before CancelDrag(), since
// XorDrawing() handles it only while the drag lasts; the item keeps its size.
bool TDVEditDVData::CancelResize()
{
    TDVItemResizer* resizer = Resizer();
    if (!resizer || !resizer->Dragging())
        return false;
    if (ResizeHandles().FrameShown)
        XorDrawing();
    resizer->CancelDrag();
    SetCursor(GetNormalCursor());
    return true;
}

// An empty rectangle means that there is no frame to paint. HandlesOf() can't be null in the last
// test, because a resizer was found through it.
QRect TDVEditDVData::ResizeFrameRect() const
{
    const TDVItemResizer* resizer = Resizer();
    if (!resizer || !resizer->Dragging() || !HandlesOf(*this)->FrameShown)
        return {};
    return resizer->DragFrameRect(GetHOffs(), GetVOffs());
}

void TDVEditDVData::DrawResizeFrame(TCanvas& Canvas) const
{
    if (!ResizeFrameRect().isEmpty())
        Resizer()->XorDrawing(Canvas, GetHOffs(), GetVOffs());
}

void TDVEditDVData::DrawResizer(TCanvas& Canvas, int HShift, int VShift, int First, int Last)
{
    UpdateResizer();
    if (const TDVItemResizer* resizer = Resizer())
        resizer->Draw(Canvas, HShift, VShift);
}

// Takes the outer size, as the handles enclose it, and stores the size without spacing: 110 px
// with a Spacing of 5 gives 100. When BeforeChange() refuses, it returns before an undo sequence
// is opened.
void TDVEditDVData::ResizeItem(int ItemNo, int Width, int Height)
{
    TCustomDocViewEdit* editor = Editor();
    TCustomDVItemInfo* item = GetItem(ItemNo);
    if (const auto* rect = dynamic_cast<const TDVRectItemInfo*>(item)) {
        Width -= 2 * rect->Spacing;
        Height -= 2 * rect->Spacing;
    }
    Width = std::max(1, Width);
    Height = std::max(1, Height);
    if (!editor || !editor->BeforeChange(false))
        return;
    TDVEditCommand command(*this, true);
    BeginUndoSequence(dvutModifyItem, true);
    {
        // The inner block ends the group mode before EndUndoSequence() closes the sequence.
        TDVUndoGroupModeScope groupMode(*this);
        if (dynamic_cast<TDVControlItemInfo*>(item))
            Do_Resize(ItemNo, Width, Height);
        else {
            int savedWidth = 0;
            // Height and width are two separate changes, so the layout waits for EndItemModify(),
            // when both are set. savedWidth must be taken before the first of them.
            BeginItemModify(ItemNo, savedWidth);
            Do_ExtraIntProperty(ItemNo, dvepImageHeight, Height);
            Do_ExtraIntProperty(ItemNo, dvepImageWidth, Width);
            EndItemModify(ItemNo, savedWidth);
        }
    }
    EndUndoSequence();
    command.ReportChange();
    TCustomDocViewEdit* root = editor->RootEditor();
    if (root->OnItemResize)
        root->OnItemResize(this, ItemNo, -1, -1);
}

// Turns a plain click on an object into its selection. Press and release must have met the same
// draw item and nothing may be selected yet. The number is checked against the count because the
// layout may have changed since it was noted.
void TDVEditDVData::AdjustMouseUpSelection()
{
    const TDVResizeHandles& handles = ResizeHandles();
    const int no = handles.UpDrawItemNo;
    if (no < 0 || no != handles.DownDrawItemNo || no >= DrawItems().Count() || SelectionExists(false, false))
        return;
    const TCustomDVItemInfo* item = GetItem(DrawItems()[no]->ItemNo);
    if (!item->GetBoolValue(dvbpResizable) && !item->GetBoolValue(dvbpClickSelect))
        return;
    SetSelection(TDVDrawSelection{no, no, 0, 1});
}

// Call this before the item changes: it saves the section's minimum width, which ResizeControl()
// later compares with the new one.
void TDVEditDVData::BeginItemModify(int ItemNo, int& ModifyData)
{
    ModifyData = CalculateParaSectionMinWidthDef(ItemNo);
}

void TDVEditDVData::EndItemModify(int ItemNo, int)
{
    // The item's paragraphs are laid out again; when the item widens or narrows the document, the
    // partial pass gives the document its new width and lays out again the lines that follow it.
    Reformat(false, true, true, ItemNo, false);
}

// Brings an embedded control and its draw item into line. If their sizes differ the document is
// laid out again; otherwise the control is just moved to its scrolled place. The control that
// ResizeControl() is sizing is left alone, as that method sees to the layout itself.
void TDVEditDVData::AdjustControlPlacement(int ItemNo)
{
    auto* item = dynamic_cast<TDVControlItemInfo*>(GetItem(ItemNo));
    if (!item || !item->Control() || item->Control() == ResizingControl())
        return;
    int no = -1;
    Item2FirstDrawItem(ItemNo, no);
    if (no < 0)
        return;
    QWidget& control = *item->Control();
    const TDVDrawLineInfo& d = *DrawItems()[no];
    const int border = item->Spacing;
    const int width = control.width() + 2 * border;
    // With a border of 2, a control 80 px wide needs a draw item of 84. If the draw item still has
    // 74, the difference of 10 is taken off the present minimum width to get the old one.
    if (d.Width != width || d.Height != control.height() + 2 * border) {
        // The layout still has the old width: the section's minimum width was smaller or larger by the change.
        ReformatForSizeChange(*this, ItemNo, CalculateParaSectionMinWidthDef(ItemNo) - (width - d.Width));
        CreateResizer();
        return;
    }
    const int top = d.Top - GetVOffs() + border;
    // The widget is moved to a clamped top, from which the real one can't be read back, so the
    // real one is stored separately.
    DVSetControlTrueTop(control, top);
    control.move(d.Left - GetHOffs() + border, DVGetClampedControlTop(top));
    CreateResizer();
}

void TDVEditDVData::ResizeControl(int ItemNo, int NewWidth, int NewHeight, bool Reformat)
{
    auto* item = dynamic_cast<TDVControlItemInfo*>(GetItem(ItemNo));
    if (!item || !item->Control())
        return;
    QWidget& control = *item->Control();
    if (control.width() == NewWidth && control.height() == NewHeight)
        return;
    int oldMinWidth = 0;
    BeginItemModify(ItemNo, oldMinWidth);
    TDVResizeHandles& handles = ResizeHandles();
    // Set just for the duration of resize(), so that an AdjustControlPlacement() call caused by it
    // returns at once instead of starting a second layout.
    handles.ResizingControl = &control;
    control.resize(NewWidth, NewHeight);
    handles.ResizingControl = nullptr;
    if (Reformat)
        ReformatForSizeChange(*this, ItemNo, oldMinWidth);
}
