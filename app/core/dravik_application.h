// The workstation's application object: its folders, the settings-file path, settings and password.
#pragma once

#include "app/core/app_security.h"
#include "app/core/app_settings.h"
#include "app/core/folders.h"

#include <QString>

#include <memory>

// Folders:
// - AppFolder: the program file's folder, with a trailing separator.
// - AppDataFolder: in portable mode the program folder (trailing separator);
//   otherwise the common data folder + "/Dravik/Pelmar" (no trailing separator,
//   never created). The databases lie in its "DB" subfolder.
// - IniFileName: in portable mode AppFolder + "pelmar.ini"; otherwise the
//   per-user settings folder + "/Dravik/Pelmar/pelmar.ini", the two folders
//   created when missing (failures are not reported) on every read.
class TDravikApplication
{
public:
    static inline const QString IniName = QStringLiteral("pelmar.ini");

    // appFolder empty: the folder of the running program. Raises
    // ESpecialFolderError when a special folder is needed and not available.
    explicit TDravikApplication(const QString& appFolder = {});
    ~TDravikApplication();
    TDravikApplication(const TDravikApplication&) = delete;
    TDravikApplication& operator=(const TDravikApplication&) = delete;

    const QString& AppFolder() const { return FFolders.AppFolder; }
    const QString& AppDataFolder() const { return FFolders.AppDataFolder; }
    QString IniFileName() const;

    TAppSettings& Settings() { return *FSettings; }
    TAppSecurity& Security() { return *FSecurity; }

    // Reads the settings file, then the psychologist password from store (the
    // data module, which must be open; a missing row keeps the default).
    template <class TStore>
    void GetSettings(TStore& store)
    {
        FSettings->Read();
        FSecurity->Read(store);
    }

private:
    TFolders FFolders;
    std::unique_ptr<TAppSettings> FSettings;
    std::unique_ptr<TAppSecurity> FSecurity;
};

// The program's application object (null outside the start-up's steps 4 to 10).
extern TDravikApplication* DravikApplication;
