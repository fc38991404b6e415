// A zip package read whole into memory and written back: the container of OpenDocument files.
#pragma once

#include "app/core/workstation_error.h"

#include <QByteArray>
#include <QString>

#include <vector>

// A package that cannot be read or written; the text names the file and the cause.
class EPackageError : public EWorkstationError
{
public:
    using EWorkstationError::EWorkstationError;
};

struct TPackageEntry
{
    QString Name;
    QByteArray Data;
};

class TZipPackage
{
public:
    // Reads every entry of the package file, in the package's order.
    static TZipPackage Read(const QString& fileName);

    const std::vector<TPackageEntry>& Entries() const { return FEntries; }
    // The entry's data; raises EPackageError when there is none.
    const QByteArray& Entry(const QString& name) const;
    bool HasEntry(const QString& name) const;
    // Replaces an entry's data, or adds the entry at the end.
    void SetEntry(const QString& name, const QByteArray& data);

    // Writes the package to fileName (replacing it): the entry "mimetype", when there is one,
    // first and uncompressed, as OpenDocument requires; the others compressed.
    void Write(const QString& fileName) const;

private:
    std::vector<TPackageEntry> FEntries;
};
