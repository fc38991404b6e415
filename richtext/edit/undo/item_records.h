// Undo records of item primitives: records that keep deleted or replaced item objects, and records of inserted items.
#pragma once

#include "richtext/edit/undo/undo_info.h"
#include "richtext/model/items/item_list.h"

#include <memory>

class TCustomDVData;

// Frees an item kept by an undo record: the document hears of its destruction, an embedded
// control is told that it goes with the undo history, then the item (with its tag and any
// checkpoint it still holds) is freed. DVData may be none (the record never reached a list).
void DVUndoFreeItem(TCustomDVData* DVData, std::unique_ptr<TCustomDVItemInfo> Item);

// The list a record that keeps items joined: its document frees them.
class TDVUndoListLink
{
public:
    TCustomDVFormattedData* OwnerDVData() const;

protected:
    TDVUndoList* FUndoList = nullptr;
};

// A record that keeps one item object until its undo hands it back to the document.
class TDVUndoItemInfo : public TDVUndoRawStringInfo, protected TDVUndoListLink
{
public:
    ~TDVUndoItemInfo() override;
    void SetUndoList(TDVUndoList* List) override { FUndoList = List; }
    std::unique_ptr<TCustomDVItemInfo> Item;
};

// The deletion of one item: its undo inserts the kept item again.
class TDVUndoDeleteItemInfo : public TDVUndoItemInfo
{
public:
    bool FR = false;
    void Undo(TDVEditDVData& DVData) override;
    int ItemsAdded() const override { return 1; }
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};

// An item object replaced together with its text: its undo puts the kept one back.
class TDVUndoModifyItemInfo : public TDVUndoItemInfo
{
public:
    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat1(TDVEditDVData& DVData) override;
};

// An item object replaced by one of another class that took over its content.
class TDVUndoReplaceItemInfo : public TDVUndoItemInfo
{
public:
    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFormat() const override { return false; }
};

// A record that keeps a list of item objects (with their texts).
class TDVUndoItemListInfo : public TDVUndoInfo, protected TDVUndoListLink
{
public:
    ~TDVUndoItemListInfo() override;
    void SetUndoList(TDVUndoList* List) override { FUndoList = List; }
    TDVItemList List;
};

// Kept items that belonged to a range of the document starting at StartItemNo.
class TDVUndoItemRangeInfo : public TDVUndoItemListInfo
{
public:
    int StartItemNo = 0;
    int LastAffectedItemNo = -1;
    void SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData& DVData) override;
};

// The deletion of a range of items; the list holds them from the last to the first.
class TDVUndoDeleteItemsInfo : public TDVUndoItemRangeInfo
{
public:
    int EndItemNo = 0;
    bool FR = false;
    void Undo(TDVEditDVData& DVData) override;
    int ItemsAdded() const override { return List.Count(); }
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};

// The insertion of Count items at ItemNo: its undo deletes them.
class TDVUndoInsertItemsInfo : public TDVUndoItemReachInfo
{
public:
    bool FR = false;
    int Count = 0;
    // The minimum width of the items that RequiresFullReformat1 measured for the Undo right after it
    // (-1: not measured).
    int MeasuredWidth = -1;
    void Undo(TDVEditDVData& DVData) override;
    int ItemsAdded() const override { return -Count; }
    bool RequiresFullReformat1(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override { return FR; }
};

// The insertion of one item at ItemNo: its undo deletes it.
class TDVUndoInsertItemInfo : public TDVUndoItemReachInfo
{
public:
    bool FR = false;
    void Undo(TDVEditDVData& DVData) override;
    int ItemsAdded() const override { return -1; }
    bool RequiresFullReformat1(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override { return FR; }
};
