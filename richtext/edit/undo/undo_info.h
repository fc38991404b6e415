// The base classes of undo records: what every record answers to the lists, and the records of one item, of its raw text and of a substring.
#pragma once

#include "richtext/edit/undo/undo_types.h"
#include "richtext/model/items/item_options.h"

class TCustomDVFormattedData;
class TDVEditDVData;
class TDVUndoList;

// One elementary change, with what is needed to reverse it. Undo reverses it through the opposite
// primitive, which records the inverse record into the other list.
class TDVUndoInfo
{
public:
    TDVUndoInfo() = default;
    virtual ~TDVUndoInfo() = default;
    TDVUndoInfo(const TDVUndoInfo&) = delete;
    TDVUndoInfo& operator=(const TDVUndoInfo&) = delete;

    // Every record of a group is kept for as long as the group: records keep only what their undo
    // needs, in as few bytes as the fields allow.
    TDVUndoAction Action = dvuMisc;
    // Told the list the record joins; records that keep items free them through its document.
    virtual void SetUndoList(TDVUndoList* List) { }

    // Asked before and after the record's undo: whether the change can alter the document's width.
    virtual bool RequiresFullReformat1(TDVEditDVData& DVData) { return false; }
    virtual bool RequiresFullReformat2(TDVEditDVData& DVData) { return false; }
    // Whether undoing the group must reformat at all, and the whole root document.
    virtual bool RequiresFormat() const { return true; }
    virtual bool RequiresSuperFormat() const { return false; }
    // Whether the document must be fully formatted before this record's undo.
    virtual bool RequiresFormattedDocBefore() const { return false; }
    virtual void Undo(TDVEditDVData& DVData) { }
    // The first and last item the record touches (unchanged when it touches none).
    virtual void SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData& DVData) { }
    // How many items the undo adds (negative: removes).
    virtual int ItemsAdded() const { return 0; }
    // Whether the record brackets a sequence of property changes of one item, and which end it is.
    virtual bool IsModifyTerminator(bool& Opening) const { return false; }
    // Whether the record stands for a change of the document (a bracket or a request to lay out
    // again is none).
    virtual bool ChangesDocument() const { return true; }
    // Once the group's range is laid out again (not fully), lays out what the record changed
    // apart from that range.
    virtual void LayOutApart(TDVEditDVData& DVData) { }
};

// A record of one item.
class TDVUndoItemNoInfo : public TDVUndoInfo
{
public:
    int ItemNo = -1;

    void SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData& DVData) override;
};

// A record of one item whose change can reach the following items of its paragraph.
class TDVUndoItemReachInfo : public TDVUndoItemNoInfo
{
public:
    // The last item of the paragraph the change reached (-1: only ItemNo).
    int LastAffectedItemNo = -1;

    void SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData& DVData) override;
};

// A record of an item that keeps raw item text.
class TDVUndoRawStringInfo : public TDVUndoItemNoInfo
{
public:
    TDVRawByteString s;
};

// A record of characters at a 1-based position of an item's text.
class TDVUndoSubStringInfo : public TDVUndoRawStringInfo
{
public:
    int Index = 0;
};
