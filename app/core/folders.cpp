#include "app/core/folders.h"

#include "platform/special_folders.h"

#include <QFileInfo>

bool IsPortable(const QString& appFolder)
{
    return QFileInfo(appFolder + QStringLiteral("portable")).isFile();
}

QString GetTempFolder() { return platform::TempFolder(); }

QString GetSpecialFolderPath(int folder)
{
    QString path;
    if (!platform::SpecialFolderPath(folder, path))
        throw ESpecialFolderError();
    return path;
}
