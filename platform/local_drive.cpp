/*
 * Tells whether a path lies on a local file system, as opposed to a network or optical one.
 * IsLocalDrive asks the installed probe if there is one, else the system: the path is reduced to
 * its nearest existing ancestor, whose statfs number and mount type name are then checked against
 * two lists.
 */
#include "platform/local_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/vfs.h>

#include <utility>

namespace {

TLocalDriveProbe& Probe()
{
    static TLocalDriveProbe probe;
    return probe;
}

// statfs magic numbers of network and optical file systems.
constexpr unsigned long NonLocalMagics[] = {
    0x6969,     // nfs
    0x517B,     // smb
    0xFF534D42, // cifs
    0xFE534D42, // smb2
    0x564C,     // ncp
    0x73757245, // coda
    0x5346414F, // afs
    0x6B414653, // kafs
    0x01021997, // 9p (v9fs)
    0x00C36400, // ceph
    0x47504653, // gpfs
    0x0BD00BD0, // lustre
    0x013111A8, // ibrix
    0x9660,     // iso9660
    0x15013346, // udf
};

// Mount-table type names (and their prefixes, ending in a dot or an asterisk) of
// network and optical file systems.
const char* const NonLocalTypes[] = {
    "nfs*", "cifs", "smb*", "ncp*", "coda", "afs", "9p", "ceph", "glusterfs",
    "fuse.glusterfs", "fuse.sshfs", "sshfs", "fuse.davfs", "davfs", "fuse.rclone", "fuse.s3fs",
    "fuse.ceph*", "lustre", "gpfs", "ocfs2", "gfs2", "iso9660", "udf",
};

bool TypeMatches(const QByteArray& type, const char* patternText)
{
    const QByteArray pattern(patternText);
    if (pattern.endsWith('*'))
        return type.startsWith(pattern.left(pattern.size() - 1));
    return type == pattern;
}

QString NearestExistingPath(const QString& filePath)
{
    QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(filePath)));
    QString path = info.absoluteFilePath();
    // Lets a file that is yet to be created be judged by its folder: "/data/new/a.txt" becomes
    // "/data" when "new" does not exist. The root is its own parent, which ends the climb.
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return QString();
        path = parent;
    }
    return path;
}

} // namespace

bool IsLocalFileSystem(unsigned long magic, const QByteArray& typeName)
{
    for (unsigned long nonLocal : NonLocalMagics)
        if (magic == nonLocal)
            return false;
    // The name is needed besides the number because FUSE file systems share one number, so
    // "fuse.sshfs" shows in the name alone. An unknown number with an empty name counts as local.
    const QByteArray type = typeName.toLower();
    for (const char* pattern : NonLocalTypes)
        if (TypeMatches(type, pattern))
            return false;
    return true;
}

bool IsLocalDriveOnSystem(const QString& filePath)
{
    if (filePath.isEmpty())
        return false;
    const QString path = NearestExistingPath(filePath);
    if (path.isEmpty())
        return false;
    struct statfs fs {};
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    const QStorageInfo storage(path);
    const QByteArray type = storage.isValid() ? storage.fileSystemType() : QByteArray();
    // Where f_type is a signed 32-bit field, widening turns 0xFF534D42 into 0xFFFFFFFFFF534D42;
    // the mask brings it back to the listed value.
    return IsLocalFileSystem(static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul, type);
}

bool IsLocalDrive(const QString& path)
{
    if (Probe())
        return Probe()(path);
    return IsLocalDriveOnSystem(path);
}

void SetLocalDriveProbe(TLocalDriveProbe probe)
{
    // An empty probe brings the system's own answer back.
    Probe() = std::move(probe);
}
