#include "app/core/folders.h"

#include "platform/special_folders.h"

#include <QFileInfo>

bool IsPortable(const QString& appFolder)
{
    return QFileInfo(appFolder + QStringLiteral("portable")).isFile();
}

QString GetTempFolder() { return TempFolder(); }

QString GetSpecialFolderPath(int folder)
{
    QString path;
    if (!SpecialFolderPath(folder, path))
        throw ESpecialFolderError();
    return path;
}
