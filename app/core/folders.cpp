#include "app/core/folders.h"

#include "platform/special_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether Path is a real folder (not a link to one) of this user that no one else may enter;
// with Close, a folder of the user that others may enter is closed to them first.
bool IsPrivateFolder(const QString& Path, bool Close)
{
    const QByteArray native = QFile::encodeName(Path);
    struct stat info {};
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    if ((info.st_mode & 077) == 0)
        return true;
    return Close && chmod(native.constData(), info.st_mode & 0700) == 0;
}

// The folder the temporary one is made in: the runtime folder when it is the user's own.
QString TempFolderBase()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime, false))
        return runtime;
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(cache))
        return cache;
    return QDir::homePath() + QStringLiteral("/.cache");
}

} // namespace

ETempFolderError::ETempFolderError(const QString& folder)
    : EWorkstationError(
          QStringLiteral("Не удалось создать личную временную папку %1.").arg(QDir::toNativeSeparators(folder)))
{
}

bool IsPortable(const QString& appFolder)
{
    return QFileInfo(appFolder + QStringLiteral("portable")).isFile();
}

QString GetTempFolder()
{
    const QString folder = QDir::cleanPath(TempFolderBase() + QStringLiteral("/pelmar"));
    QDir().mkpath(QFileInfo(folder).path());
    mkdir(QFile::encodeName(folder).constData(), 0700);
    if (!IsPrivateFolder(folder, true))
        throw ETempFolderError(folder);
    return folder + u'/';
}

QString GetSpecialFolderPath(int folder)
{
    QString path;
    if (!SpecialFolderPath(folder, path))
        throw ESpecialFolderError();
    return path;
}
