/*
 * Looks up the root for a sub-document and a document list through their parent on every call, so
 * a new parent takes effect at once and a missing one gives null, and passes loads on to the base
 * class and undo moves on to every item.
 */
#include "richtext/model/document/sub_data.h"

#include "richtext/model/document/rtf_read_properties.h"

TDVSubData::TDVSubData(TCustomDVItemInfo* AOwner, TCustomDVData* AMainDVData) : MainDVData(AMainDVData), FOwner(AOwner) { }

TDVSubData::~TDVSubData()
{
    // Empties the document while this class's members still exist; by the time the base destructor
    // runs, the marker and sequence lists are gone.
    TCustomDVData::Clear();
}

TCustomDVData* TDVSubData::MainRoot() const
{
    return MainDVData ? MainDVData->GetAbsoluteRootData() : nullptr;
}

bool TDVSubData::LoadRTF(const QString& FileName)
{
    return TCustomDVData::LoadRTF(FileName) == rtf_ec_OK;
}

bool TDVSubData::LoadRTFFromStream(QIODevice& Stream)
{
    return TCustomDVData::LoadRTFFromStream(Stream) == rtf_ec_OK;
}

void TDVSubData::MovingToUndoList(TDVUndoInfo* AContainerUndoItem)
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
