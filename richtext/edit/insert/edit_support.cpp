// What insertion and deletion share with the other editing operations: the reformat after an edit, the item-text-edited notification and keeping persistent checkpoints in their paragraph.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/insert/insert_helpers.h"

void TDVEditDVData::Reformat_(bool FullFormat, int StartDrawItemNo, int ItemsAdded, int EndDrawItemNo)
{
    if (FullFormat && CalculateMinDocWidthPlus(0, nullptr, GetFormatCanvas()) != DocumentWidth()) {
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

void TDVEditDVData::ItemTextEdited(const TDVRawByteString& OldText, int ItemNo)
{
    auto* root = dynamic_cast<TDVEditDVData*>(GetAbsoluteRootData());
    if (!root || !root->OnItemTextEdit || ItemNo < 0 || ItemNo >= ItemCount())
        return;
    TCustomDVItemInfo* item = GetItem(ItemNo);
    TDVTag newTag = item->Tag;
    const int oldStyleNo = GetActualStyle(*item);
    int newStyleNo = oldStyleNo;
    root->OnItemTextEdit(OldText, *this, ItemNo, newTag, newStyleNo);
    Do_Tag(ItemNo, newTag, false);
    if (newStyleNo != oldStyleNo)
        Do_StyleNo(ItemNo, newStyleNo);
}

void TDVEditDVData::ItemTextEditedInGroup(const TDVRawByteString& OldText, int ItemNo, TDVUndoType UndoType)
{
    auto* root = dynamic_cast<TDVEditDVData*>(GetAbsoluteRootData());
    if (!root || !root->OnItemTextEdit || ItemNo < 0 || ItemNo >= ItemCount())
        return;
    TCustomDVItemInfo* item = GetItem(ItemNo);
    TDVTag newTag = item->Tag;
    const int oldStyleNo = GetActualStyle(*item);
    int newStyleNo = oldStyleNo;
    root->OnItemTextEdit(OldText, *this, ItemNo, newTag, newStyleNo);
    if (newTag == item->Tag && newStyleNo == oldStyleNo)
        return;
    BeginUndoSequence(UndoType, true);
    Do_Tag(ItemNo, newTag, false);
    if (newStyleNo != oldStyleNo)
        Do_StyleNo(ItemNo, newStyleNo);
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
