// The undo and redo lists: groups of records that one Undo or Redo reverses, their limit, group mode and the coalescing of typed characters.
#pragma once

#include "richtext/edit/undo/packed/undo_log.h"
#include "richtext/edit/undo/undo_info.h"
#include "richtext/model/support/dv_list.h"

#include <QString>

#include <memory>

// A group: the records one editing operation appended, in recording order, with the caret
// position (item, offset in the item) to restore after it is undone or redone. Groups are kept by
// the hundred, so a group holds a caption only when it has one.
class TDVUndoInfos : public TDVList<TDVUndoInfo>
{
public:
    QString Caption() const { return FCaption ? *FCaption : QString(); }
    void SetCaption(const QString& Value) { FCaption = Value.isEmpty() ? nullptr : std::make_unique<QString>(Value); }
    TDVUndoType UndoType = dvutNone;
    int CaretItemNo = 0;
    int CaretOffs = 0;

    // Reverses the group, recording the reversal into the redo list (Undo) or the undo list (Redo).
    void Undo(TDVEditDVData& DVData, bool Reformat);
    void Redo(TDVEditDVData& DVData, bool Reformat);
    // Whether the group may be dropped after an undo or redo step.
    bool CanDelete() const;
    // Points every record at List.
    void ChangeUndoList(TDVUndoList* List);

private:
    void Perform(TDVEditDVData& DVData, bool Reformat);
    std::unique_ptr<QString> FCaption;
};

// The groups of one list. The last group, the one that is appended to, typed into, undone or
// redone, and the one before it live as TDVUndoInfos with record objects; the closed groups before
// them are kept packed in a log (a few bytes per small record), and are made whole again when the
// groups after them go. A step that opens a group and drops it again when it stays empty (each
// undone typed character does so in the redo list) thus packs and unpacks nothing. Records that
// keep items or other big state stay whole objects inside the log.
class TDVUndoList
{
public:
    explicit TDVUndoList(TCustomDVFormattedData* DVData);
    // The groups go while the list is whole: records that keep items ask it for its document.
    virtual ~TDVUndoList() { Clear(); }
    TDVUndoList(const TDVUndoList&) = delete;
    TDVUndoList& operator=(const TDVUndoList&) = delete;

    int Count() const { return FLog.Count() + (FPrevious ? 1 : 0) + (FLast ? 1 : 0); }
    // A group: the last one as it lives; an older one is unpacked where it stands, and stays whole
    // until it is packed again.
    TDVUndoInfos* Items(int Index);
    TDVUndoInfos* operator[](int Index) { return Items(Index); }
    // Frees every group, the oldest first.
    void Clear();

    // The document the list belongs to (the absolute root data); a cell editor's list passes to the
    // root when the editor's history is kept beyond the editor.
    TCustomDVFormattedData* DVData() const { return FDVData; }
    void SetDVData(TCustomDVFormattedData* Value) { FDVData = Value; }
    // Maximum number of groups: -1 unlimited, 0 undo switched off. Lowering it frees the oldest groups.
    int Limit() const { return FLimit; }
    void SetLimit(int Value);
    // Group mode is on while above 0.
    int GroupModeCount = 0;

    // Opens a group; false only when the limit is 0. At the limit the oldest group is freed once the
    // new one gets its first record. In group mode the open group is taken on instead.
    bool BeginItem(TDVUndoType UndoType, const QString& Caption, int CaretOffs, int CaretItemNo);
    // Removes the last group when it holds no record, else gives back the room its list of records
    // reserved. In group mode an empty group leaves the list but stays the open one: the records
    // of the steps that follow go into it, and it comes back with the first of them.
    void EndItem();
    // EndItem outside group mode; nothing in it.
    void PopIfEmpty();
    // Appends a record to the last group (the list takes it).
    void AddInfo(std::unique_ptr<TDVUndoInfo> Info);
    // Appends a whole group and points its records at this list.
    void AddInfos(std::unique_ptr<TDVUndoInfos> Infos);
    // Moves every group, in order, to the end of Target.
    void MoveGroupsTo(TDVUndoList& Target);
    // Records one typed character at (CaretItemNo, CaretOffs), coalescing with the typing group before.
    void AddTyping(int CaretItemNo, int CaretOffs, bool Unicode);
    // Records characters that undoing typing removed (redo list).
    void AddUntyping(const TDVRawByteString& Chars, int CaretItemNo, int CaretOffs);
    TDVUndoType CurrentUndoType() const;
    QString CurrentUndoCaption() const;
    // Reverse the last group; an empty list raises "Undo buffer is empty".
    void Undo(TDVEditDVData& DVData);
    void Redo(TDVEditDVData& DVData);
    // While locked, undoing and redoing change the items without reformatting them.
    void LockRFR() { ++FReformatLock; }
    void UnlockRFR() { --FReformatLock; }
    bool ReformatLocked() const { return FReformatLock > 0; }
    void SetUndoGroupMode(bool GroupUndo);

private:
    // Reverses the last group, then drops it once it is used up; a raising record empties both
    // lists of the document.
    void Perform(TDVEditDVData& DVData, bool IsRedo);
    // Empties the redo list when an editing step (not an undo or redo) records a change of the
    // document: a record that changes nothing (a bracket) leaves it.
    void BeforeRecord(const TDVUndoInfo& Info);
    // Frees the oldest groups beyond the limit.
    void KeepLimit();
    // Makes Group the last one; the one before the last so far is packed.
    void Append(std::unique_ptr<TDVUndoInfos> Group);
    // Frees the last group; the one before becomes the last.
    void DeleteLast();
    // Frees the oldest group.
    void DeleteFirst();
    // The open group of group mode back in the list, when it left it empty.
    void RestoreOpenGroup();
    std::unique_ptr<TDVUndoInfos> FLast;
    // The open group of group mode while it is empty and out of the list (see EndItem).
    std::unique_ptr<TDVUndoInfos> FEmptyOpenGroup;
    // The group before the last, while it is whole (null: it is the log's newest, if any).
    std::unique_ptr<TDVUndoInfos> FPrevious;
    TDVUndoLog FLog{this};
    int FReformatLock = 0;
    TCustomDVFormattedData* FDVData;
    int FLimit = -1;
};

// The redo list: its records are made by undoing.
class TDVRedoList : public TDVUndoList
{
public:
    using TDVUndoList::TDVUndoList;
};

// Keeps a list in group mode for its life, leaving its open group open at the end: an operation
// whose steps reach into tables (a style over a selection holding them) keeps the groups the
// tables would open for their own steps in its one group.
class TDVUndoGroupJoin
{
public:
    explicit TDVUndoGroupJoin(TDVUndoList* List) : FList(List)
    {
        if (FList)
            FList->SetUndoGroupMode(true);
    }
    ~TDVUndoGroupJoin()
    {
        if (FList)
            FList->SetUndoGroupMode(false);
    }
    TDVUndoGroupJoin(const TDVUndoGroupJoin&) = delete;
    TDVUndoGroupJoin& operator=(const TDVUndoGroupJoin&) = delete;

private:
    TDVUndoList* FList;
};
