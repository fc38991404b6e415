/*
 * Passes the engine's code-page queries and conversions to the platform layer and hands back its
 * answers, nullopt included.
 */
#include "richtext/model/text/code_page.h"

int DVSystemCodePage()
{
    return SystemCodePage();
}

std::optional<QString> DVCodePageToWide(int CodePage, QByteArrayView Bytes)
{
    return CodePageToText(CodePage, Bytes);
}

std::optional<QByteArray> DVWideToCodePage(int CodePage, QStringView Text)
{
    return TextToCodePage(CodePage, Text);
}
