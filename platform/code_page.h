// Conversions between code pages and UTF-16 (through iconv), and the system's 8-bit code page.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Code page numbers that stand for another code page.
inline constexpr int CodePageSystem = 0;       // the system's 8-bit code page
inline constexpr int CodePageOem = 1;          // the system's OEM code page (866)
inline constexpr int CodePageMacintosh = 2;    // the Macintosh code page (Mac Cyrillic, 10007)
inline constexpr int CodePageThreadSystem = 3; // the thread's 8-bit code page: the system's
// The Unicode forms.
inline constexpr int CodePageUtf16Le = 1200;
inline constexpr int CodePageUtf16Be = 1201;
inline constexpr int CodePageUtf8 = 65001;

// The system's 8-bit code page: 1251 unless set otherwise.
int SystemCodePage();
void SetSystemCodePage(int codePage);

// The real code page a number stands for (0 to 3 resolved).
int ResolveCodePage(int codePage);

// Whether the code page can be converted here.
bool IsCodePageSupported(int codePage);

// Bytes of a code page as UTF-16; nullopt when the code page is not supported. What the
// code page does not define gives one "?" per byte, per two-byte unit in UTF-16 (an
// unpaired surrogate included). The bytes of an 8-bit code page convert one by one and
// never combine, so converting the text back gives the same bytes wherever no "?" was put in.
std::optional<QString> CodePageToText(int codePage, QByteArrayView bytes);

// UTF-16 as bytes of a code page; nullopt when the code page is not supported. Text that
// the code page holds as it stands keeps its order, marks included. A letter whose marks
// it cannot hold is composed first; a mark that still has no bytes is then dropped, and
// any other character (a surrogate pair or an unpaired surrogate is one) without bytes
// gives "?".
std::optional<QByteArray> TextToCodePage(int codePage, QStringView text);

// UTF-16 as bytes of a code page, every character as it stands; nullopt when the code page
// is not supported or a character has no bytes there. Nothing is composed, dropped or replaced.
std::optional<QByteArray> TextToCodePageExact(int codePage, QStringView text);

// The character of one byte of an 8-bit code page; nullopt when the code page leaves the
// byte undefined, or is not an 8-bit code page that can be converted here.
std::optional<QChar> SingleByteChar(int codePage, unsigned char byte);
