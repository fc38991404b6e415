#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <stdexcept>

namespace testsupport {

TempDir::TempDir() : FDir(QDir::tempPath() + "/pelmar-test-XXXXXX")
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::path() const { return FDir.path(); }

QString TempDir::filePath(const QString& name) const { return FDir.filePath(name); }

QString TempDir::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString file = filePath(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + file.toStdString());
    return file;
}

QString TempDir::makeDir(const QString& name) const
{
    const QString dir = filePath(name);
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create test folder " + dir.toStdString());
    return dir;
}

QString sourceDir() { return QStringLiteral(PELMAR_SOURCE_DIR); }

} // namespace testsupport
