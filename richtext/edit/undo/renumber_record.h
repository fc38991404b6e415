// The undo record of a renumbering: undone or redone, the paragraphs whose markers and fields change numbers are laid out again.
#pragma once

#include "richtext/edit/lists/markers_update.h"
#include "richtext/edit/undo/undo_info.h"

// Recorded after an edit that changed the numbers of markers or fields after it. The numbers change
// back with the group's other records; this one puts itself into the other list and, once the
// group's range is laid out, lays out the renumbered paragraphs after the edit's first item.
class TDVUndoRenumberInfo : public TDVUndoInfo
{
public:
    // The lists and sequences renumbered, and the edit's range.
    TDVEditDVData::TMarkersUpdate Update;

    void Undo(TDVEditDVData& DVData) override;
    void LayOutApart(TDVEditDVData& DVData) override;
};
