// Text for the RTF writer: escaping of ANSI and Unicode text with its 8-bit fallback.
#pragma once

#include "richtext/model/items/item_options.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Writes the two lower-case hex digits of b into characters 2 and 3 of s
// (the template "\'xx" of an escape).
void DVPutHexByte(QByteArray& s, unsigned char b);
// Bytes below 32 or above 127 become "\'xx"; with SpecialWords byte 0x95 is
// "\bullet " and 0xA0 "\~".
QByteArray DVEscapeRTFControlCharsA(const QByteArray& s, bool SpecialWords);
// Unless NoEscape, "\", "{" and "}" get a backslash; then control bytes are
// escaped as above.
QByteArray DVMakeRTFStrA(const QByteArray& s, bool NoEscape, bool SpecialWords);

// 8-bit text of CodePage as RTF: "\", "{" and "}" with a backslash (in a code page of two bytes a
// character, where they may be a character's second byte, as hex escapes), other bytes below 32 or
// above 127 as "\'xx", but "\bullet " and "\~" for the bytes that are a bullet and a no-break space
// in CodePage, unless the bytes are the codes of a symbol font (Symbols).
QByteArray DVMakeRTFCodePageStr(const QByteArray& s, int CodePage, bool Symbols);

// Writes raw UTF-16 text as RTF.
//   FieldCode: a field instruction, where a backslash is written as four.
//   RTFCode: the text is RTF code already (no escaping, no special words).
//   ForceAnsi / DuplicateAnsi: write the 8-bit fallback in CodePage after
//   each "\u"; DuplicateAnsi also makes the initial skip count 1.
void DVWriteUnicodeRTFStr(QIODevice& Stream, const TDVRawByteString& RawText, int CodePage, bool FieldCode,
    bool RTFCode, bool ForceAnsi, bool DuplicateAnsi);
QByteArray DVMakeRTFStrW(const QString& s, int CodePage, bool DuplicateAnsi, bool ForceAnsi, bool RTFCode);
// A name (font, style) with the fallback always written.
QByteArray DVMakeRTFNameStr(const QString& s, int CodePage, bool DuplicateAnsi);
// A bookmark name: every character that is not a letter or a digit becomes "_".
QString DVMakeRTFBookmarkName(const QString& Name);
