// Temporary folders for tests: each test gets its own, removed afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh folder under the system temporary folder, removed on destruction.
class TTempDir
{
public:
    TTempDir();
    QString Path() const;                       // without a trailing separator
    QString FilePath(const QString& name) const; // Path() + "/" + name
    // Writes bytes to a file below the folder (creating sub-folders); returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    // Creates a sub-folder; returns its path.
    QString MakeDir(const QString& name) const;

private:
    QTemporaryDir FDir;
};

// The project's source folder (for db/ and assets/).
QString SourceDir();

// GoogleTest fixture with one temporary folder per test.
class TTempDirTest : public ::testing::Test
{
protected:
    TTempDir tmp;
};
