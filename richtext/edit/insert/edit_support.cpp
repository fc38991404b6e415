// What insertion and deletion share with the other editing operations: the reformat after an edit, the item-text-edited notification and keeping persistent checkpoints in their paragraph.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/insert/insert_helpers.h"

#include <optional>

void TDVEditDVData::Reformat_(bool FullFormat, int StartDrawItemNo, int ItemsAdded, int EndDrawItemNo)
{
    // A document that keeps its width in parts takes another one there.
    if (FullFormat && !PartialLayoutKeepsWidth() && FullLayoutDocumentWidth() != DocumentWidth()) {
        Format(false);
        Invalidate();
        return;
    }
    if (DrawItems().Count() == 0) {
        Format(false);
        Invalidate();
        return;
    }
    FormatParasExact(StartDrawItemNo, EndDrawItemNo, ItemsAdded, false, true);
}

void TDVEditDVData::Reformat(bool FullFormat, bool ForceFormat, bool Update, int ItemNo, bool NoScroll)
{
    // The caret is placed again as part of the pass: what the cell editors inside raise during the
    // pass finds it placed.
    RunLayoutPass([&] { ReformatPass(FullFormat, ForceFormat, Update, ItemNo, NoScroll); });
}

void TDVEditDVData::ReformatPass(bool FullFormat, bool ForceFormat, bool Update, int ItemNo, bool NoScroll)
{
    // The caret as an item position: the layout renumbers the draw items.
    int caretItemNo = -1, caretOffs = 0;
    if (CaretDrawItemNo >= 0 && CaretOffs >= 0 && CaretOffs < CharEnds.Count())
        DrawItem2Item(CharEnds[CaretOffs]->DrawItemNo, CharEnds[CaretOffs]->Offset, caretItemNo, caretOffs);
    int first = -1, last = -1;
    if (!FullFormat && ItemNo >= 0 && ItemNo < ItemCount()) {
        Item2FirstDrawItem(ItemNo, first);
        Item2LastDrawItem(ItemNo, last);
    }
    if (first < 0 || last < 0) {
        Format_(true, ForceFormat, NoScroll, 0, GetCanvas(), false, false, false);
        Invalidate();
    } else {
        FormatParas(first, last, 0, Update);
    }
    if (caretItemNo >= 0 && caretItemNo < ItemCount()) {
        int drawItemNo = -1, drawOffs = 0;
        Item2DrawItem(caretItemNo, caretOffs, drawItemNo, drawOffs);
        if (drawItemNo >= 0) {
            CaretDrawItemNo = drawItemNo;
            OnChangeCaretLine(drawOffs - 2);
        }
    }
    ChangeCaret(false, Update, Update, false);
    if (Update)
        UpdateView();
}

namespace {

// Asks the root's handler for the edited item's tag and style and records what it changed; with a
// group type, a group of that type is opened first, and only when the handler changed anything.
void NotifyItemTextEdited(TDVEditDVData& DVData, const TDVRawByteString& OldText, int ItemNo,
    std::optional<TDVUndoType> GroupType)
{
    auto* root = dynamic_cast<TDVEditDVData*>(DVData.GetAbsoluteRootData());
    if (!root || !root->OnItemTextEdit || ItemNo < 0 || ItemNo >= DVData.ItemCount())
        return;
    TCustomDVItemInfo* item = DVData.GetItem(ItemNo);
    TDVTag newTag = item->Tag;
    const int oldStyleNo = DVData.GetActualStyle(*item);
    int newStyleNo = oldStyleNo;
    root->OnItemTextEdit(OldText, DVData, ItemNo, newTag, newStyleNo);
    if (GroupType) {
        if (newTag == item->Tag && newStyleNo == oldStyleNo)
            return;
        DVData.BeginUndoSequence(*GroupType, true);
    }
    DVData.Do_Tag(ItemNo, newTag, false);
    if (newStyleNo != oldStyleNo)
        DVData.Do_StyleNo(ItemNo, newStyleNo);
}

} // namespace

void TDVEditDVData::ItemTextEdited(const TDVRawByteString& OldText, int ItemNo)
{
    NotifyItemTextEdited(*this, OldText, ItemNo, std::nullopt);
}

void TDVEditDVData::ItemTextEditedInGroup(const TDVRawByteString& OldText, int ItemNo, TDVUndoType UndoType)
{
    NotifyItemTextEdited(*this, OldText, ItemNo, UndoType);
}

bool TDVEditDVData::ParaHasPersistentCP(int ItemNo) const
{
    int first, last;
    ExpandToPara(ItemNo, ItemNo, first, last);
    for (int i = first; i <= last; ++i)
        if (DVHasPersistentCP(*GetItem(i)))
            return true;
    return false;
}

bool TDVEditDVData::MovePersistentCPToNeighbour(int ItemNo)
{
    if (!DVHasPersistentCP(*GetItem(ItemNo)))
        return false;
    const int next = ItemNo + 1;
    if (next < ItemCount() && GetItem(next)->SameAsPrev() && !GetItem(next)->Checkpoint) {
        Do_MoveCP(ItemNo, next);
        return true;
    }
    const int prev = ItemNo - 1;
    if (prev >= 0 && GetItem(ItemNo)->SameAsPrev() && !GetItem(prev)->Checkpoint) {
        Do_MoveCP(ItemNo, prev);
        return true;
    }
    return false;
}
