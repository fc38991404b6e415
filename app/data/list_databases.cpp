/*
 * Puts password enciphering between callers that hold plain passwords and the data module's
 * collections query. The object owns no data: it opens the module's shared DB_IBQuery if needed
 * and closes it when destroyed. Writes go to the database but not into the fetched rows, so a
 * change becomes visible only after Refresh().
 */
#include "app/data/list_databases.h"

#include "platform/message_box.h"
#include "util/password_cipher.h"

#include <QString>

TListDatabases::TListDatabases(TMain_DataModule& dataModule)
    : FDataModule(dataModule), FDBDataset(dataModule.DB_IBQuery)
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
    // The identifier is filled in even when no row is found, so only the empty name and password
    // show absence.
    result.DB_ID = ADB_ID;
    QString stored;
    if (FDataModule.GetDatabase(ADB_ID, result.DB_Name, stored))
        result.DB_Password = DecipherPassword(stored);
    return result;
}

bool TListDatabases::Encipher(const QString& password, QString& stored) const
{
    if (EncipherPassword(password, stored))
        return true;
    ShowMessageBox(QStringLiteral("Ошибка ввода пароля"), PasswordCharsetMessage(),
                   TMsgButtons::Ok, TMsgIcon::Warning);
    return false;
}

int TListDatabases::Insert(const TDatabase& database)
{
    QString stored;
    if (!Encipher(database.DB_Password, stored))
        return -1;
    // The -1 is never bound, since an insert has no DB_ID parameter; the answer is the identifier
    // the procedure returns.
    return FDataModule.UpdateDatabase(TypeActionInsert, -1, database.DB_Name, stored);
}

int TListDatabases::Update(const TDatabase& database)
{
    QString stored;
    if (!Encipher(database.DB_Password, stored))
        return -1;
    return FDataModule.UpdateDatabase(TypeActionUpdate, database.DB_ID, database.DB_Name, stored);
}

int TListDatabases::Delete(int ADB_ID)
{
    return FDataModule.UpdateDatabase(TypeActionDelete, ADB_ID, QString(), QString());
}

bool TListDatabases::Refresh(int ADB_ID) { return FDataModule.RefreshDatabases(ADB_ID); }
