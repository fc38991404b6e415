/*
 * Gives callers the groups through the data module's shared Groups_IBQuery, which is opened on
 * construction if closed and closed on destruction. Reads search the rows already fetched, so
 * Refresh() must follow a write before they show it.
 */
#include "app/data/list_groups.h"

TListGroups::TListGroups(TMain_DataModule& dataModule)
    : FDataModule(dataModule), FGroupDataset(dataModule.Groups_IBQuery)
{
    if (!FGroupDataset.Active())
        FGroupDataset.Open();
}

TListGroups::~TListGroups()
{
    if (FGroupDataset.Active())
        FGroupDataset.Close();
}

bool TListGroups::GetGroup(int AGroup_ID, TGroup& group)
{
    // GetGroup() of the data module takes its search key from the record. On a miss the name keeps
    // its earlier value.
    group.Group_ID = AGroup_ID;
    return FDataModule.GetGroup(group);
}

int TListGroups::Insert(const TGroup& group)
{
    return FDataModule.UpdateGroup(TypeActionInsert, group);
}

int TListGroups::Update(const TGroup& group)
{
    return FDataModule.UpdateGroup(TypeActionUpdate, group);
}

int TListGroups::Delete(const TGroup& group)
{
    return FDataModule.UpdateGroup(TypeActionDelete, group);
}

bool TListGroups::Refresh(int AGroup_ID) { return FDataModule.RefreshGroup(AGroup_ID); }

void TListGroups::GetListGroups(TGroupItems& list)
{
    // -1 asks for a re-read without locating a row, so the false it answers carries no meaning
    // here.
    Refresh(-1);
    list.clear();
    for (FGroupDataset.First(); !FGroupDataset.Eof(); FGroupDataset.Next())
        list.append({FGroupDataset.FieldByName("GROUP_NAME").toString(),
                      FGroupDataset.FieldByName("GROUP_ID").toInt()});
}
