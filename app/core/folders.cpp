#include "app/core/folders.h"

#include "platform/special_folders.h"

#include <QFileInfo>

bool IsPortable(const QString& AAppFolder)
{
    return QFileInfo(AAppFolder + QStringLiteral("portable")).isFile();
}

QString GetTempFolder() { return TempFolder(); }

QString GetSpecialFolderPath(int AFolder)
{
    QString path;
    if (!SpecialFolderPath(AFolder, path))
        throw ESpecialFolderError();
    return path;
}
