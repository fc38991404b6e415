// One undo group of the document that holds an inserted table, open for the life of an object: the steps of one table operation undo and redo together.
#pragma once

#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item.h"

// One undo group of the document that holds an inserted table, for the life of the object.
class TTableUndoGroup
{
public:
    // The steps are bracketed as changes of the table item: an undo measures the table only
    // before and after all of them, never in a grid half restored.
    explicit TTableUndoGroup(TDVTableItemInfo& Table)
    {
        IDVTableEditing* link = DVTableEditing();
        TCustomDVData* document = Table.Rows().MainDVData;
        if (link && document && Table.State().Contains(dvtsInserted) && link->IsEditorDocument(*document)) {
            FLink = link;
            FDocument = document;
            FLink->BeginGroup(*FDocument);
            FItemNo = Table.GetUndoItemNo();
            if (FItemNo >= 0)
                FLink->ItemModifyTerminator(*FDocument, FItemNo, true);
        }
    }
    ~TTableUndoGroup()
    {
        if (!FLink)
            return;
        if (FItemNo >= 0)
            FLink->ItemModifyTerminator(*FDocument, FItemNo, false);
        FLink->EndGroup(*FDocument);
    }
    TTableUndoGroup(const TTableUndoGroup&) = delete;
    TTableUndoGroup& operator=(const TTableUndoGroup&) = delete;

private:
    IDVTableEditing* FLink = nullptr;
    TCustomDVData* FDocument = nullptr;
    int FItemNo = -1;
};
