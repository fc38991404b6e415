/*
 * Undoing a deletion or replacement moves the kept items back into the document, and undoing an
 * insertion deletes the inserted ones. Items a record still owns when it is destroyed are freed
 * through DVUndoFreeItem. RequiresFullReformat1 judges widths before Undo, RequiresFullReformat2
 * after it.
 */
#include "richtext/edit/undo/item_records.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/edit/undo/undo_width_rule.h"

void DVUndoFreeItem(TCustomDVData* DVData, std::unique_ptr<TCustomDVItemInfo> Item)
{
    if (!Item)
        return;
    if (DVData) {
        TDVRawByteString text = Item->ItemText;
        DVData->ItemAction(dviaDestroying, Item.get(), text, DVData);
        DVData->ControlAction(DVData, dvcaDestroyInUndoList, -1, Item.get());
    }
    Item.reset();
}

TCustomDVFormattedData* TDVUndoListLink::OwnerDVData() const { return FUndoList ? FUndoList->DVData() : nullptr; }

TDVUndoItemInfo::~TDVUndoItemInfo()
{
    // After an undo has moved Item out, the pointer is null and DVUndoFreeItem returns at once.
    DVUndoFreeItem(OwnerDVData(), std::move(Item));
}

void TDVUndoDeleteItemInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_InsertItem(ItemNo, s, FR, true, std::move(Item));
}

bool TDVUndoDeleteItemInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    // An item exactly as wide as the document still fits, hence the strict comparison; the checks
    // before a deletion use >=, since an item of that width may be what sets the document's width.
    return FR || DVUndoItemMinWidth(DVData, ItemNo) > DVData.DocumentWidth();
}

void TDVUndoModifyItemInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_ModifyItem(ItemNo, s, std::move(Item));
}

bool TDVUndoModifyItemInfo::RequiresFullReformat1(TDVEditDVData& DVData)
{
    if (!Item || ItemNo < 0 || ItemNo >= DVData.ItemCount())
        return false;
    const int current = DVData.GetItem(ItemNo)->GetMinWidth(nullptr, nullptr, &DVData);
    const int kept = Item->GetMinWidth(nullptr, nullptr, &DVData);
    if (current == kept)
        return false;
    const int width = DVUndoItemMinWidth(DVData, ItemNo);
    const int documentWidth = DVData.DocumentWidth();
    // Swaps the item's share in the measured width: with width 600, current 200 and kept 350 the
    // result is 750, which exceeds a document width of 700 and asks for a full layout.
    return width >= documentWidth || width - current + kept > documentWidth;
}

void TDVUndoReplaceItemInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_ReplaceItem(ItemNo, std::move(Item));
}

TDVUndoItemListInfo::~TDVUndoItemListInfo()
{
    TCustomDVData* owner = OwnerDVData();
    // Putting null in the slot takes the object out without shifting the indexes the loop relies
    // on.
    for (int i = 0; i < List.Count(); ++i)
        DVUndoFreeItem(owner, List.PutObject(i, nullptr));
}

void TDVUndoItemRangeInfo::SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData&)
{
    StartItem = StartItemNo;
    // Without an explicit end the range reaches one past the kept items: start 4 with 3 items
    // gives 7, so the item following them is included.
    EndItem = LastAffectedItemNo != -1 ? LastAffectedItemNo : StartItemNo + List.Count();
}

void TDVUndoDeleteItemsInfo::Undo(TDVEditDVData& DVData)
{
    const int count = List.Count();
    DVData.Do_InsertItems(StartItemNo, List, FR, true);
    // Kept for RequiresFullReformat2, which runs when List is already empty; start 4 and count 3
    // give 6.
    EndItemNo = StartItemNo + count - 1;
    List.Clear();
}

bool TDVUndoDeleteItemsInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return FR || DVUndoRangeMinWidth(DVData, StartItemNo, EndItemNo) > DVData.DocumentWidth();
}

void TDVUndoInsertItemsInfo::Undo(TDVEditDVData& DVData)
{
    const int last = ItemNo + Count - 1;
    // Uses the width RequiresFullReformat1 measured, if it ran, and then resets it so that a later
    // call can't use an outdated value.
    const int width = MeasuredWidth >= 0 ? MeasuredWidth : DVUndoRangeMinWidth(DVData, ItemNo, last);
    MeasuredWidth = -1;
    DVData.Do_DeleteItemsOfWidth(ItemNo, last, width, FR);
}

bool TDVUndoInsertItemsInfo::RequiresFullReformat1(TDVEditDVData& DVData)
{
    MeasuredWidth = DVUndoRangeMinWidth(DVData, ItemNo, ItemNo + Count - 1);
    return MeasuredWidth >= DVData.DocumentWidth();
}

void TDVUndoInsertItemInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_DeleteItem(ItemNo, FR);
}

bool TDVUndoInsertItemInfo::RequiresFullReformat1(TDVEditDVData& DVData)
{
    return DVUndoItemMinWidth(DVData, ItemNo) >= DVData.DocumentWidth();
}
