// Database connections, transactions and queries over QIBASE, with whole fetched result sets.
#pragma once

#include "app/core/workstation_error.h"
#include "app/data/client_transaction.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// A database error: the database engine's own text, or the workstation's when the engine gave
// none (no connection, a statement the workstation cannot run).
class EDataError : public EWorkstationError
{
public:
    using EWorkstationError::EWorkstationError;
};

// The texts of failures that statements run through the driver and through the client library
// both meet (%1: the parameter's name).
inline const QString NotConnectedText = QStringLiteral("Нет соединения с базой данных.");
inline const QString NoParamValueText = QStringLiteral("Параметру %1 не задано значение.");

// A transaction of one connection, started with its parameters ("read_committed",
// "rec_version", "nowait" and the like) through the database client library on the
// connection's own handle: the Qt driver has no transaction options and refuses a SET
// TRANSACTION statement. Queries given the transaction run in it while it is started; reads
// outside it run in a short transaction of their own that ends when their rows have been
// fetched, so each read sees everything committed before it.
class TDataTransaction
{
public:
    TDataTransaction(QString name, QString connectionName, QStringList params);
    ~TDataTransaction();

    const QString& Name() const { return FName; }
    const QStringList& Params() const { return FParams; }
    bool InTransaction() const { return FClient != nullptr; }
    // Throw EDataError when the database refuses.
    void StartTransaction();
    void Commit();
    void Rollback();
    // The started transaction's statements: their rows when fetch (see TClientTransaction).
    TClientRows Execute(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params, bool fetch);

private:
    QString FName;
    QString FConnectionName;
    QStringList FParams;
    std::unique_ptr<TClientTransaction> FClient;
};

// A query on one connection. Open runs the statement and fetches every row;
// the cursor then walks them: First/Next/Prior/Last, Eof after a Next past the
// last row, Bof after a Prior before the first (as well as after First).
class TDataQuery
{
public:
    TDataQuery(QString name, QString connectionName, QString sql = {});

    const QString& Name() const { return FName; }
    const QString& SQL() const { return FSQL; }
    // The transaction the query runs in while it is started (nullptr: none).
    void SetTransaction(TDataTransaction* transaction) { FTransaction = transaction; }
    // A new text closes the query and clears the parameters.
    void SetSQL(const QString& sql);

    // Named parameters (":NAME" in the text), bound at Open or ExecSQL. A null
    // QVariant of a type binds a typed NULL.
    void ClearParams();
    void SetParam(const QString& name, const QVariant& value);

    bool Active() const { return FActive; }
    // Throw EDataError with the database's text on failure (the query stays closed).
    void Open();
    void ExecSQL();
    void Close();

    int RecordCount() const { return static_cast<int>(FRows.size()); }
    int RecNo() const { return FIndex + 1; } // 1-based, 0 without rows
    bool IsEmpty() const { return FRows.empty(); }
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    void First();
    void Next();
    void Prior();
    void Last();
    // Makes the first row whose field equals value current; false (cursor kept) when none.
    bool Locate(const QString& field, const QVariant& value);

    // The current row's field (names without regard to case); an invalid
    // QVariant when the field is unknown or there is no current row. A NULL
    // comes back as a null QVariant.
    QVariant FieldByName(const QString& field) const;
    bool FieldIsNull(const QString& field) const { return FieldByName(field).isNull(); }
    QSqlRecord Fields() const { return FFields; }

private:
    void Run(bool fetch);
    // Takes the fetched rows and their columns.
    void Keep(const QSqlRecord& fields, std::vector<std::vector<QVariant>> rows);

    QString FName;
    QString FConnectionName;
    QString FSQL;
    TDataTransaction* FTransaction = nullptr;
    std::vector<std::pair<QString, QVariant>> FParams;
    QSqlRecord FFields;
    // Column of a field name: upper-case names first, then the record's own lookup.
    int FieldIndex(const QString& field) const;

    QHash<QString, int> FFieldIndex; // upper-case field name -> column
    std::vector<std::vector<QVariant>> FRows;
    int FIndex = -1;
    bool FActive = false;
    bool FEof = true;
    bool FBof = true;
};
