// The workstation's database access: both connections, start-up checks, every stored read and write.
#pragma once

#include "app/data/data_query.h"
#include "app/data/records.h"

#include <QString>

#include <functional>

// Action codes of UpdateDatabase, UpdateUser and UpdateGroup.
constexpr int TypeActionInsert = 0;
constexpr int TypeActionUpdate = 1;
constexpr int TypeActionDelete = 2;

// Reads raise EDataError when the database fails. Writes follow one protocol:
// a transaction (an error starting it is raised), the statement, the commit; on
// any error a rollback and the database's text under the caption "Error", and
// the write answers -1 or false.
class TMain_DataModule
{
public:
    static inline const QString UserFileName = QStringLiteral("Pelmar.FDB");
    static inline const QString DataFileName = QStringLiteral("Pelmar_Data.FDB");
    static inline const QString UserName = QStringLiteral("FEOAOE");
    static inline const QString Password = QStringLiteral("quillstem");

    TMain_DataModule();
    ~TMain_DataModule(); // runs DataModuleDestroy
    TMain_DataModule(const TMain_DataModule&) = delete;
    TMain_DataModule& operator=(const TMain_DataModule&) = delete;

    // Start-up: checks both files of AppDataFolder/DB and connects to them. On
    // failure shows the message (caption "Ошибка", error icon) and answers false.
    bool Connect(const QString& AppDataFolder);
    // Closes the open queries (DB, Users, Groups, Statements, Interpet, Update,
    // in this order), then disconnects the user database.
    void DataModuleDestroy();
    // Reports each component as DataModuleDestroy closes it (for tests).
    std::function<void(const QString& name)> OnDestroyStep;

    bool IsUserConnected() const;
    bool IsDataConnected() const;
    // Names of the Qt connections (for components that build their own queries).
    const QString& UserConnectionName() const { return FUserConnection; }
    const QString& DataConnectionName() const { return FDataConnection; }
    const QString& UpdateConnectionName() const { return FUpdateConnection; }

    // Collections (DB_IBQuery).
    bool RefreshDatabases(int ADB_ID);
    void GetCurrentDatabase(int& ADB_ID, QString& ADB_Name, QString& ADB_Password);
    bool GetDatabase(int ADB_ID, QString& ADB_Name, QString& ADB_Password);
    // ADB_Password already enciphered. The new, or the given, DB_ID; -1 on failure.
    int UpdateDatabase(int TypeAction, int ADB_ID, const QString& ADB_Name,
                       const QString& ADB_Password);

    // Testees (Users_IBQuery).
    bool RefreshUsers(int ADB_ID, int AUser_ID);
    void GetCurrentUser(TUser& user);
    bool GetUser(TUser& user);
    int UpdateUser(int TypeAction, const TUser& user);
    // Moves the testee to collection ADB_ID; whether it was stored.
    bool UpdateUserDB(const TUser& user, int ADB_ID);
    // Store a finished test; false (after the "Error" message) when it was not
    // stored, so that the caller can keep the answers and offer to try again.
    bool UpdateTestData(const TUser& user);
    bool UpdatePelmarTestData(const TUser& user);

    // Groups (Groups_IBQuery).
    bool RefreshGroup(int AGroup_ID);
    void GetCurrentGroup(TGroup& group);
    bool GetGroup(TGroup& group);
    int UpdateGroup(int TypeAction, const TGroup& group);

    // Content and settings.
    QString GetCategoryIntepretation(int ID_Category);
    QString GetXMLTemplates(const QString& Key);
    bool GetParam(const QString& ParamName, QString& Value);
    bool SetParam(const QString& ParamName, const QString& Value);

private:
    const QString FUserConnection;
    const QString FDataConnection;
    const QString FUpdateConnection; // the user database again, for the writes' transaction

public:
    // Transactions. Update_IBTransaction runs on its own connection to the user
    // database, so that its commit and rollback never touch the read cursors.
    TDataTransaction User_IBTransaction;
    TDataTransaction Update_IBTransaction;
    TDataTransaction Users_IBTransaction;
    TDataTransaction Groups_IBTransaction;
    TDataTransaction Data_IBTransaction;
    TDataTransaction Statements_IBTransaction;
    TDataTransaction Interpret_IBTransaction;
    TDataTransaction Sentences_IBTransaction;
    TDataTransaction XMLTemplates_IBTransaction;

    // Queries. The content readers drive these directly: statements come in
    // NUMSTATEMENT order and sentences in BLOCK, NUMSENT order of the run chosen
    // by the parameter IsTraining (a small integer, 1 for the practice run).
    TDataQuery DB_IBQuery;
    TDataQuery Users_IBQuery;
    TDataQuery Groups_IBQuery;
    TDataQuery Update_IBQuery;
    TDataQuery Query_IBQuery;
    TDataQuery Statements_IBQuery;
    TDataQuery Interpet_IBQuery;
    TDataQuery Sentences_IBQuery;
    TDataQuery XMLTemplates_IBQuery;

private:
    bool IsLocalDrive(const QString& fileName) const;
    bool OpenConnection(const QString& connection, const QString& fileName);
    // The write protocol around one statement: transaction, bind, run, commit;
    // on failure rollback and the "Error" message. read opens the statement and
    // reads the new identifier from that column; false on failure.
    bool RunWrite(const QString& sql, const std::function<void(TDataQuery&)>& bind,
                  const QString& resultField = {}, int* result = nullptr);
    bool FDestroyed = false;
};

// The one data module of the program (null before InitDataModule and after FreeDataModule).
extern TMain_DataModule* Main_DataModule;

// Creates Main_DataModule and connects it to the databases in AppDataFolder/DB;
// false after the failure's message. The module exists in either case.
bool InitDataModule(const QString& AppDataFolder);
// Frees Main_DataModule (closing its queries and the user database) and clears it.
void FreeDataModule();
