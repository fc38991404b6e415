// Deleting and inserting whole items, recording undo.
#include "richtext/edit/edit_dv_data.h"

#include "richtext/edit/undo/item_records.h"
#include "richtext/edit/undo/undo_width_rule.h"
#include "richtext/edit/primitives/item_transfer.h"
#include "richtext/model/numbering/numbering_batch.h"

namespace {

// Makes a document item an item of the document after it was put into the list at ItemNo.
void Enter(TDVEditDVData& D, TCustomDVItemInfo& Item, int ItemNo, bool FromUndo)
{
    // The item must already be in the list, as the calls below find it by ItemNo.
    Item.Inserted(&D, ItemNo);
    D.AddSeqInList(ItemNo);
    D.AddMarkerInList(ItemNo);
    if (FromUndo)
        Item.MovingFromUndoList(ItemNo, &D);
    Item.UpdatePaletteInfo(D.GetDoInPaletteMode(), false, D.GetDVPalette(), D.GetDVLogPalette());
}

} // namespace

void DVForgetItemReferences(TDVEditDVData& D, TCustomDVItemInfo* Item, TCustomDVItemInfo* Replacement)
{
    D.ReleaseMouseCapture(Item);
    // The qualified call goes straight to the base class setter, past any override.
    if (D.PartialSelectedItem() == Item)
        D.TCustomDVFormattedData::SetPartialSelectedItem(Replacement);
}

std::unique_ptr<TCustomDVItemInfo> DVTakeItemToUndo(TDVEditDVData& D, int ItemNo, TDVUndoInfo* UndoInfo)
{
    TCustomDVItemInfo* item = D.GetItem(ItemNo);
    DVForgetItemReferences(D, item, nullptr);
    item->MovingToUndoList(ItemNo, &D, UndoInfo);
    // Swapping in null hands the object over to the caller, so that Delete then removes an empty
    // row and cannot destroy the item.
    std::unique_ptr<TCustomDVItemInfo> result = D.Items().PutObject(ItemNo, nullptr);
    D.Items().Delete(ItemNo);
    return result;
}

void TDVEditDVData::Do_DeleteItem(int ItemNo, bool& FullReformat)
{
    Do_DeleteItemOfWidth(ItemNo, DVUndoItemMinWidth(*this, ItemNo), FullReformat);
}

// Deletes one item, with its minimum width given by the caller. FullReformat is set when that
// width equals the document's, as the item may then be what kept the document so wide; Do_Concate
// passes -1 to rule this out.
void TDVEditDVData::Do_DeleteItemOfWidth(int ItemNo, int MinWidth, bool& FullReformat)
{
    FullReformat = MinWidth == DocumentWidth();
    // The checkpoint leaves in a record of its own, made while ItemNo still names this item.
    if (GetItem(ItemNo)->Checkpoint)
        Do_DeleteCP(ItemNo);
    NoteEdit();
    if (GetUndoList()) {
        auto record = std::make_unique<TDVUndoDeleteItemInfo>();
        record->Action = dvuDeleteItem;
        record->ItemNo = ItemNo;
        record->s = GetItemTextR(ItemNo);
        // The undo list owns the record from here on; the item is added through the returned
        // pointer, because MovingToUndoList is given the record too.
        auto* info = static_cast<TDVUndoDeleteItemInfo*>(AddUndoInfo(std::move(record)));
        info->Item = DVTakeItemToUndo(*this, ItemNo, info);
        return;
    }
    FreeItem(ItemNo, false);
    Items().Delete(ItemNo);
}

void TDVEditDVData::Do_DeleteItems(int StartItemNo, int EndItemNo, bool& FullReformat)
{
    // An empty range returns before its width is measured and leaves FullReformat as the caller
    // set it.
    if (EndItemNo < StartItemNo)
        return;
    Do_DeleteItemsOfWidth(StartItemNo, EndItemNo, DVUndoRangeMinWidth(*this, StartItemNo, EndItemNo), FullReformat);
}

void TDVEditDVData::Do_DeleteItemsOfWidth(int StartItemNo, int EndItemNo, int MinWidth, bool& FullReformat)
{
    if (EndItemNo < StartItemNo)
        return;
    FullReformat = MinWidth == DocumentWidth();
    // No item leaves during this loop, so the numbers stay right for the checkpoint records.
    for (int i = EndItemNo; i >= StartItemNo; --i)
        if (GetItem(i)->Checkpoint)
            Do_DeleteCP(i);
    NoteEdit();
    // The lists are counted once, when every item has left.
    const TDVNumberingBatch numbering;
    if (GetUndoList()) {
        auto record = std::make_unique<TDVUndoDeleteItemsInfo>();
        record->Action = dvuDeleteItems;
        record->StartItemNo = StartItemNo;
        record->EndItemNo = EndItemNo;
        auto* info = static_cast<TDVUndoDeleteItemsInfo*>(AddUndoInfo(std::move(record)));
        // The items hear that they leave from the last to the first, then leave the list together;
        // if one refuses, those told so far go to the record as they would one by one.
        int i = EndItemNo;
        try {
            for (; i >= StartItemNo; --i) {
                TCustomDVItemInfo* item = GetItem(i);
                DVForgetItemReferences(*this, item, nullptr);
                item->MovingToUndoList(i, this, info);
            }
        } catch (...) {
            // Here i is the item that refused. When 3 to 6 are deleted and 4 refuses, 6 and 5 have
            // been told, so the 2 items from 5 on move to the record while 3 and 4 stay in the
            // document.
            Items().MoveRangeReversedTo(i + 1, EndItemNo - i, info->List);
            throw;
        }
        Items().MoveRangeReversedTo(StartItemNo, EndItemNo - StartItemNo + 1, info->List);
        return;
    }
    for (int i = StartItemNo; i <= EndItemNo; ++i)
        FreeItem(i, false);
    Items().DeleteRange(StartItemNo, EndItemNo - StartItemNo + 1);
}

void TDVEditDVData::Do_InsertItem(
    int ItemNo, TDVRawByteString& s, bool& FullReformat, bool FromUndo, std::unique_ptr<TCustomDVItemInfo> Item)
{
    FullReformat = false;
    int lastAffected = -1;
    // An item that starts a paragraph, put before one that continues a paragraph, takes over the
    // rest of it. The end is looked up before the insertion shifts it: with ItemNo 5 and an end at
    // 7, the affected items are 6 to 8 afterwards, hence the + 1 in the Do_Para call.
    if (ItemNo < ItemCount() && Item->ParaStart(false) && !GetItem(ItemNo)->ParaStart(false))
        lastAffected = GetParaEndItemNo(ItemNo);
    // Taken off so that Do_AddCP can record and count it once the item is in; that method throws
    // if the place is already filled.
    std::unique_ptr<TDVCPInfo> checkpoint = std::move(Item->Checkpoint);
    NoteEdit();
    if (GetUndoList()) {
        auto record = std::make_unique<TDVUndoInsertItemInfo>();
        record->Action = dvuInsertItem;
        record->ItemNo = ItemNo;
        record->LastAffectedItemNo = lastAffected;
        AddUndoInfo(std::move(record));
    }
    TCustomDVItemInfo* item = Item.get();
    item->Inserting(this, s, false);
    Items().InsertObject(ItemNo, s, std::move(Item));
    Enter(*this, *item, ItemNo, FromUndo);
    if (lastAffected != -1)
        Do_Para(ItemNo + 1, lastAffected + 1, FullReformat, item->ParaNo);
    if (checkpoint)
        Do_AddCP(ItemNo, std::move(checkpoint));
}

// First half of an insertion: records it before the items go in. The caller then puts them in and
// passes the result to Do_InsertItems_2, which fills in LastAffectedItemNo. Null means no items or
// no undo list.
TDVUndoInsertItemsInfo* TDVEditDVData::Do_InsertItems_1(int ItemNo, int Count)
{
    if (Count <= 0 || !GetUndoList())
        return nullptr;
    auto record = std::make_unique<TDVUndoInsertItemsInfo>();
    record->Action = dvuInsertItems;
    record->ItemNo = ItemNo;
    record->Count = Count;
    return static_cast<TDVUndoInsertItemsInfo*>(AddUndoInfo(std::move(record)));
}

void TDVEditDVData::Do_InsertItems_2(int ItemNo, int Count, bool& FullReformat, TDVUndoInsertItemsInfo* UndoInfo)
{
    FullReformat = false;
    if (Count <= 0)
        return;
    NoteEdit();
    const int last = ItemNo + Count - 1;
    int end = -1;
    // The last new item takes over the continuing items after it. Two items put in at 3 make last
    // 4; if 5 and 6 continue the paragraph, 4 to 6 get the paragraph style of 4.
    if (last + 1 < ItemCount() && !GetItem(last + 1)->ParaStart(false)) {
        end = GetParaEndItemNo(last);
        Do_Para(last, end, FullReformat, GetItem(last)->ParaNo);
    }
    if (UndoInfo)
        UndoInfo->LastAffectedItemNo = end;
    for (int i = ItemNo; i <= last; ++i)
        if (std::unique_ptr<TDVCPInfo> checkpoint = std::move(GetItem(i)->Checkpoint))
            Do_AddCP(i, std::move(checkpoint));
}

void TDVEditDVData::Do_InsertItems(int ItemNo, TDVItemList& List, bool& FullReformat, bool FromUndo)
{
    const int count = List.Count();
    TDVUndoInsertItemsInfo* record = Do_InsertItems_1(ItemNo, count);
    // The list holds the items from the last to the first: each hears that it goes in (its text may
    // change), then all enter the document with one shift of the tail.
    for (int i = 0; i < count; ++i) {
        TDVRawByteString text = List.Get(i);
        List.GetObject(i)->Inserting(this, text, false);
        List.Put(i, text);
    }
    Items().InsertReversedFrom(ItemNo, List);
    {
        // The lists are counted once, when every item is in.
        const TDVNumberingBatch numbering;
        for (int i = ItemNo; i < ItemNo + count; ++i)
            Enter(*this, *GetItem(i), i, FromUndo);
    }
    Do_InsertItems_2(ItemNo, count, FullReformat, record);
}
