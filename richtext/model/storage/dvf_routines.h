// Byte forms of the DVF document format: lines, hex and binary blocks, names and header fields.
#pragma once

#include "richtext/model/items/item_options.h"
#include "richtext/model/items/tag.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

class TDVMemoryStream;

// The line end of DVF text, CR LF.
inline constexpr char DVFLineEnd[] = "\r\n";

void DVFWrite(QIODevice& Stream, const QByteArray& s);
void DVFWriteLine(QIODevice& Stream, const QByteArray& s);
// One line of item text: hex digits of the bytes for Unicode text in hex
// form; raw UTF-16 ends with U+2029 (bytes 41, 32) instead of CR LF.
void DVFWriteItemTextLine(QIODevice& Stream, const TDVRawByteString& s, bool Unicode, bool HexUnicode);
// A 4-byte little-endian length, then the memory stream's content.
void DVFWriteStreamBinary(const TDVMemoryStream& MemoryStream, QIODevice& Stream);

QByteArray DVFBytesToHex(const QByteArray& s);
QByteArray DVFStreamToHex(const TDVMemoryStream& MemoryStream);
// False for an odd length or a pair that is not hex; the stream then holds
// only the bytes decoded before it.
bool DVFHexToStream(const QByteArray& Hex, TDVMemoryStream& MemoryStream);
// Empty for an odd length; decoding stops at the first pair that is not
// hex, and only the bytes before it are answered.
QByteArray DVFHexToBytes(const QByteArray& Hex);
QByteArray DVFWideToHex(const QString& w);
// Empty unless the length is a positive multiple of 4; stops at the first
// group that is not hex.
QString DVFHexToWide(const QByteArray& Hex);

// The DVF string form: UTF-8 with CR as byte 1 and LF as byte 2; U+0000, which would end the
// line, is left out (with a logged warning).
QByteArray DVFEscapeLineBreaks(const QByteArray& s);
QByteArray DVFUnescapeLineBreaks(const QByteArray& s);
QByteArray DVFEncodeString(const QString& w);
// UTF-8 when UTF8, else ANSI of the system code page.
QString DVFDecodeString(const QByteArray& s, bool UTF8);

// Header-line fields. P points into a zero-terminated line and moves past
// what was read.
bool DVFReadInteger(const char*& P, int& Value);
bool DVFReadWord(const char*& P, QByteArray& s);
void DVFReadQuotedString(const char*& P, QByteArray& s);
bool DVFReadTag(const char*& P, bool TagsArePChars, bool QuotesAllowed, bool UTF8, TDVTag& Tag);

class TDVStyle;

// A number, or a quoted style name (NameUsed) looked up by name: the first
// style with it, 0 when none.
bool DVFReadParaNo(const TDVStyle& DVStyle, const char*& P, int& ParaNo, bool& NameUsed, bool UTF8);
bool DVFReadTextStyleNo(
    const TDVStyle& DVStyle, const char*& P, int& StyleNo, bool& NameUsed, bool UTF8);
bool DVFReadListNo(const TDVStyle& DVStyle, const char*& P, int& ListNo, bool& NameUsed, bool UTF8);

// Printable forms.
QByteArray DVFTagToStr(bool TagsArePChars, const TDVTag& Tag);
QByteArray DVFParaNoToStr(const TDVStyle& DVStyle, bool UseStyleNames, int ParaNo);
QByteArray DVFTextStyleNoToStr(const TDVStyle& DVStyle, bool UseStyleNames, int StyleNo);
// The quoted name of a list style that exists, else the number.
QByteArray DVFListNoToStr(const TDVStyle& DVStyle, bool UseStyleNames, int ListNo);
