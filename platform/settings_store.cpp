/*
 * Opens a new settings object over the per-user INI file on each call and tidies the key paths
 * used in it.
 */
#include "platform/settings_store.h"

#include "platform/special_folders.h"

#include <QStringList>

std::unique_ptr<QSettings> OpenSettingsStore()
{
    return std::make_unique<QSettings>(
        UserSettingsFolder() + QStringLiteral("/Dravik/Pelmar.conf"), QSettings::IniFormat);
}

QString SettingsStoreKey(const QString& Path)
{
    QString key = Path;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}
