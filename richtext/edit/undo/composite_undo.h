// The base of records that keep a whole undo list of a document inside an item (table cells).
#pragma once

#include "richtext/edit/undo/undo_info.h"

#include <memory>

class TDVCompositeUndo : public TDVUndoInfo
{
public:
    TDVCompositeUndo();
    ~TDVCompositeUndo() override;

    int ItemNo = -1;
    // Redoes the inner list's last group instead of undoing it.
    bool IsRedo = false;
    // The inner list (owned); its document is the one inside the item.
    std::unique_ptr<TDVUndoList> UndoList;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFormat() const override { return false; }
    void SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData& DVData) override;
};
