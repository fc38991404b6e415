// The per-user settings store components keep their settings in, under key paths.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The store: a QSettings in INI form in the user's settings folder (UserSettingsFolder, so its
// overrides move it too), file Dravik/Pelmar.conf there.
std::unique_ptr<QSettings> OpenSettingsStore();

// A key path as the store takes it: "\" separators become "/", empty parts are dropped.
QString SettingsStoreKey(const QString& Path);
