#include "app/data/list_databases.h"

#include "platform/message_box.h"
#include "util/password_cipher.h"

#include <QString>

TListDatabases::TListDatabases(TMain_DataModule& ADataModule)
    : FDataModule(ADataModule), FDBDataset(ADataModule.DB_IBQuery)
{
    if (!FDBDataset.Active())
        FDBDataset.Open();
}

TListDatabases::~TListDatabases()
{
    if (FDBDataset.Active())
        FDBDataset.Close();
}

TDatabase TListDatabases::GetDatabase(int ADB_ID)
{
    TDatabase result;
    result.DB_ID = ADB_ID;
    QString stored;
    if (FDataModule.GetDatabase(ADB_ID, result.DB_Name, stored))
        result.DB_Password = DecipherPassword(stored);
    return result;
}

bool TListDatabases::Encipher(const QString& APassword, QString& AStored) const
{
    if (EncipherPassword(APassword, AStored))
        return true;
    ShowMessageBox(QStringLiteral("Ошибка ввода пароля"), PasswordCharsetMessage(),
                   TMsgButtons::Ok, TMsgIcon::Warning);
    return false;
}

int TListDatabases::Insert(const TDatabase& ADatabase)
{
    QString stored;
    if (!Encipher(ADatabase.DB_Password, stored))
        return -1;
    return FDataModule.UpdateDatabase(TypeActionInsert, -1, ADatabase.DB_Name, stored);
}

int TListDatabases::Update(const TDatabase& ADatabase)
{
    QString stored;
    if (!Encipher(ADatabase.DB_Password, stored))
        return -1;
    return FDataModule.UpdateDatabase(TypeActionUpdate, ADatabase.DB_ID, ADatabase.DB_Name, stored);
}

int TListDatabases::Delete(int ADB_ID)
{
    return FDataModule.UpdateDatabase(TypeActionDelete, ADB_ID, QString(), QString());
}

bool TListDatabases::Refresh(int ADB_ID) { return FDataModule.RefreshDatabases(ADB_ID); }
