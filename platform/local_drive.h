// Local-drive check: whether a path lies on a fixed or removable disk of this machine.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// True when the path (or, for a path that does not exist, its nearest existing folder)
// lies on a local file system; false for network and optical file systems and when
// the file system cannot be asked. Goes through the probe set by SetLocalDriveProbe.
bool IsLocalDrive(const QString& path);

// Replaces the check for tests; an empty function restores the real one.
using TLocalDriveProbe = std::function<bool(const QString& path)>;
void SetLocalDriveProbe(TLocalDriveProbe probe);

// The real check, without the probe.
bool IsLocalDriveOnSystem(const QString& path);

// The classification behind the real check: a file system given by its statfs magic
// number and its mount-table type name ("nfs4", "cifs", "fuse.sshfs", ...) is local
// unless either names a network or optical file system.
bool IsLocalFileSystem(unsigned long magic, const QByteArray& typeName);
