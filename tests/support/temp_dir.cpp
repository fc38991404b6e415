/*
 * Gives tests a uniquely named folder that its QTemporaryDir member deletes on destruction.
 * Failures to create or write are thrown as exceptions, so a test needs no checks of its own.
 */
#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <stdexcept>

TTempDir::TTempDir() : FDir(QDir::tempPath() + "/pelmar-test-XXXXXX")
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TTempDir::Path() const { return FDir.path(); }

QString TTempDir::FilePath(const QString& name) const { return FDir.filePath(name); }

QString TTempDir::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString file = FilePath(name);
    // For "a/b/c.txt" this makes a/b first, since opening a file for writing does not create
    // folders.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + file.toStdString());
    return file;
}

QString TTempDir::MakeDir(const QString& name) const
{
    const QString dir = FilePath(name);
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create test folder " + dir.toStdString());
    return dir;
}

QString SourceDir() { return QStringLiteral(PELMAR_SOURCE_DIR); }
