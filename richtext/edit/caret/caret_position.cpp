// Where the caret stands: its stops, list markers passed over, paragraph and line edges, and formatting that keeps it.
#include "richtext/edit/caret/caret_line.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/custom_item_info.h"

// Holds the caret as a draw item number plus an index into CharEnds, the stops of its screen line.
// To place it, code picks a draw item and offset, lets SkipCaretMarker move it off a list marker,
// then hands the offset minus 2 to OnChangeCaretLine, which rebuilds the stops. Format_ carries
// the caret across a layout as an item and offset, which PlaceCaretAfterLayout turns back into a
// draw item.
void TDVEditDVData::OnChangeCaretLine(int T)
{
    CharEnds.Clear();
    if (CaretDrawItemNo < 0)
        return;
    // An index past the stops marks that none matched: GetSelStart then answers offset -1, and
    // ChangeCaret restarts the caret at the document start.
    CaretOffs = 100000;
    const int caret = DVBuildCaretStops(*this, CaretDrawItemNo, T, CharEnds);
    if (caret >= 0)
        CaretOffs = caret;
}

void TDVEditDVData::SkipCaretMarker(bool Forward, int& DrawItemOffs)
{
    const int count = DrawItems().Count();
    if (CaretDrawItemNo < 0 || CaretDrawItemNo >= count
        || GetItem(DrawItems()[CaretDrawItemNo]->ItemNo)->StyleNo != dvsListMarker)
        return;
    // A marker in draw item 0 is left forwards whatever Forward says, and one in the last draw
    // item backwards; a marker that is the only draw item leaves everything unchanged.
    if ((Forward || CaretDrawItemNo == 0) && CaretDrawItemNo + 1 < count) {
        ++CaretDrawItemNo;
        DrawItemOffs = GetOffsBeforeDrawItem(CaretDrawItemNo);
    } else if (CaretDrawItemNo > 0) {
        --CaretDrawItemNo;
        DrawItemOffs = GetOffsAfterDrawItem(CaretDrawItemNo);
    }
}

void TDVEditDVData::SkipItemMarker(int& ItemNo, int& ItemOffs, bool Forward) const
{
    if (ItemNo < 0 || ItemNo >= ItemCount() || GetItem(ItemNo)->StyleNo != dvsListMarker)
        return;
    if ((Forward || ItemNo == 0) && ItemNo + 1 < ItemCount()) {
        ++ItemNo;
        ItemOffs = GetOffsBeforeItem(ItemNo);
    } else if (ItemNo > 0) {
        --ItemNo;
        ItemOffs = GetOffsAfterItem(ItemNo);
    }
}

bool TDVEditDVData::IsCaretAtTheBeginningOfPara(bool CountBR) const
{
    const int itemNo = GetCurItemNo();
    if (itemNo < 0 || GetOffsetInCurItem() > GetOffsBeforeItem(itemNo))
        return false;
    // The marker, not the text behind it, starts the paragraph, so the start of the item after a
    // marker counts too.
    return GetItem(itemNo)->ParaStart(CountBR) || (itemNo > 0 && GetItem(itemNo - 1)->StyleNo == dvsListMarker);
}

bool TDVEditDVData::IsCaretAtTheEndOfPara(bool CountBR) const
{
    const int itemNo = GetCurItemNo();
    if (itemNo < 0 || GetOffsetInCurItem() < GetOffsAfterItem(itemNo))
        return false;
    return itemNo + 1 == ItemCount() || GetItem(itemNo + 1)->ParaStart(CountBR);
}

bool TDVEditDVData::IsCaretAtTheBeginningOfLine() const { return CaretDrawItemNo >= 0 && CaretOffs == 0; }

bool TDVEditDVData::IsCaretAtTheEndOfLine() const
{
    // An empty text line has a single stop, so index 0 is both its beginning and its end.
    return CaretDrawItemNo >= 0 && CaretOffs == CharEnds.Count() - 1;
}

bool TDVEditDVData::IsCaretAtTheLastLine() const
{
    if (CaretDrawItemNo < 0)
        return false;
    int first = 0, last = 0;
    GetScreenLineBounds(CaretDrawItemNo, first, last);
    return last == DrawItems().Count() - 1;
}

bool TDVEditDVData::NotFormatted() const { return DrawItems().Count() == 0; }

namespace {

// An empty document with a style sheet gets one empty text item of the current styles. Not while
// there is history: the item is not recorded, so undoing the edit that emptied the document would
// leave it behind.
bool AddEmptyParagraph(TDVEditDVData& Data)
{
    if (Data.ItemCount() > 0 || !Data.GetDVStyle() || Data.UndoList->Count() > 0 || Data.RedoList->Count() > 0)
        return false;
    Data.AddItemR(TDVRawByteString(),
        Data.CreateTextItem(TDVTag(), Data.FCurParaStyleNo, false, false, Data.FCurTextStyleNo));
    return true;
}

} // namespace

void TDVEditDVData::PrepareForEdit()
{
    // A full formatting puts the caret at the document start.
    if (AddEmptyParagraph(*this))
        Format_(false, true, false, 0, GetFormatCanvas(), false, false, false);
}

void TDVEditDVData::GetSelStart(int& DINo, int& DIOffs)
{
    if (SelectionExists(true, false)) {
        TDocViewDVData::GetSelStart(DINo, DIOffs);
        return;
    }
    DINo = CaretDrawItemNo;
    // The offset belongs to the stop's draw item, which ChangeCaret copies into CaretDrawItemNo;
    // before that the two can differ where one draw item ends and the next starts.
    DIOffs = CaretDrawItemNo >= 0 && CaretOffs >= 0 && CaretOffs < CharEnds.Count() ? CharEnds[CaretOffs]->Offset : -1;
}

void TDVEditDVData::Format_(bool OnlyResized, bool ForceFormat, bool NoScroll, int depth, TCanvas* Canvas,
    bool OnlyTail, bool NoCaching, bool Reformatting)
{
    if (State.Contains(dvstSkipFormatting))
        return;
    AddEmptyParagraph(*this);
    // The echo of a size change the layout itself made: the inherited call only clears the mark.
    if (AlreadyFormatted()) {
        TDocViewDVData::Format_(OnlyResized, ForceFormat, NoScroll, depth, Canvas, OnlyTail, NoCaching, Reformatting);
        return;
    }
    if (depth != 0) {
        TDocViewDVData::Format_(OnlyResized, ForceFormat, NoScroll, depth, Canvas, OnlyTail, NoCaching, Reformatting);
        return;
    }
    // The caret is placed again as part of the pass: what the cell editors inside raise during the
    // pass finds it placed.
    RunLayoutPass([&] {
        // Only a tail or resize pass keeps the caret; it must be converted before the inherited
        // call, while the stops still match the draw items.
        const bool keep = GetDVStyle() && (OnlyTail || OnlyResized);
        int caretItemNo = -1, caretItemOffs = 0;
        if (keep && CaretDrawItemNo >= 0 && CaretOffs >= 0 && CaretOffs < CharEnds.Count())
            DrawItem2Item(CharEnds[CaretOffs]->DrawItemNo, CharEnds[CaretOffs]->Offset, caretItemNo, caretItemOffs);
        TDocViewDVData::Format_(OnlyResized, ForceFormat, NoScroll, depth, Canvas, OnlyTail, NoCaching, Reformatting);
        PlaceCaretAfterLayout(keep, caretItemNo, caretItemOffs);
    });
}

void TDVEditDVData::PlaceCaretAfterLayout(bool keep, int caretItemNo, int caretItemOffs)
{
    if (caretItemNo >= 0 && caretItemNo < ItemCount()) {
        int drawOffs = 0;
        Item2DrawItem(caretItemNo, caretItemOffs, CaretDrawItemNo, drawOffs);
        SkipCaretMarker(true, drawOffs);
        // Offset 3 in a text draw item gives T = 1, matching the inner stop after its second
        // character; the first text offset, 1, gives -1, the start.
        OnChangeCaretLine(drawOffs - 2);
    } else {
        if (!keep)
            Deselect(nullptr, true);
        if (DrawItems().Count() > 0) {
            CaretDrawItemNo = 0;
            int drawOffs = GetOffsBeforeDrawItem(0);
            SkipCaretMarker(true, drawOffs);
            OnChangeCaretLine(drawOffs - 2);
        } else {
            CaretDrawItemNo = -1;
            CaretOffs = -1;
            CharEnds.Clear();
        }
    }
    // This comes before ChangeCaret, which shows no caret while there is a resizer.
    if (SelectionExists(false, false))
        CreateResizer();
    // The current styles are taken from the caret's item only while dvstEditorUnformatted is set,
    // so the mark is cleared after this call; later layouts keep the chosen styles.
    ChangeCaret(false, false, false, !State.Contains(dvstEditorUnformatted));
    State.Exclude(dvstEditorUnformatted);
}
