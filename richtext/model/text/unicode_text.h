// Item text helpers: ANSI or UTF-16 text, code page conversions, byte-order marks, Unicode sniffing.
#pragma once

#include "richtext/model/items/item_options.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The platform has wide-character text services (always so here).
inline constexpr bool DVUIsNT = true;

// Raw item text by characters (1-based positions; a Unicode character is
// two bytes).
int DVULength(const TDVRawByteString& s, TDVItemOptions Options);
TDVRawByteString DVUCopy(const TDVRawByteString& s, int First, int Count, TDVItemOptions Options);
void DVUDelete(TDVRawByteString& s, int First, int Count, TDVItemOptions Options);
void DVUInsert(const TDVRawByteString& Insertion, TDVRawByteString& s, int Position, TDVItemOptions Options);
// Raises std::out_of_range for a position outside the text.
bool DVUIsSpace(const TDVRawByteString& s, int Position, TDVItemOptions Options);

// Conversions. Raw UTF-16 of odd length raises EDocViewError.
QString DVURawToWide(const TDVRawByteString& s);
TDVRawByteString DVUWideToRaw(const QString& s);
TDVRawByteString DVUAnsiToRaw(int CodePage, const QByteArray& s);
QByteArray DVURawToAnsi(int CodePage, const TDVRawByteString& s);
QByteArray DVUAnsiToUTF8(int CodePage, const QByteArray& s);
QString DVUItemTextToWide(const TDVRawByteString& s, bool IsUnicode, int CodePage);
TDVRawByteString DVUWideToItemText(const QString& s, bool IsUnicode, int CodePage);
int DVUGetKeyboardCodePage();
TDVRawByteString DVUKeyboardAnsiToRaw(const QByteArray& s);
bool DVUIsAnsiCompatible(const TDVRawByteString& s, int CodePage);
// A font named "Symbol" (in any letter case), whose characters are not the code points they are.
bool DVUIsSymbolFont(const QString& FontName);
// Text in the "Symbol" font as plain text: its bullet, which RTF brings as the private-use code
// U+F0B7, becomes U+2022; the other characters stay.
QString DVUSymbolTextToPlain(QString Text);

// Text of a Unicode string in 8 bits: UTF-8, or the code page with "?"
// for what it lacks.
QByteArray DVUnicodeTo8Bit(const QString& s, bool UTF8, int CodePage);
// Writes a text in the system code page ("?" for what it lacks); the
// second form adds CR LF.
void DVWrite(QIODevice& Stream, const QString& s);
void DVWriteLn(QIODevice& Stream, const QString& s);

// Byte-order marks.
void DVUSwapBytes(char16_t* P, int Count);
// Skips a leading mark by advancing P; a swapped mark also swaps the
// remaining Count - 1 units in place.
void DVUSkipBOM(char16_t*& P, int Count);
// Removes a leading mark from raw UTF-16 text, swapping the rest after a
// swapped mark.
void DVUSkipBOM(TDVRawByteString& s);

// Guess whether bytes are UTF-16: 0 odd size, 1 a mark or a zero byte,
// 2 no zero byte, 3 empty, 4 a read error.
int DVUTestStreamForUnicode(QIODevice& Stream);
int DVUTestForUnicode(const QByteArray& s);

// Wide-text search.
const char16_t* DVUStrScanW(const char16_t* Buffer, char16_t Ch, int Count);
const char16_t* DVUStrPosW(const char16_t* Str, const char16_t* SubStr);
