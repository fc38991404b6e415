#include "richtext/model/document/sub_data.h"

TDVSubData::TDVSubData(TCustomDVItemInfo* AOwner, TCustomDVData* AMainDVData) : MainDVData(AMainDVData), FOwner(AOwner) { }

TDVSubData::~TDVSubData()
{
    TCustomDVData::Clear();
}

TCustomDVData* TDVSubData::MainRoot() const
{
    return MainDVData ? MainDVData->GetAbsoluteRootData() : nullptr;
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
