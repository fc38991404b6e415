// The list markers of a document tree in document order: counting, parent markers, and the stored state of the numbering.
#pragma once

#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/numbering/ordered_item_list.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>
#include <set>
#include <vector>

class TDVMarkerList : public TDVOrderedItemList<TDVMarkerItemInfo>, public IDVPendingCounting
{
public:
    TDVMarkerList();
    ~TDVMarkerList() override;

    // The list of the document whose numbering this one continues (none: it starts here).
    TDVMarkerList* PrevMarkerList = nullptr;

    // Recounts, from position StartFrom on, the markers of the list style of the marker there, and
    // renews their texts; nothing for a position outside the list or a marker without a list.
    void RecalcCounters(int StartFrom, const TDVStyle* DVStyle);
    // The same for the markers of every list style in ListNos, in one pass over the list.
    void RecalcCountersOf(int StartFrom, const std::set<int>& ListNos, const TDVStyle* DVStyle);
    // Inside a TDVNumberingBatch: the markers of list style ListNo are to be recounted from
    // StartFrom on when the batch ends, together with the others noted.
    void PutOffCounting(int StartFrom, int ListNo, const TDVStyle* DVStyle);
    void CountPending() override;
    // Renews the text of every marker.
    void RecalcDisplayStrings(const TDVStyle* DVStyle);
    // The nearest marker before Index (in this list, then from the end of PrevMarkerList on) of
    // the same list style as Marker (the marker at Index when none) at a shallower level of 0 or
    // more; false with ParentIndex -1 when there is none.
    bool FindParentMarker(int Index, const TDVMarkerItemInfo* Marker, TDVMarkerList*& ParentList, int& ParentIndex) const;

    // The state of the first Count markers: [a 32-bit size when IncludeSize,] a 32-bit 0, a 32-bit
    // count, then per marker ListNo, Level (32-bit), Reset (1 byte), StartFrom, Counter (32-bit),
    // little-endian.
    void SaveToStream(QIODevice& Stream, int Count, bool IncludeSize) const;
    // The same as one line of hex digits and CR LF.
    void SaveTextToStream(QIODevice& Stream, int Count) const;
    // Replace the list by new markers (owned by the list) made from a stored state. A count that is
    // negative or larger than the data, a size that disagrees, bad hex or short data answer false
    // and leave the list as it was.
    bool LoadFromStream(QIODevice& Stream, TCustomDVData* DVData, bool IncludeSize);
    bool LoadText(const QByteArray& s, TCustomDVData* DVData);
    bool LoadBinary(const QByteArray& s, TCustomDVData* DVData);

    // The size of one stored marker and of the part before the markers.
    static constexpr int StoredMarkerSize = 17;
    static constexpr int StoredHeaderSize = 8;

private:
    // Counting put off by a batch: from where, which list styles, with which style sheet.
    int FPendingFrom = -1;
    std::set<int> FPendingLists;
    const TDVStyle* FPendingStyle = nullptr;
    // Markers made by loading a stored state.
    std::vector<std::unique_ptr<TDVMarkerItemInfo>> FOwnMarkers;
};
