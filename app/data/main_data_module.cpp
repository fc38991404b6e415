/*
 * Builds the program's single database module, checks and opens its files, and takes everything
 * down in a fixed order. The constructor only registers three Qt connections; Connect() gives them
 * their file and opens them, and until then queries fail as not connected. Two of the connections
 * lead to the user file, one for reading and one for writes. InitDataModule() and FreeDataModule()
 * control the lifetime of the global pointer.
 */
#include "app/data/main_data_module.h"

#include "app/core/workstation_error.h"
#include "platform/local_drive.h"
#include "platform/message_box.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

TMain_DataModule* Main_DataModule = nullptr;

namespace {

const QStringList TransactionParams = {"read_committed", "rec_version", "nowait"};
// Built from TransactionParams, so it must stay below it: objects in one source file are
// initialised from top to bottom.
const QStringList ReadOnlyTransactionParams = TransactionParams + QStringList{"read"};

// Qt keeps connections in a program-wide table by name, and adding a name again replaces the old
// connection. The counter keeps modules apart: the first gets #0, #1 and #2, the second starts at
// #3.
QString UniqueSuffix()
{
    static QAtomicInt counter;
    return QString("#%1").arg(counter.fetchAndAddRelaxed(1));
}

void ShowStartupError(const QString& text)
{
    ShowMessageBox(ErrorCaption, text, TMsgButtons::Ok, TMsgIcon::Error);
}

} // namespace

// Members are initialised in the order of the class declaration, not of this list. The three
// connection names are declared before the transactions and queries that copy them, and that order
// has to be kept.
TMain_DataModule::TMain_DataModule()
    : FUserConnection("User_IBDatabase" + UniqueSuffix()),
      FDataConnection("Data_IBDatabase" + UniqueSuffix()),
      FUpdateConnection("Update_IBDatabase" + UniqueSuffix()),
      User_IBTransaction("User_IBTransaction", FUserConnection, TransactionParams),
      Update_IBTransaction("Update_IBTransaction", FUpdateConnection, TransactionParams),
      Users_IBTransaction("Users_IBTransaction", FUserConnection, TransactionParams),
      Groups_IBTransaction("Groups_IBTransaction", FUserConnection, TransactionParams),
      Data_IBTransaction("Data_IBTransaction", FDataConnection, TransactionParams),
      Statements_IBTransaction("Statements_IBTransaction", FDataConnection, TransactionParams),
      Interpret_IBTransaction("Interpret_IBTransaction", FDataConnection, TransactionParams),
      Sentences_IBTransaction("Sentences_IBTransaction", FDataConnection, TransactionParams),
      XMLTemplates_IBTransaction("XMLTemplates_IBTransaction", FDataConnection,
                                 ReadOnlyTransactionParams),
      DB_IBQuery("DB_IBQuery", FUserConnection, "select * from DATABASES"),
      Users_IBQuery("Users_IBQuery", FUserConnection),
      Groups_IBQuery("Groups_IBQuery", FUserConnection, "select * from GROUPS"),
      Update_IBQuery("Update_IBQuery", FUpdateConnection),
      Query_IBQuery("Query_IBQuery", FUserConnection),
      Statements_IBQuery("Statements_IBQuery", FDataConnection,
                         "select * from STATEMENTS order by NUMSTATEMENT"),
      Interpet_IBQuery("Interpet_IBQuery", FDataConnection, "select * from INTERPRETATIONS"),
      Sentences_IBQuery("Sentences_IBQuery", FDataConnection,
                        "select * from SENTENCES\n"
                        "where IsTraining = :IsTraining order by BLOCK, NUMSENT"),
      XMLTemplates_IBQuery("XMLTemplates_IBQuery", FDataConnection, "select * from XML_TEMPLATES")
{
    for (const QString& name : {FUserConnection, FDataConnection, FUpdateConnection})
        QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    // Only this query is tied to a transaction here. The pointer stays valid because both are
    // members of the same object, which cannot be copied.
    Update_IBQuery.SetTransaction(&Update_IBTransaction);
}

// Connections are removed only after the queries have closed. The handle in the close() line is a
// temporary that is gone by the next statement, since Qt expects no handle to be in use when a
// connection is removed.
TMain_DataModule::~TMain_DataModule()
{
    DataModuleDestroy();
    for (const QString& name : {FUserConnection, FDataConnection, FUpdateConnection}) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

void TMain_DataModule::DataModuleDestroy()
{
    // An explicit call may come before the destructor's own; the flag keeps the steps from running
    // and being reported twice.
    if (FDestroyed)
        return;
    FDestroyed = true;
    for (TDataQuery* query : {&DB_IBQuery, &Users_IBQuery, &Groups_IBQuery, &Statements_IBQuery,
                              &Interpet_IBQuery, &Update_IBQuery})
        if (query->Active()) {
            query->Close();
            if (OnDestroyStep)
                OnDestroyStep(query->Name());
        }
    // Only the reading connection to the user file closes here; the other two stay open until the
    // destructor.
    QSqlDatabase::database(FUserConnection, false).close();
    if (OnDestroyStep)
        OnDestroyStep(QStringLiteral("User_IBDatabase"));
}

bool TMain_DataModule::IsLocalDrive(const QString& fileName) const
{
    // The leading :: selects the free function. Without it the member would find its own name and
    // call itself without end.
    return ::IsLocalDrive(fileName);
}

bool TMain_DataModule::OpenConnection(const QString& connection, const QString& fileName)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    // Settings take effect when a connection opens, so an open one is closed first. This also lets
    // Connect() run again with another folder. The QSqlDatabase object is a shared handle, so the
    // changes reach the registered connection.
    db.close();
    db.setDatabaseName(fileName);
    db.setUserName(UserName);
    db.setPassword(Password);
    // Asks the client library to exchange text with the server as UTF-8.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    return db.open();
}

bool TMain_DataModule::Connect(const QString& AppDataFolder)
{
    const QString dbFolder = QDir(AppDataFolder).absolutePath() + "/DB/";
    const QString userFile = QDir::toNativeSeparators(dbFolder + UserFileName);
    const QString dataFile = QDir::toNativeSeparators(dbFolder + DataFileName);

    // The files are checked before anything is opened, so a missing one is named in its own
    // message instead of appearing as a failure to open.
    for (const QString& file : {userFile, dataFile})
        if (!QFileInfo(file).isFile()) {
            ShowStartupError("Не могу открыть базу данных! Не найден файл " + file + "!");
            return false;
        }
    // One check covers both files, because both paths are built on the same dbFolder.
    if (!IsLocalDrive(userFile)) {
        ShowStartupError(QStringLiteral(
            "База данных находится не на локальном диске! Работа программы невозможна!"));
        return false;
    }
    // The writes get a connection of their own to the user file.
    if (!OpenConnection(FUserConnection, userFile) || !OpenConnection(FUpdateConnection, userFile)) {
        ShowStartupError("Невозможно открыть файл базы данных " + userFile + "!");
        return false;
    }
    if (!OpenConnection(FDataConnection, dataFile)) {
        ShowStartupError("Невозможно открыть файл базы данных " + dataFile + "!");
        return false;
    }
    return true;
}

bool TMain_DataModule::IsUserConnected() const
{
    return QSqlDatabase::database(FUserConnection, false).isOpen();
}

bool TMain_DataModule::IsDataConnected() const
{
    return QSqlDatabase::database(FDataConnection, false).isOpen();
}

bool InitDataModule(const QString& AppDataFolder)
{
    // A second call keeps the existing module, with its queries and callbacks, and only connects
    // again.
    if (!Main_DataModule)
        Main_DataModule = new TMain_DataModule();
    return Main_DataModule->Connect(AppDataFolder);
}

void FreeDataModule()
{
    // Deleting a null pointer does nothing, so this may be called without a preceding
    // InitDataModule().
    delete Main_DataModule;
    Main_DataModule = nullptr;
}
