/*
 * Excludes a second holder by taking an flock on a file named after the lock. Acquire works out
 * the path, opens the file and keeps the descriptor in FHandle; Release, also run by the
 * destructor, unlocks and closes it. Programs must resolve the same folder to exclude each other.
 */
#include "platform/instance_lock.h"

#include "platform/special_folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString& LockFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

TInstanceLock::~TInstanceLock()
{
    Release();
}

bool TInstanceLock::Acquire(const QString& name)
{
    if (IsHeld())
        return true;
    const QString fileName = LockFileName(name);
    FFileName = fileName;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QByteArray path = QFile::encodeName(fileName);
    int handle;
    // O_CLOEXEC keeps the descriptor out of programs started later, which could otherwise hold the
    // lock after this one exits. A call interrupted by a signal is repeated.
    do
        handle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    while (handle < 0 && errno == EINTR);
    if (handle < 0)
        return false;
    int rc;
    do
        rc = ::flock(handle, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(handle);
        return false;
    }
    FHandle = handle;
    return true;
}

void TInstanceLock::Release()
{
    if (FHandle < 0)
        return;
    ::flock(FHandle, LOCK_UN);
    ::close(FHandle);
    // The file stays on disk: if it were removed, one process could lock the old file while
    // another locks a new one at the same path.
    FHandle = -1;
}

QString TInstanceLock::LockFileName(const QString& lockName)
{
    QString name = lockName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_") + name;
    return LockFolder() + QLatin1Char('/') + name + QStringLiteral(".lock");
}

QString TInstanceLock::LockFolder()
{
    if (!LockFolderOverride().isEmpty())
        return QDir::cleanPath(LockFolderOverride());
    const QString env = qEnvironmentVariable(LockFolderEnv);
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir::cleanPath(runtime);
    return QDir::cleanPath(TempFolder());
}

void TInstanceLock::SetLockFolderOverride(const QString& folder)
{
    LockFolderOverride() = folder;
}
