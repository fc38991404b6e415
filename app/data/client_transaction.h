// A transaction started through the database client library on a connection's own database
// handle, with the transaction parameters the Qt driver cannot give, and the statements run in it.
#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// The rows of a statement: its columns and their values (a NULL as a null QVariant).
struct TClientRows
{
    QSqlRecord Fields;
    std::vector<std::vector<QVariant>> Rows;
};

// The statement with each ":NAME" made a "?" (as UTF-8), and the names in the order of the marks.
std::pair<QByteArray, QStringList> PositionalStatement(const QString& sql);

// Started by its constructor, ended by Commit or Rollback (or rolled back when it is freed still
// running). Params are the transaction's options: "read_committed", "rec_version",
// "no_rec_version", "concurrency", "consistency", "wait", "nowait", "read", "write". Failures
// throw EDataError with the database's text.
class TClientTransaction
{
public:
    // Starts on db, an open QIBASE connection.
    TClientTransaction(const QSqlDatabase& db, const QStringList& params);
    ~TClientTransaction();
    TClientTransaction(const TClientTransaction&) = delete;
    TClientTransaction& operator=(const TClientTransaction&) = delete;

    void Commit();
    void Rollback();

    // Runs a statement with named parameters (":NAME"; a name used twice takes its value twice).
    // Parameters take integers, text, dates, floating numbers and NULLs; with fetch the answer
    // holds every row (integer, text, date and floating columns).
    TClientRows Execute(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params, bool fetch);

private:
    unsigned int FDatabase = 0;
    unsigned int FTransaction = 0;
};
