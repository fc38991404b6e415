#include "richtext/edit/undo/composite_undo.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"

TDVCompositeUndo::TDVCompositeUndo() = default;
TDVCompositeUndo::~TDVCompositeUndo() = default;

void TDVCompositeUndo::Undo(TDVEditDVData& DVData)
{
    if (!UndoList)
        return;
    // The inner list acts on its own document when that is an edit document.
    auto* inner = dynamic_cast<TDVEditDVData*>(UndoList->DVData());
    TDVEditDVData& target = inner ? *inner : DVData;
    if (IsRedo)
        UndoList->Redo(target);
    else
        UndoList->Undo(target);
}

void TDVCompositeUndo::SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData&)
{
    StartItem = ItemNo;
    EndItem = ItemNo;
}
