// Undo records of checkpoints: one added to an item, and one taken off an item (the record keeps it until undone).
#pragma once

#include "richtext/edit/undo/undo_info.h"

#include <memory>

struct TDVCPInfo;

// ItemNo -1 stands for the checkpoint after the last item.
class TDVUndoAddCPInfo : public TDVUndoItemNoInfo
{
public:
    void Undo(TDVEditDVData& DVData) override;
};

class TDVUndoDeleteCPInfo : public TDVUndoItemNoInfo
{
public:
    TDVUndoDeleteCPInfo();
    ~TDVUndoDeleteCPInfo() override;
    // Owned until the undo gives it back to the item.
    std::unique_ptr<TDVCPInfo> Checkpoint;

    void Undo(TDVEditDVData& DVData) override;
};
