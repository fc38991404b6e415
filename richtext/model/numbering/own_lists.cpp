/*
 * Makes each list on first request and frees it on demand; without AllowCreate the answer is null
 * while no list exists.
 */
#include "richtext/model/numbering/own_lists.h"

#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"

TDVOwnLists::TDVOwnLists() = default;

TDVOwnLists::~TDVOwnLists() = default;

TDVMarkerList* TDVOwnLists::Markers(bool AllowCreate, TDVMarkerList* PrevMarkers)
{
    // PrevMarkers matters only at creation: a list that already exists keeps the link it has.
    if (!FMarkers && AllowCreate) {
        FMarkers = std::make_unique<TDVMarkerList>();
        FMarkers->SetPrevMarkerList(PrevMarkers);
    }
    return FMarkers.get();
}

TDVSeqList* TDVOwnLists::SeqList(bool AllowCreate)
{
    if (!FSeqList && AllowCreate)
        FSeqList = std::make_unique<TDVSeqList>();
    return FSeqList.get();
}

void TDVOwnLists::DestroyMarkers()
{
    FMarkers.reset();
}

void TDVOwnLists::DestroySeqList()
{
    FSeqList.reset();
}
