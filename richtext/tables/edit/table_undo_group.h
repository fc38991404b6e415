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
    // A table nested in cells whose editors are closed makes its group in the editor's document
    // that holds those cells, bracketing the top-level table there.
    explicit TTableUndoGroup(TDVTableItemInfo& Table)
    {
        IDVTableEditing* link = DVTableEditing();
        TCustomDVData* document = Table.Rows().MainDVData;
        int itemNo = Table.GetMyItemNo();
        TCustomDVData* recording = link && document && Table.State().Contains(dvtsInserted)
            ? link->RecordingDocument(*document, itemNo)
            : nullptr;
        if (recording) {
            FLink = link;
            FDocument = recording;
            FLink->BeginGroup(*FDocument);
            FItemNo = Table.GetUndoItemNo() >= 0 ? itemNo : -1;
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
