// The workstation's folders: program and data folders, portable layout, special and temporary folders.
#pragma once

#include "app/core/workstation_error.h"

#include <QString>

#include <stdexcept>

// Raised when a special folder cannot be worked out.
class ESpecialFolderError : public std::runtime_error
{
public:
    ESpecialFolderError() : std::runtime_error("Could not find special folder location.") {}
};

// The program folder and the data folder, fixed when the application object is made.
struct TFolders
{
    QString AppFolder;     // with a trailing separator
    QString AppDataFolder; // see TDravikApplication
};

// Portable mode: a regular file (not a folder) named "portable" in appFolder.
bool IsPortable(const QString& appFolder);

// Raised when the program's temporary folder cannot be made or is not the user's own.
class ETempFolderError : public EWorkstationError
{
public:
    explicit ETempFolderError(const QString& folder);
};

// The program's temporary folder, with a trailing separator: "pelmar" in the user's runtime
// folder ($XDG_RUNTIME_DIR), else in the user's cache folder ($XDG_CACHE_HOME, ~/.cache). It is
// made when missing, and only the user may enter it, so that no one else can plant a link or
// swap a file there; raises ETempFolderError when it cannot be made so.
QString GetTempFolder();

// The current path of a special folder (CSIDL_APPDATA 26 or CSIDL_COMMON_APPDATA 35);
// raises ESpecialFolderError when it cannot be worked out.
QString GetSpecialFolderPath(int folder);
