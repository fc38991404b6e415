// INI conventions of style storage: values written only when they differ, "Yes"/"No", long text in pieces.
#pragma once

#include "platform/ini_file.h"

#include <QByteArray>
#include <QString>

void DVIniWriteInteger(TIniFile& Ini, const QString& Section, const QString& Key, int Value, int Default);
void DVIniWriteBool(TIniFile& Ini, const QString& Section, const QString& Key, bool Value, bool Default);
// "YES" in any letter case is true; anything else present is false.
bool DVIniReadBool(const TIniFile& Ini, const QString& Section, const QString& Key, bool Default);
int DVIniReadInteger(const TIniFile& Ini, const QString& Section, const QString& Key, int Default);
// An enumerated value: a number outside 0..Last keeps the default.
int DVIniReadOrdinal(const TIniFile& Ini, const QString& Section, const QString& Key, int Default, int Last);
template <typename E> E DVIniReadEnum(const TIniFile& Ini, const QString& Section, const QString& Key, E Default, E Last)
{
    return E(DVIniReadOrdinal(Ini, Section, Key, int(Default), int(Last)));
}
// A number in Low..High; anything else raises std::out_of_range ("Range check error").
int DVIniReadRanged(const TIniFile& Ini, const QString& Section, const QString& Key, int Default, int Low, int High);

// Long text as pieces of 500 characters under Key_0, Key_1, ...; empty text writes nothing.
// Reading joins the pieces up to the first missing or empty one.
void DVIniWriteLongString(TIniFile& Ini, const QString& Section, const QString& Key, const QString& Value);
QString DVIniReadLongString(const TIniFile& Ini, const QString& Section, const QString& Key);
