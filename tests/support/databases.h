// Test fixtures over fresh database files made by db/make-databases.
#pragma once

#include "tests/support/temp_dir.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Output and exit code of one run of db/make-databases.
struct TToolRun
{
    int ExitCode = -1;
    QString Output; // standard output and error together
};

// Runs db/make-databases with DIR as its argument.
TToolRun RunMakeDatabases(const QString& dir);

// A fresh pair of database files in the "DB" subfolder of a temporary data
// folder. The pair is made by db/make-databases once per build (again whenever
// db/ changes) and copied for each instance, which keeps tests fast.
class TFreshDatabases
{
public:
    TFreshDatabases();

    QString DataFolder() const;  // the data folder, without a trailing separator
    QString DbFolder() const;    // DataFolder() + "/DB"
    QString UserFile() const;    // .../DB/Pelmar.FDB
    QString ContentFile() const; // .../DB/Pelmar_Data.FDB
    const TTempDir& Folder() const { return FDir; }

private:
    TTempDir FDir;
};

// A direct connection to a database file, removed again on destruction. The
// workstation's own user name and password by default.
class TScopedConnection
{
public:
    explicit TScopedConnection(const QString& file, const QString& user = "FEOAOE",
                              const QString& password = "quillstem");
    ~TScopedConnection();
    TScopedConnection(const TScopedConnection&) = delete;
    TScopedConnection& operator=(const TScopedConnection&) = delete;

    QSqlDatabase Database() const;
    // The first column of the first row of a query; throws when it fails.
    QVariant Scalar(const QString& sql) const;
    // Runs a statement in its own transaction; returns the error text, empty on success.
    QString Exec(const QString& sql) const;

private:
    QString FName;
};

// GoogleTest fixture with a fresh pair of databases per test.
class TFreshDatabasesTest : public ::testing::Test
{
protected:
    TFreshDatabases dbs;
};
