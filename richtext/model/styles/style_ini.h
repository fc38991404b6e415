// INI conventions of style storage: values written only when they differ, "Yes"/"No", long text in pieces.
#pragma once

#include "platform/ini_file.h"

#include <QByteArray>
#include <QString>

void DVIniWriteInteger(TIniFile& ini, const QString& section, const QString& key, int value, int defaultValue);
void DVIniWriteBool(TIniFile& ini, const QString& section, const QString& key, bool value, bool defaultValue);
// "YES" in any letter case is true; anything else present is false.
bool DVIniReadBool(const TIniFile& ini, const QString& section, const QString& key, bool defaultValue);
int DVIniReadInteger(const TIniFile& ini, const QString& section, const QString& key, int defaultValue);
// An enumerated value: a number outside 0..last keeps the default.
int DVIniReadOrdinal(const TIniFile& ini, const QString& section, const QString& key, int defaultValue, int last);
template <typename E> E DVIniReadEnum(const TIniFile& ini, const QString& section, const QString& key, E defaultValue, E last)
{
    return E(DVIniReadOrdinal(ini, section, key, int(defaultValue), int(last)));
}
// A number in low..high; anything else raises std::out_of_range ("Range check error").
int DVIniReadRanged(const TIniFile& ini, const QString& section, const QString& key, int defaultValue, int low, int high);

// Long text as pieces of 500 characters under Key_0, Key_1, ...; empty text writes nothing.
// Reading joins the pieces up to the first missing or empty one.
void DVIniWriteLongString(TIniFile& ini, const QString& section, const QString& key, const QString& value);
QString DVIniReadLongString(const TIniFile& ini, const QString& section, const QString& key);
