// Conversion between Windows code pages and UTF-16 through iconv.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Code page numbers with a special meaning.
inline constexpr int CP_ACP = 0;   // the system 8-bit code page
inline constexpr int CP_OEMCP = 1; // the system OEM code page (866)
inline constexpr int CP_MACCP = 2; // the Macintosh code page (Mac Cyrillic)
inline constexpr int CP_THREAD_ACP = 3;
inline constexpr int CP_UTF8 = 65001;

// The process's system 8-bit code page: 1251 unless changed.
int DVSystemCodePage();
void DVSetSystemCodePage(int CodePage);

// The real code page that a code page number stands for (0..3 resolved).
int DVResolveCodePage(int CodePage);

// True when the code page can be converted here.
bool DVIsCodePageSupported(int CodePage);

// Bytes of a code page to UTF-16; nullopt when the code page is not
// supported. A byte sequence the code page does not define gives "?".
std::optional<QString> DVCodePageToWide(int CodePage, QByteArrayView Bytes);

// UTF-16 to bytes of a code page; nullopt when the code page is not
// supported. A character the code page lacks gives "?"; a combining mark
// that does not compose with the character before it is dropped.
std::optional<QByteArray> DVWideToCodePage(int CodePage, QStringView Text);
