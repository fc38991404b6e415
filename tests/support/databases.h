// Test fixtures over fresh database files made by db/make-databases.
#pragma once

#include "tests/support/temp_dir.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace testsupport {

// Output and exit code of one run of db/make-databases.
struct ToolRun
{
    int ExitCode = -1;
    QString Output; // standard output and error together
};

// Runs db/make-databases with DIR as its argument.
ToolRun runMakeDatabases(const QString& dir);

// A fresh pair of database files in the "DB" subfolder of a temporary data
// folder. The pair is made by db/make-databases once per build (again whenever
// db/ changes) and copied for each instance, which keeps tests fast.
class FreshDatabases
{
public:
    FreshDatabases();

    QString dataFolder() const;  // the data folder, without a trailing separator
    QString dbFolder() const;    // dataFolder() + "/DB"
    QString userFile() const;    // .../DB/Pelmar.FDB
    QString contentFile() const; // .../DB/Pelmar_Data.FDB
    const TempDir& folder() const { return FDir; }

private:
    TempDir FDir;
};

// A direct connection to a database file, removed again on destruction. The
// workstation's own user name and password by default.
class ScopedConnection
{
public:
    explicit ScopedConnection(const QString& file, const QString& user = "FEOAOE",
                              const QString& password = "quillstem");
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    QSqlDatabase db() const;
    // The first column of the first row of a query; throws when it fails.
    QVariant scalar(const QString& sql) const;
    // Runs a statement in its own transaction; returns the error text, empty on success.
    QString exec(const QString& sql) const;

private:
    QString FName;
};

// GoogleTest fixture with a fresh pair of databases per test.
class FreshDatabasesTest : public ::testing::Test
{
protected:
    FreshDatabases dbs;
};

} // namespace testsupport
