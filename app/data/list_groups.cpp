#include "app/data/list_groups.h"

TListGroups::TListGroups(TMain_DataModule& ADataModule)
    : FDataModule(ADataModule), FGroupDataset(ADataModule.Groups_IBQuery)
{
    if (!FGroupDataset.Active())
        FGroupDataset.Open();
}

TListGroups::~TListGroups()
{
    if (FGroupDataset.Active())
        FGroupDataset.Close();
}

bool TListGroups::GetGroup(int AGroup_ID, TGroup& AGroup)
{
    AGroup.Group_ID = AGroup_ID;
    return FDataModule.GetGroup(AGroup);
}

int TListGroups::Insert(const TGroup& AGroup)
{
    return FDataModule.UpdateGroup(TypeActionInsert, AGroup);
}

int TListGroups::Update(const TGroup& AGroup)
{
    return FDataModule.UpdateGroup(TypeActionUpdate, AGroup);
}

int TListGroups::Delete(const TGroup& AGroup)
{
    return FDataModule.UpdateGroup(TypeActionDelete, AGroup);
}

bool TListGroups::Refresh(int AGroup_ID) { return FDataModule.RefreshGroup(AGroup_ID); }

void TListGroups::GetListGroups(TGroupItems& AList)
{
    Refresh(-1);
    AList.clear();
    for (FGroupDataset.First(); !FGroupDataset.Eof(); FGroupDataset.Next())
        AList.append({FGroupDataset.FieldByName("GROUP_NAME").toString(),
                      FGroupDataset.FieldByName("GROUP_ID").toInt()});
}
