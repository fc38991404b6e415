// Temporary folders for tests: each test gets its own, removed afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// A fresh folder under the system temporary folder, removed on destruction.
class TempDir
{
public:
    TempDir();
    QString path() const;                       // without a trailing separator
    QString filePath(const QString& name) const; // path + "/" + name
    // Writes bytes to a file below the folder (creating sub-folders); returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // Creates a sub-folder; returns its path.
    QString makeDir(const QString& name) const;

private:
    QTemporaryDir FDir;
};

// The project's source folder (for db/ and assets/).
QString sourceDir();

// GoogleTest fixture with one temporary folder per test.
class TempDirTest : public ::testing::Test
{
protected:
    TempDir tmp;
};

} // namespace testsupport
