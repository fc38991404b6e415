/*
 * Works out the folders for settings, common data and temporary files. The first two come from the
 * first non-empty one of a process-wide override, an environment variable and a default. Nothing
 * is cached, so a changed override counts from the next request on.
 */
#include "platform/special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString& UserSettingsOverride()
{
    static QString folder;
    return folder;
}

QString& CommonDataOverride()
{
    static QString folder;
    return folder;
}

QString WithoutTrailingSeparator(QString folder)
{
    folder = QDir::cleanPath(folder);
    // The size test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString FromOverrideOrEnvironment(const QString& overrideFolder, const char* envName, const QString& fallback)
{
    if (!overrideFolder.isEmpty())
        return WithoutTrailingSeparator(overrideFolder);
    const QString env = qEnvironmentVariable(envName);
    if (!env.isEmpty())
        return WithoutTrailingSeparator(env);
    // An empty fallback stays empty, which SpecialFolderPath then reports as a failure.
    return fallback.isEmpty() ? QString() : WithoutTrailingSeparator(fallback);
}

} // namespace

QString UserSettingsFolder()
{
    return FromOverrideOrEnvironment(UserSettingsOverride(), UserSettingsFolderEnv,
                                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString CommonDataFolder()
{
    return FromOverrideOrEnvironment(CommonDataOverride(), CommonDataFolderEnv, QStringLiteral("/var/lib"));
}

void SetUserSettingsFolderOverride(const QString& folder)
{
    UserSettingsOverride() = folder;
}

void SetCommonDataFolderOverride(const QString& folder)
{
    CommonDataOverride() = folder;
}

bool SpecialFolderPath(int folderId, QString& path)
{
    QString folder;
    if (folderId == CSIDL_APPDATA)
        folder = UserSettingsFolder();
    else if (folderId == CSIDL_COMMON_APPDATA)
        folder = CommonDataFolder();
    // An unknown number also ends here with an empty folder; path is written only on success.
    if (folder.isEmpty())
        return false;
    path = folder;
    return true;
}

QString TempFolder()
{
    QString folder = QDir::tempPath();
    // The test avoids a doubled separator when the temporary folder is the root.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
