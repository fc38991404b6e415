#include "richtext/model/document/sub_data.h"

#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"

TDVSubData::TDVSubData(TCustomDVItemInfo* AOwner, TCustomDVData* AMainDVData) : MainDVData(AMainDVData), FOwner(AOwner) { }

TDVSubData::~TDVSubData()
{
    TCustomDVData::Clear();
}

TCustomDVData* TDVSubData::MainRoot() const
{
    return MainDVData ? MainDVData->GetAbsoluteRootData() : nullptr;
}

TDVMarkerList* TDVSubData::GetMarkers(bool AllowCreate)
{
    if (!FMarkers && AllowCreate) {
        FMarkers = std::make_unique<TDVMarkerList>();
        FMarkers->PrevMarkerList = GetPrevMarkers();
    }
    return FMarkers.get();
}

TDVSeqList* TDVSubData::GetSeqList(bool AllowCreate)
{
    if (!FSeqList && AllowCreate)
        FSeqList = std::make_unique<TDVSeqList>();
    return FSeqList.get();
}

void TDVSubData::DestroyMarkers()
{
    FMarkers.reset();
}

void TDVSubData::DestroySeqList()
{
    FSeqList.reset();
}

void TDVSubData::MovingToUndoList(void* AContainerUndoItem)
{
    for (int i = 0; i < ItemCount(); ++i)
        GetItem(i)->MovingToUndoList(i, this, AContainerUndoItem);
}

void TDVSubData::MovingFromUndoList()
{
    for (int i = 0; i < ItemCount(); ++i)
        GetItem(i)->MovingFromUndoList(i, this);
}

TDVDataList::TDVDataList(TCustomDVData*) { }

TCustomDVData* TDVDataList::GetRootData() const
{
    TCustomDVData* parent = GetParentDVData();
    return parent ? parent->GetRootData() : nullptr;
}

TCustomDVData* TDVDataList::GetAbsoluteRootData() const
{
    TCustomDVData* parent = GetParentDVData();
    return parent ? parent->GetAbsoluteRootData() : nullptr;
}
