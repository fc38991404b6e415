/*
 * The two records mirror each other: undoing an addition deletes the checkpoint, undoing a
 * deletion moves the kept one back to the document.
 */
#include "richtext/edit/undo/checkpoint_records.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/items/item_list.h"

void TDVUndoAddCPInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_DeleteCP(ItemNo);
}

TDVUndoDeleteCPInfo::TDVUndoDeleteCPInfo() = default;
TDVUndoDeleteCPInfo::~TDVUndoDeleteCPInfo() = default;

void TDVUndoDeleteCPInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_AddCP(ItemNo, std::move(Checkpoint));
}
