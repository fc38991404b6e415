// Special folders of the workstation: per-user settings, common data and temporary folders.
#pragma once

#include <QString>

// Shell folder numbers the workstation asks for.
constexpr int CSIDL_APPDATA = 26;        // per-user application data (settings)
constexpr int CSIDL_COMMON_APPDATA = 35; // application data shared by all users

// Environment variables that move the two folders (tests, packaged installs).
inline constexpr char UserSettingsFolderEnv[] = "PELMAR_USER_SETTINGS_DIR";
inline constexpr char CommonDataFolderEnv[] = "PELMAR_COMMON_DATA_DIR";

// Per-user settings folder: the override, else $PELMAR_USER_SETTINGS_DIR, else the
// user's configuration folder (~/.config, following XDG_CONFIG_HOME). No trailing separator.
QString UserSettingsFolder();
// Common data folder: the override, else $PELMAR_COMMON_DATA_DIR, else /var/lib.
// No trailing separator.
QString CommonDataFolder();
// Replace either folder for the rest of the process; an empty text removes the override.
void SetUserSettingsFolderOverride(const QString& folder);
void SetCommonDataFolderOverride(const QString& folder);

// The folder for a shell folder number (CSIDL_APPDATA or CSIDL_COMMON_APPDATA) into
// path; false for any other number or when the folder cannot be worked out.
bool SpecialFolderPath(int folderId, QString& path);

// The system's temporary folder with a trailing separator.
QString TempFolder();
