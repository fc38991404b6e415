/*
 * Gives tests their own copies of a prepared pair of database files, and connections to look into
 * them. The pair is made by the script in db/ and cached in the build folder under a hash of the
 * scripts; a TFreshDatabases then copies both files into its temporary folder, so one test's
 * changes do not reach another. A TScopedConnection registers a Qt connection under a unique name
 * and runs each Scalar or Exec in a transaction of its own. Most failures throw, but Exec returns
 * its error as text and RunMakeDatabases reports through the exit code.
 */
#include "tests/support/databases.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace {

// A fingerprint of the scripts and the tool: a cached pair is used only while they are unchanged.
QString ScriptsFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QDir db(SourceDir() + "/db");
    // Sorting by name keeps the hash independent of the directory's order. The name goes in with
    // the contents, so renaming a script also changes the fingerprint.
    for (const QString& name : db.entryList({"make-databases", "*.sql"}, QDir::Files, QDir::Name)) {
        QFile f(db.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(name.toUtf8() + '\0' + f.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// The folder of the pair every TFreshDatabases copies. The pair is made once and
// shared by the test programs of one build (each test case runs in a process of
// its own): it is made in a private folder and renamed into place, so that a
// program running at the same time sees either no pair or a whole one.
QString TemplatePairFolder()
{
    // Worked out once per process. If the lambda throws, the static stays unset and the next call
    // tries again.
    static const QString folder = [] {
        const QString base = QStringLiteral(PELMAR_BINARY_DIR) + "/test-databases";
        const QString cached = base + "/" + ScriptsFingerprint();
        if (QFileInfo::exists(cached + "/Pelmar.FDB") && QFileInfo::exists(cached + "/Pelmar_Data.FDB"))
            return cached;
        QDir().mkpath(base);
        // The process id keeps programs running at the same time apart; a folder left by an
        // earlier process with the same id is removed first.
        const QString work = base + "/making-" + QString::number(QCoreApplication::applicationPid());
        QDir(work).removeRecursively();
        const TToolRun run = RunMakeDatabases(work);
        if (run.ExitCode != 0)
            throw std::runtime_error("db/make-databases failed: " + run.Output.toStdString());
        if (!QDir().rename(work, cached)) // made meanwhile by another program: use that one
            QDir(work).removeRecursively();
        return cached;
    }();
    return folder;
}

// QFile::copy does not overwrite, so an existing target is an error. The permissions are set
// afterwards because the copy takes over those of its source.
void CopyFile(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup);
}

} // namespace

TToolRun RunMakeDatabases(const QString& dir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(SourceDir() + "/db/make-databases", {dir});
    TToolRun run;
    // False after two minutes, and also when the script could not be started; ExitCode then keeps
    // its initial -1.
    if (!p.waitForFinished(120000)) {
        run.Output = "make-databases did not finish: " + p.errorString();
        return run;
    }
    // After a crash the exit code means nothing, so -1 stands for it.
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Output = QString::fromUtf8(p.readAll());
    return run;
}

TFreshDatabases::TFreshDatabases()
{
    const QString pair = TemplatePairFolder();
    // CopyFile does not make folders, so DB has to exist first.
    FDir.MakeDir("DB");
    CopyFile(pair + "/Pelmar.FDB", UserFile());
    CopyFile(pair + "/Pelmar_Data.FDB", ContentFile());
}

QString TFreshDatabases::DataFolder() const { return FDir.Path(); }
QString TFreshDatabases::DbFolder() const { return FDir.FilePath("DB"); }
QString TFreshDatabases::UserFile() const { return DbFolder() + "/Pelmar.FDB"; }
QString TFreshDatabases::ContentFile() const { return DbFolder() + "/Pelmar_Data.FDB"; }

TScopedConnection::TScopedConnection(const QString& file, const QString& user,
                                   const QString& password)
{
    // Qt keeps connections by name, and adding a name again would drop the earlier connection; the
    // counter gives testsupport-0, testsupport-1 and so on.
    static QAtomicInt counter;
    FName = QString("testsupport-%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", FName);
    db.setDatabaseName(file);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!db.open())
        throw std::runtime_error("cannot open " + file.toStdString() + ": " +
                                 db.lastError().text().toStdString());
}

TScopedConnection::~TScopedConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

QSqlDatabase TScopedConnection::Database() const { return QSqlDatabase::database(FName, false); }

QVariant TScopedConnection::Scalar(const QString& sql) const
{
    QSqlDatabase d = Database();
    d.transaction();
    QVariant value;
    QString error;
    {
        QSqlQuery q(d);
        if (q.exec(sql) && q.next())
            value = q.value(0);
        else
            error = q.lastError().text() + " (no row)";
    }
    if (!error.isEmpty()) {
        d.rollback();
        throw std::runtime_error("query failed: " + sql.toStdString() + ": " + error.toStdString());
    }
    d.commit();
    return value;
}

QString TScopedConnection::Exec(const QString& sql) const
{
    QSqlDatabase d = Database();
    d.transaction();
    QString error;
    {
        QSqlQuery q(d);
        // A selectable procedure runs while its rows are fetched.
        bool ok = q.exec(sql);
        // An error can come up at a later row, so all rows are fetched and lastError is read after
        // the loop.
        if (ok && sql.trimmed().startsWith("select", Qt::CaseInsensitive))
            while (q.next()) {
            }
        if (!ok || q.lastError().isValid())
            error = q.lastError().text().isEmpty() ? QStringLiteral("failed") : q.lastError().text();
    }
    if (!error.isEmpty()) {
        d.rollback();
        return error;
    }
    d.commit();
    return {};
}
