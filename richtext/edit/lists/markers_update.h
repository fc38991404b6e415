// What an edit that adds or removes list markers or sequence fields must lay out again once their numbers changed.
#pragma once

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/support/integer_list.h"

#include <QStringList>

// Collected over an item range before the edit, used after it.
struct TDVEditDVData::TMarkersUpdate
{
    // The variable-width list styles met (numbers change the markers' widths).
    TDVIntegerList ListNos;
    // The lower-cased sequence names met, sorted, each once.
    QStringList SeqNames;
    // Marker-list and sequence-list positions after which numbers may have changed (-1: from the start).
    int LastMarkerIndex = -1;
    int LastSeqIndex = -1;
    // The first and last item of the examined paragraphs.
    int RangeStart = -1;
    int RangeEnd = -1;

    bool Empty() const { return ListNos.Count() == 0 && SeqNames.isEmpty(); }
    // Takes in the lists and sequences of Other, collected over items the edit removed before this
    // range (a marker another took the place of): their numbers after it changed as well.
    void Merge(const TMarkersUpdate& Other);
};

// Lays out again the paragraphs holding markers and fields of Update's lists and sequences that
// come after Update's marker-list and sequence-list positions and after item After, and the items
// from Update's range on that hold such markers and fields in their documents (a table's cells:
// the range laid out keeps their lines), in runs of adjacent paragraphs; the paragraphs between
// them stay as they are.
void DVLayOutRenumbered(TDVEditDVData& Data, const TDVEditDVData::TMarkersUpdate& Update, int After);

// Lays out again the paragraphs after item After that hold markers of variable-width list styles
// from marker-list position FirstMarker on, or sequence fields from sequence-list position FirstSeq
// on (-1: none of that list): after a change whose renumbering nothing recorded, which changed the
// lists from those positions on.
void DVLayOutRenumberedFrom(TDVEditDVData& Data, int FirstMarker, int FirstSeq, int After);
