#include "platform/special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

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

QString WithoutTrailingSeparator(QString AFolder)
{
    AFolder = QDir::cleanPath(AFolder);
    while (AFolder.size() > 1 && AFolder.endsWith(QLatin1Char('/')))
        AFolder.chop(1);
    return AFolder;
}

QString FromOverrideOrEnvironment(const QString& AOverride, const char* AEnvName, const QString& ADefault)
{
    if (!AOverride.isEmpty())
        return WithoutTrailingSeparator(AOverride);
    const QString env = qEnvironmentVariable(AEnvName);
    if (!env.isEmpty())
        return WithoutTrailingSeparator(env);
    return ADefault.isEmpty() ? QString() : WithoutTrailingSeparator(ADefault);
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

void SetUserSettingsFolderOverride(const QString& AFolder)
{
    UserSettingsOverride() = AFolder;
}

void SetCommonDataFolderOverride(const QString& AFolder)
{
    CommonDataOverride() = AFolder;
}

bool SpecialFolderPath(int AFolder, QString& APath)
{
    QString folder;
    if (AFolder == CSIDL_APPDATA)
        folder = UserSettingsFolder();
    else if (AFolder == CSIDL_COMMON_APPDATA)
        folder = CommonDataFolder();
    if (folder.isEmpty())
        return false;
    APath = folder;
    return true;
}

QString TempFolder()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace platform
