// The document engine's code-page numbers and conversions, over the platform's code pages.
#pragma once

#include "platform/code_page.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Code page numbers with a special meaning.
inline constexpr int CP_ACP = CodePageSystem;
inline constexpr int CP_OEMCP = CodePageOem;
inline constexpr int CP_MACCP = CodePageMacintosh;
inline constexpr int CP_THREAD_ACP = CodePageThreadSystem;
inline constexpr int CP_UTF8 = CodePageUtf8;

// The system 8-bit code page.
int DVSystemCodePage();

// Bytes of a code page to UTF-16; nullopt when the code page is not supported. A byte
// sequence the code page does not define gives "?".
std::optional<QString> DVCodePageToWide(int CodePage, QByteArrayView Bytes);

// UTF-16 to bytes of a code page; nullopt when the code page is not supported. A character
// the code page lacks gives "?"; a combining mark that does not compose with the letter
// before it is dropped.
std::optional<QByteArray> DVWideToCodePage(int CodePage, QStringView Text);
