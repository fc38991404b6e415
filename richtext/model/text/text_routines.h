// Shared text routines: tabs, replacement, separators, identifiers, numbering, font sizes, links.
#pragma once

#include "richtext/model/items/item_options.h"

#include <QByteArray>
#include <QString>

#include <bitset>
#include <functional>

// A set of the 256 byte values.
using TDVCharSet = std::bitset<256>;

QByteArray DVReplaceTabsA(const QByteArray& s, int SpacesInTab);
// The same on raw UTF-16 text.
TDVRawByteString DVReplaceTabsW(const TDVRawByteString& s, int SpacesInTab);
// 1-based byte position of a code unit in raw UTF-16 text, 0 when absent.
int DVRawPosW(const TDVRawByteString& s, char16_t CodeUnit);
// Every zero byte of 8-bit text becomes "?".
void ReplaceZeroChars(QByteArray& s);

// Replace every Find, searching again from the start after each
// replacement; a replacement holding Find is done left to right instead.
QString DVReplaceAllW(const QString& s, const QString& Find, const QString& Replace);
QByteArray DVReplaceAllA(const QByteArray& s, const QByteArray& Find, const QByteArray& Replace);
// Replace every Find left to right, continuing after each replacement.
QByteArray DVReplaceAllForwardA(const QByteArray& s, const QByteArray& Find, const QByteArray& Replace);

void DVAddStrSepW(QString& s, const QString& Add, const QString& Sep);
void DVAddStrSep(QByteArray& s, const QByteArray& Add, const QByteArray& Sep);
void DVAddStrSpaceW(QString& s, const QString& Add);
void DVAddStrSpace(QByteArray& s, const QByteArray& Add);

// Every character below 128 that is in Set becomes Char.
QString DVReplaceCharsInSetW(const QString& s, QChar Char, const TDVCharSet& Set);
// Char is put before every byte that is in Set.
QByteArray DVEscapeCharsInSetA(const QByteArray& s, char Char, const TDVCharSet& Set);
// Every character that is not a letter or digit becomes "_".
QString DVMakeValidIdentifier(const QString& s);
// s is longer than Prefix and begins with it.
bool DVHasPrefix(const QString& Prefix, const QString& s);
QString DVGetHTMLPath(const QString& Path);

// The largest number written as a Roman numeral (one hundred "M").
constexpr int DVRomanLimit = 100000;
// Upper-case Roman numeral built greedily (4000 is "MMMM"); "?" below 1; decimal digits above
// DVRomanLimit.
QString DVIntToRoman(int n);
// A..Z, AA.. (bijective base 26); empty below 1.
QString DVIntToAlpha(int n);

int DVGetSubSuperScriptSize(int Size);
int DVGetUnderlineWidth(int Size);
int DVSign(int x);

// Application hook that recognises further link words; unset by default.
extern std::function<bool(const QString&)> DVIsCustomURL;
bool DVIsURL(const QString& Word);
bool DVIsEmail(const QString& Word);
// Decodes "%hh" escapes; those of CR and LF only with AllowCRLF.
QString DVDecodeURL(const QString& s, bool AllowCRLF);
bool DVIsHexDigit(QChar c);
int DVHexDigitValue(QChar c);
