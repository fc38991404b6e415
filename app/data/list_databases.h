// The testee collections as the collection dialogs use them: plain passwords in, enciphered ones stored.
#pragma once

#include "app/data/data_query.h"
#include "app/data/main_data_module.h"
#include "app/data/records.h"

#include <QString>

class TListDatabases
{
public:
    // Takes the data module's collections query and opens it when it is closed.
    explicit TListDatabases(TMain_DataModule& dataModule = *Main_DataModule);
    // Closes the query when it is open.
    ~TListDatabases();
    TListDatabases(const TListDatabases&) = delete;
    TListDatabases& operator=(const TListDatabases&) = delete;

    TDataQuery& DBDataset() const { return FDBDataset; }

    // The collection ADB_ID with its password deciphered (empty name and password when absent).
    TDatabase GetDatabase(int ADB_ID);
    // The new DB_ID, or -1. A password with characters that cannot be stored is
    // refused with a message ("Ошибка ввода пароля") and nothing is written.
    int Insert(const TDatabase& database);
    // database.DB_ID, or -1; a password is refused as by Insert.
    int Update(const TDatabase& database);
    // ADB_ID, or -1.
    int Delete(int ADB_ID);
    bool Refresh(int ADB_ID);

private:
    bool Encipher(const QString& password, QString& stored) const;

    TMain_DataModule& FDataModule;
    TDataQuery& FDBDataset;
};
