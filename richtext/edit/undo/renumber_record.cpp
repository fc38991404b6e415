#include "richtext/edit/undo/renumber_record.h"

void TDVUndoRenumberInfo::Undo(TDVEditDVData& DVData)
{
    auto record = std::make_unique<TDVUndoRenumberInfo>();
    record->Action = Action;
    record->Update = Update;
    DVData.AddUndoInfo(std::move(record));
}

void TDVUndoRenumberInfo::LayOutApart(TDVEditDVData& DVData)
{
    // Items before the edit's range stand where they stood in both directions, and so do their
    // entries in the marker and sequence lists: the renumbered ones follow them.
    TDVEditDVData::TMarkersUpdate after = Update;
    after.LastMarkerIndex = DVData.MarkerListPlace(Update.RangeStart) - 1;
    after.LastSeqIndex = DVData.SeqListPlace(Update.RangeStart) - 1;
    DVLayOutRenumbered(DVData, after, Update.RangeStart - 1);
}
