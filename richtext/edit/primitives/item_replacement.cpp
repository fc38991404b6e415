// Replacing an item object in place, recording undo.
#include "richtext/edit/edit_dv_data.h"

#include "richtext/edit/primitives/item_transfer.h"
#include "richtext/edit/undo/item_records.h"

// Puts a new item object in the place of an old one while the item number stays the same. Both
// methods add the undo record first, carry state over from the old object, hand its references on,
// and then give the old object to the record or free it. Do_ModifyItem also takes new text, while
// Do_ReplaceItem keeps the text and sends the items the notifications of leaving and entering the
// document.
void TDVEditDVData::Do_ModifyItem(int ItemNo, const TDVRawByteString& s, std::unique_ptr<TCustomDVItemInfo> Item)
{
    NoteEdit();
    TDVUndoModifyItemInfo* info = nullptr;
    if (GetUndoList()) {
        auto record = std::make_unique<TDVUndoModifyItemInfo>();
        record->Action = dvuModifyItem;
        record->ItemNo = ItemNo;
        record->s = GetItemTextR(ItemNo);
        info = static_cast<TDVUndoModifyItemInfo*>(AddUndoInfo(std::move(record)));
    }
    TCustomDVItemInfo* old = GetItem(ItemNo);
    TCustomDVItemInfo* item = Item.get();
    // Moved out before the old object can be freed; the checkpoint's back pointer must then name
    // its new owner.
    item->Checkpoint = std::move(old->Checkpoint);
    if (item->Checkpoint)
        item->Checkpoint->ItemInfo = item;
    item->ParaNo = old->ParaNo;
    item->ItemOptions = old->ItemOptions;
    item->JumpID = old->JumpID;
    item->DrawItemNo = old->DrawItemNo;
    item->TransferProperties(*old, this);
    DVForgetItemReferences(*this, old, item);
    if (info) {
        // The lists of markers and sequence fields hold item objects: the kept one leaves them.
        DeleteSeqFromList(old, false);
        DeleteMarkerFromList(old, false);
        info->Item = Items().PutObject(ItemNo, std::move(Item));
    } else {
        FreeItem(ItemNo, false);
        Items().PutObject(ItemNo, std::move(Item));
    }
    Items().Put(ItemNo, s);
    AddSeqInList(ItemNo);
    AddMarkerInList(ItemNo);
}

void TDVEditDVData::Do_ReplaceItem(int ItemNo, std::unique_ptr<TCustomDVItemInfo> Item)
{
    NoteEdit();
    TDVUndoReplaceItemInfo* info = nullptr;
    if (GetUndoList()) {
        auto record = std::make_unique<TDVUndoReplaceItemInfo>();
        record->Action = dvuModifyItem;
        record->ItemNo = ItemNo;
        info = static_cast<TDVUndoReplaceItemInfo*>(AddUndoInfo(std::move(record)));
    }
    TCustomDVItemInfo* old = GetItem(ItemNo);
    TCustomDVItemInfo* item = Item.get();
    // Kept aside and put back after Assign, so that the new item has its own style and not the old
    // one's.
    const int styleNo = item->StyleNo;
    item->Assign(*old);
    item->StyleNo = styleNo;
    item->DrawItemNo = old->DrawItemNo;
    item->Tag = old->Tag;
    // The old item gives its tag up, so the record holds it without one.
    old->Tag = TDVTag();
    item->ItemOptions = old->ItemOptions;
    item->JumpID = old->JumpID;
    item->Checkpoint = std::move(old->Checkpoint);
    if (item->Checkpoint)
        item->Checkpoint->ItemInfo = item;
    DVForgetItemReferences(*this, old, item);
    // Read while the old item is still in place; Inserting may change this text before it is
    // stored again.
    TDVRawByteString text = GetItemTextR(ItemNo);
    if (info) {
        old->MovingToUndoList(ItemNo, this, info);
        info->Item = Items().PutObject(ItemNo, nullptr);
    } else
        FreeItem(ItemNo, false);
    item->Inserting(this, text, false);
    Items().PutObject(ItemNo, std::move(Item));
    Items().Put(ItemNo, text);
    item->Inserted(this, ItemNo);
    AddSeqInList(ItemNo);
    AddMarkerInList(ItemNo);
}
