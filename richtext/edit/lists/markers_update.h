// What an edit that adds or removes list markers or sequence fields must lay out again once their numbers changed.
#pragma once

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/support/integer_list.h"

#include <QStringList>

#include <vector>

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

// One list marker or sequence field as its number depends on it.
struct TDVNumberingEntry
{
    int ListNo = -1; // -1: a sequence field
    int Level = 0;
    QString SeqName; // lower-cased
    bool Reset = false;
    int StartFrom = 0; // 0 unless Reset
    bool operator==(const TDVNumberingEntry&) const = default;
};
// The document's markers and fields in their order: equal before and after an edit that gave no
// entry another number (a marker that came where a field went changes it, though the count stays).
std::vector<TDVNumberingEntry> DVNumbering(TDVEditDVData& Data);
// Lays out again the paragraphs after item After that hold markers of variable-width list styles
// or sequence fields: after a change whose renumbering nothing recorded.
void DVLayOutAllRenumbered(TDVEditDVData& Data, int After);
