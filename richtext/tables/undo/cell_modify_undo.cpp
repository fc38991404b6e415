/*
 * Undoing a folded cell edit changes no text by itself. It opens the editor on the recorded cell,
 * or uses the one already open there, moves the kept groups into that editor's own list and asks
 * it for a step.
 */
#include "richtext/tables/undo/cell_modify_undo.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_item.h"
#include "richtext/tables/undo/table_undo_records.h"

void TDVUndoCellModify::Undo(TDVEditDVData& DVData)
{
    if (!UndoList)
        return;
    TDVTableItemInfo& table = DVUndoTable(DVData, ItemNo);
    TDVTableInplaceEdit* editor = table.InplaceEditor();
    if (!editor || editor->Row() != Row || editor->Col() != Col) {
        table.DoEditCell(Row, Col, true);
        editor = table.InplaceEditor();
    }
    if (!editor)
        return;
    TDVEditDVData* data = editor->EditDVData();
    // The groups go to the list the coming step takes from: the redo list for a redo, otherwise
    // the undo list.
    UndoList->MoveGroupsTo(IsRedo ? *data->RedoList : *data->UndoList);
    if (CaretItemNo >= 0 && CaretItemNo < data->ItemCount())
        data->SetSelectionBounds(CaretItemNo, CaretOffs, CaretItemNo, CaretOffs);
    // The host's undo step ends first; then the cell's own.
    editor->AskHistoryStep(IsRedo);
}
