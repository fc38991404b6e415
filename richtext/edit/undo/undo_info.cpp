#include "richtext/edit/undo/undo_info.h"

#include "richtext/edit/undo/undo_list.h"

TCustomDVFormattedData* TDVUndoInfo::GetUndoListOwnerDVData() const
{
    return FUndoList ? FUndoList->DVData() : nullptr;
}

void TDVUndoItemNoInfo::SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData&)
{
    if (ItemNo < 0)
        return;
    StartItem = ItemNo;
    EndItem = LastAffectedItemNo != -1 ? LastAffectedItemNo : ItemNo;
}
