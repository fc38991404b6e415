/*
 * Reports a record's items as a range: ItemNo alone, or up to LastAffectedItemNo; a negative
 * ItemNo leaves both bounds untouched.
 */
#include "richtext/edit/undo/undo_info.h"

void TDVUndoItemNoInfo::SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData&)
{
    if (ItemNo < 0)
        return;
    StartItem = ItemNo;
    EndItem = ItemNo;
}

void TDVUndoItemReachInfo::SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData&)
{
    if (ItemNo < 0)
        return;
    StartItem = ItemNo;
    EndItem = LastAffectedItemNo != -1 ? LastAffectedItemNo : ItemNo;
}
