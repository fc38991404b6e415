// The recorded checkpoint primitives: attaching a checkpoint to an item, taking it off, moving it to another item.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/primitives/new_record.h"
#include "richtext/edit/undo/checkpoint_records.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/item_list.h"

namespace {

// Keeps each checkpoint owned by one place, an item or NotAddedCP, and records the changes for
// undo. A move is built from the other two steps, a copy added at the target and the original
// deleted at the source, so it needs no record type of its own.
constexpr const char* DVErrCheckpoint = "Checkpoint error";

} // namespace

// ItemNo -1 is the place after the last item.
void TDVEditDVData::Do_AddCP(int ItemNo, std::unique_ptr<TDVCPInfo> Checkpoint)
{
    if (!Checkpoint)
        return;
    std::unique_ptr<TDVCPInfo>& place = ItemNo == -1 ? NotAddedCP : GetItem(ItemNo)->Checkpoint;
    if (place)
        throw EDocViewError(DVErrCheckpoint);
    AddUndoInfo(DVNewUndoRecord<TDVUndoAddCPInfo>(dvuCheckpoint, ItemNo));
    TDVCPInfo* cp = Checkpoint.get();
    // Links left from an earlier place must not survive into the new one.
    cp->Prev = nullptr;
    cp->Next = nullptr;
    cp->ItemInfo = ItemNo == -1 ? nullptr : GetItem(ItemNo);
    place = std::move(Checkpoint);
    ++CPCount;
    UpdateCPPos(cp, ItemNo);
}

void TDVEditDVData::Do_DeleteCP(int ItemNo)
{
    std::unique_ptr<TDVCPInfo>& place = ItemNo == -1 ? NotAddedCP : GetItem(ItemNo)->Checkpoint;
    if (!place)
        throw EDocViewError(DVErrCheckpoint);
    auto* record = static_cast<TDVUndoDeleteCPInfo*>(
        AddUndoInfo(DVNewUndoRecord<TDVUndoDeleteCPInfo>(dvuCheckpoint, ItemNo)));
    UnlinkCheckpoint(place.get(), true);
    std::unique_ptr<TDVCPInfo> cp = std::move(place);
    cp->ItemInfo = nullptr;
    // The record takes over the checkpoint; without a record it is destroyed when this method
    // ends.
    if (record)
        record->Checkpoint = std::move(cp);
}

void TDVEditDVData::Do_MoveCP(int FromItemNo, int ToItemNo)
{
    const TDVCPInfo* from = FromItemNo == -1 ? NotAddedCP.get() : GetItem(FromItemNo)->Checkpoint.get();
    if (!from || FromItemNo == ToItemNo)
        return;
    // Do_AddCP throws on an occupied place, so the target's own checkpoint has to go first.
    if (ToItemNo == -1 ? NotAddedCP != nullptr : GetItem(ToItemNo)->Checkpoint != nullptr)
        Do_DeleteCP(ToItemNo);
    Do_AddCP(ToItemNo, from->CreateCopy(TagsArePChars()));
    Do_DeleteCP(FromItemNo);
}
