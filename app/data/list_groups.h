// The testee groups as the group dialogs and combo boxes use them.
#pragma once

#include "app/data/data_query.h"
#include "app/data/main_data_module.h"
#include "app/data/records.h"

#include <QList>
#include <QString>

// One item of a group list: the name shown and the group's identifier.
struct TGroupItem
{
    QString Text;
    int Group_ID = -1;
};
using TGroupItems = QList<TGroupItem>;

class TListGroups
{
public:
    // Takes the data module's groups query and opens it when it is closed.
    explicit TListGroups(TMain_DataModule& dataModule = *Main_DataModule);
    // Closes the query when it is open.
    ~TListGroups();
    TListGroups(const TListGroups&) = delete;
    TListGroups& operator=(const TListGroups&) = delete;

    TDataQuery& DBDataset() const { return FGroupDataset; }

    // Sets group.Group_ID to AGroup_ID and fills the rest; whether it was found.
    bool GetGroup(int AGroup_ID, TGroup& group);
    // UpdateGroup with the action code; the new or given Group_ID, or -1.
    int Insert(const TGroup& group);
    int Update(const TGroup& group);
    int Delete(const TGroup& group);
    bool Refresh(int AGroup_ID);
    // Re-reads the groups and replaces list with one item per row, in query order.
    void GetListGroups(TGroupItems& list);

private:
    TMain_DataModule& FDataModule;
    TDataQuery& FGroupDataset;
};
