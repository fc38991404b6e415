/*
 * Routes changes of tables into the undo lists of an editor's document. The recording calls first
 * climb from the given document through table cells to the nearest editor, which turns the item
 * number into one of that editor's document; steps and cell property changes also keep the path
 * back down. Outside an undo or redo each recording opens its own undo sequence, and BeginGroup
 * and EndGroup hold one open across several changes. When no editor is found, the recording calls
 * return without doing anything.
 */
#include "richtext/tables/undo/table_editing_link.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/table_types.h"
#include "richtext/tables/undo/table_record_packing.h"
#include "richtext/tables/undo/table_undo_records.h"

namespace {

TDVEditDVData* EditorOf(TCustomDVData& DVData)
{
    return dynamic_cast<TDVEditDVData*>(&DVData);
}

// The editor's document that records the changes of the item at ItemNo of DVData: DVData itself,
// or the nearest editor's document above it through the cells of tables (a table nested in cells
// whose editors are closed). ItemNo becomes the number of the item there that is or holds the one
// meant, and Path, when asked for, leads from that item down to the table holding DVData.
TDVEditDVData* RecordingEditor(TCustomDVData& DVData, int& ItemNo, TDVInnerTablePath* Path = nullptr)
{
    TCustomDVData* document = &DVData;
    while (!EditorOf(*document)) {
        std::unique_ptr<TDVStoreSubDVData> location;
        const int parentNo = document->GetParentInfo(location);
        const auto* cell = dynamic_cast<const TDVTableStoreSubDVData*>(location.get());
        TCustomDVData* parent = document->GetAbsoluteParentData();
        // The climb gives up when the document does not lie in a table cell, or when it is its own
        // absolute parent, which would otherwise loop for ever.
        if (parentNo < 0 || !cell || !parent || parent == document)
            return nullptr;
        // The climb runs from the inside out, so each place goes to the front, and ItemNo must be
        // stored before it is overwritten below. For a table that is item 2 of cell (1, 0) of a
        // table at item 5 of the editor's document, Path becomes {(1, 0, 2)} and ItemNo becomes 5.
        if (Path)
            Path->insert(Path->begin(), {cell->Row, cell->Col, ItemNo});
        ItemNo = parentNo;
        document = parent;
    }
    return EditorOf(*document);
}

// An undo group around a change made outside an undo or redo, closed afterwards (dropped when
// nothing was recorded); in group mode the open group goes on.
class TRecording
{
public:
    // A null Editor is allowed: no sequence is opened or closed then, and the caller tests
    // Editor() before recording.
    explicit TRecording(TDVEditDVData* Editor) : FEditor(Editor)
    {
        FOpened = FEditor && FEditor->Impl().PerformingUndo == 0;
        if (FOpened)
            FEditor->BeginUndoSequence(dvutModifyItem, true);
    }
    ~TRecording()
    {
        if (FOpened)
            FEditor->EndUndoSequence();
    }
    // A copy would end the same sequence a second time.
    TRecording(const TRecording&) = delete;
    TRecording& operator=(const TRecording&) = delete;
    TDVEditDVData* Editor() const { return FEditor; }

private:
    TDVEditDVData* FEditor;
    bool FOpened = false;
};

} // namespace

bool TDVTableEditingLink::IsEditorDocument(TCustomDVData& DVData)
{
    return EditorOf(DVData) != nullptr;
}

TCustomDVData* TDVTableEditingLink::RecordingDocument(TCustomDVData& DVData, int& ItemNo)
{
    return RecordingEditor(DVData, ItemNo);
}

// Asks about DVData alone, without climbing to an editor above it. A limit of zero counts as undo
// switched off.
bool TDVTableEditingLink::UndoEnabled(TCustomDVData& DVData)
{
    TDVEditDVData* editor = EditorOf(DVData);
    return editor && editor->UndoList && editor->UndoList->Limit() != 0;
}

TDVUndoInfo* TDVTableEditingLink::AddStep(TCustomDVData& DVData, int ItemNo, std::unique_ptr<TDVTableStep> Step)
{
    TDVInnerTablePath path;
    // The search rewrites ItemNo and fills path, so the record below can take them only after this
    // line. The sequence closes when this object is destroyed, after the record has been added.
    const TRecording recording(RecordingEditor(DVData, ItemNo, &path));
    TDVEditDVData* editor = recording.Editor();
    if (!editor)
        return nullptr;
    auto record = std::make_unique<TDVUndoTableStep>();
    record->ItemNo = ItemNo;
    record->Path = std::move(path);
    // The flags must be copied before Step is moved into the record, because the pointer is null
    // afterwards.
    record->AffectWidth = Step->AffectWidth;
    record->AffectSize = Step->AffectSize;
    record->Step = std::move(Step);
    return editor->AddUndoInfo(std::move(record));
}

void TDVTableEditingLink::ItemModifyTerminator(TCustomDVData& DVData, int ItemNo, bool Opening)
{
    const TRecording recording(RecordingEditor(DVData, ItemNo));
    TDVEditDVData* editor = recording.Editor();
    if (!editor)
        return;
    // A bracket around nothing goes: an operation that changed nothing leaves no undo step.
    TDVUndoList* list = Opening ? nullptr : editor->GetUndoList();
    TDVUndoInfos* group = list && list->Count() > 0 ? list->Items(list->Count() - 1) : nullptr;
    if (group && group->Count() > 0) {
        bool opening = false;
        auto* last = dynamic_cast<TDVUndoModifyItemTerminator*>(group->Items(group->Count() - 1));
        // The pair cancels out only when the newest record of the newest group is an opening
        // terminator of the same item. If item 3 was opened and nothing followed, closing it
        // deletes that terminator and adds none; with a step recorded in between, the closing
        // terminator is added as usual.
        if (last && last->IsModifyTerminator(opening) && opening && last->ItemNo == ItemNo) {
            group->Delete(group->Count() - 1);
            return;
        }
    }
    editor->Do_ItemModifyTerminator(ItemNo, Opening);
}

void TDVTableEditingLink::ChangeIntProperties(TCustomDVData& DVData, int ItemNo, IDVNamedProperties& Object, int Row,
    int Col, const std::vector<TDVNamedIntValue>& Values, bool AffectWidth, bool AffectSize)
{
    TDVInnerTablePath path;
    const TRecording recording(RecordingEditor(DVData, ItemNo, &path));
    TDVEditDVData* editor = recording.Editor();
    if (!editor)
        return;
    // A negative Row means the table item itself rather than one of its cells, so no sub-object
    // and no cell record are passed.
    if (Row < 0) {
        if (Values.size() == 1)
            editor->Do_ModifyItemIntProperty(
                ItemNo, nullptr, nullptr, AffectWidth, AffectSize, Values[0].second, Values[0].first);
        else
            editor->Do_ModifyItemIntProperties(ItemNo, nullptr, nullptr, AffectWidth, AffectSize, Values);
        return;
    }
    // The editor makes the change and hands back the record it used; the cell's position is
    // written into it afterwards. An empty Values takes the branch for several values.
    TDVUndoModifyItemProps* record = nullptr;
    if (Values.size() == 1)
        record = editor->Do_ModifyItemIntProperty(ItemNo, &Object, std::make_unique<TDVUndoModifyCellIntProperty>(),
            AffectWidth, AffectSize, Values[0].second, Values[0].first);
    else
        record = editor->Do_ModifyItemIntProperties(
            ItemNo, &Object, std::make_unique<TDVUndoModifyCellIntProperties>(), AffectWidth, AffectSize, Values);
    // The cast goes sideways, from the property record to the position that is its other base. A
    // null record gives null here and is passed over.
    if (auto* position = dynamic_cast<TDVCellPosition*>(record)) {
        position->Row = Row;
        position->Col = Col;
        position->Path = std::move(path);
    }
}

void TDVTableEditingLink::ChangeStrProperty(TCustomDVData& DVData, int ItemNo, IDVNamedProperties& Object, int Row,
    int Col, const QString& Name, const QString& Value)
{
    TDVInnerTablePath path;
    const TRecording recording(RecordingEditor(DVData, ItemNo, &path));
    TDVEditDVData* editor = recording.Editor();
    if (!editor)
        return;
    if (Row < 0) {
        editor->Do_ModifyItemStrProperty(ItemNo, nullptr, nullptr, Value, Name);
        return;
    }
    auto* record = editor->Do_ModifyItemStrProperty(
        ItemNo, &Object, std::make_unique<TDVUndoModifyCellStrProperty>(), Value, Name);
    // As with the numbers, the position is added once the change is made; without it the undo
    // would look for the cell at (0, 0) of the table at ItemNo.
    if (auto* position = dynamic_cast<TDVCellPosition*>(record)) {
        position->Row = Row;
        position->Col = Col;
        position->Path = std::move(path);
    }
}

TCustomDVData* TDVTableEditingLink::UndoListOwner(TDVUndoInfo* Record)
{
    // The answer is null for a null record, for records of other classes and for a table step that
    // has not been given a list.
    auto* record = dynamic_cast<TDVUndoTableStep*>(Record);
    return record && record->UndoList() ? record->UndoList()->DVData() : nullptr;
}

void TDVTableEditingLink::BeginGroup(TCustomDVData& DVData)
{
    // No item is meant here: the search needs a variable to write to, and the result is not used.
    int itemNo = -1;
    TDVEditDVData* editor = RecordingEditor(DVData, itemNo);
    if (!editor || editor->Impl().PerformingUndo > 0)
        return;
    editor->BeginUndoSequence(dvutModifyItem, true);
    editor->SetUndoGroupMode(true);
}

void TDVTableEditingLink::EndGroup(TCustomDVData& DVData)
{
    int itemNo = -1;
    TDVEditDVData* editor = RecordingEditor(DVData, itemNo);
    // This is the same test as in BeginGroup, so a group that was not opened because an undo was
    // running is not closed here either, provided that undo is still running.
    if (!editor || editor->Impl().PerformingUndo > 0)
        return;
    editor->SetUndoGroupMode(false);
}

void DVUseEditorTableEditing()
{
    DVRegisterTableUndoPacking();
    // The address is handed out and kept beyond this call, so the object has to be static. It has
    // no fields, so one object can serve all documents.
    static TDVTableEditingLink link;
    if (!DVTableEditing())
        DVSetTableEditing(&link);
}
