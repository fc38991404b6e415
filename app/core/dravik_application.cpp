#include "app/core/dravik_application.h"

#include "platform/special_folders.h"

#include <QCoreApplication>
#include <QDir>

TDravikApplication* DravikApplication = nullptr;

namespace {

QString WithTrailingSeparator(QString folder)
{
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// Creates a folder when it does not exist, together with any missing folder above it
// (a fresh account may have no per-user settings folder yet); a failure shows later,
// if at all, when the file is written.
void EnsureFolder(const QString& folder)
{
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
}

} // namespace

TDravikApplication::TDravikApplication(const QString& appFolder)
{
    FFolders.AppFolder = WithTrailingSeparator(
        appFolder.isEmpty() ? QCoreApplication::applicationDirPath() : appFolder);
    FFolders.AppDataFolder =
        IsPortable(FFolders.AppFolder)
            ? FFolders.AppFolder
            : GetSpecialFolderPath(CSIDL_COMMON_APPDATA) + "/Dravik/Pelmar";
    const QString iniFileName = IniFileName();
    FSettings = std::make_unique<TAppSettings>(iniFileName);
    FSecurity = std::make_unique<TAppSecurity>();
}

TDravikApplication::~TDravikApplication()
{
    FSettings.reset();
    FSecurity.reset();
}

QString TDravikApplication::IniFileName() const
{
    if (IsPortable(FFolders.AppFolder))
        return FFolders.AppFolder + IniName;
    QString folder = WithTrailingSeparator(GetSpecialFolderPath(CSIDL_APPDATA)) + "Dravik/";
    EnsureFolder(folder);
    folder += "Pelmar/";
    EnsureFolder(folder);
    return folder + IniName;
}
