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

    // The list of the document whose numbering this one continues (none: it starts here). The two
    // lists know each other: when either goes, the link goes. A link that would make a list
    // continue itself is refused with EDocViewError.
    TDVMarkerList* PrevMarkerList() const { return FPrevMarkerList; }
    void SetPrevMarkerList(TDVMarkerList* List);
    // Whether the numbering of another list continues this one.
    bool Continued() const { return !FContinuedBy.empty(); }

    // Recounts, from position StartFrom on, the markers of the list style of the marker there, and
    // renews their texts; nothing here for a position outside the list or a marker without a list.
    // Either way the lists that continue this one are then counted again whole (their texts show
    // the numbers of markers here, which a change here, such as a marker gone from the end, alters);
    // inside a batch they wait for its end.
    void RecalcCounters(int StartFrom, const TDVStyle* DVStyle);
    // The same for the markers of every list style in ListNos, in one pass over the list.
    void RecalcCountersOf(int StartFrom, const std::set<int>& ListNos, const TDVStyle* DVStyle);
    // Inside a TDVNumberingBatch: the markers of list style ListNo are to be recounted from
    // StartFrom on when the batch ends, together with the others noted.
    void PutOffCounting(int StartFrom, int ListNo, const TDVStyle* DVStyle);
    // A list this one continues that waits as well is counted first.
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

protected:
    void Changing(int Index) override;

private:
    // Counts again the lists that continue this one, each whole, or notes them for the batch's end.
    void CountContinuing(const TDVStyle* DVStyle);

    TDVMarkerList* FPrevMarkerList = nullptr;
    // The lists whose PrevMarkerList this one is.
    std::vector<TDVMarkerList*> FContinuedBy;
    // Counting put off by a batch: from where, which list styles, with which style sheet.
    int FPendingFrom = -1;
    std::set<int> FPendingLists;
    const TDVStyle* FPendingStyle = nullptr;
    // Markers made by loading a stored state.
    std::vector<std::unique_ptr<TDVMarkerItemInfo>> FOwnMarkers;
};
