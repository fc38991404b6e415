// The marker and sequence lists a document keeps for itself (a root, or a document inside an item that numbers on its own).
#pragma once

#include <memory>

class TDVMarkerList;
class TDVSeqList;

class TDVOwnLists
{
public:
    TDVOwnLists();
    ~TDVOwnLists();
    TDVOwnLists(const TDVOwnLists&) = delete;
    TDVOwnLists& operator=(const TDVOwnLists&) = delete;

    // The lists, created empty when asked for; a new marker list continues PrevMarkers.
    TDVMarkerList* Markers(bool AllowCreate, TDVMarkerList* PrevMarkers);
    TDVSeqList* SeqList(bool AllowCreate);
    void DestroyMarkers();
    void DestroySeqList();

private:
    std::unique_ptr<TDVMarkerList> FMarkers;
    std::unique_ptr<TDVSeqList> FSeqList;
};
