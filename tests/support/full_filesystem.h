// A real full disk for tests: a small file system of its own mounted on a temporary folder and filled until the system refuses more data.
#pragma once

#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// A memory file system (tmpfs) of SizeKb kilobytes mounted on a temporary folder, with Folders
// made on it, then filled with one file until a write is refused for want of space: files can
// still be created there, and every write into them fails as on a full disk. Mounting needs the
// right to (root); Problem() says why it is missing. Unmounted on destruction.
class TFullFilesystem
{
public:
    explicit TFullFilesystem(const QStringList& Folders = {}, int SizeKb = 128);
    ~TFullFilesystem();
    TFullFilesystem(const TFullFilesystem&) = delete;
    TFullFilesystem& operator=(const TFullFilesystem&) = delete;

    // Empty when the file system is mounted and full; otherwise why it is not there.
    QString Problem() const { return FProblem; }
    // The mount point, without a trailing separator.
    QString Path() const { return FMountPoint.Path(); }
    QString FilePath(const QString& name) const { return FMountPoint.FilePath(name); }
    // Writes a file of Bytes (at most a page) into a page given back for it: the disk is full again
    // afterwards. Answers its path.
    QString KeepFile(const QString& Name, const QByteArray& Bytes);
    // Gives back Bytes of the filling (whole pages of the file system): a write of more than that
    // is refused part of the way.
    void Free(qint64 Bytes);
    // Every file below the mount point except the filling, as paths relative to it.
    QStringList Files() const;

private:
    TTempDir FMountPoint;
    bool FMounted = false;
    QString FProblem;
};

// Environment variables set for one scope; each is given back its former value (or unset) on
// destruction.
class TScopedEnvironment
{
public:
    TScopedEnvironment() = default;
    ~TScopedEnvironment();
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

    void Set(const char* Name, const QString& Value);
    void Unset(const char* Name);

private:
    void Save(const char* Name);

    // Name and former value (null: it was not set), in the order they were first changed.
    std::vector<std::pair<QByteArray, QByteArray>> FFormer;
};
