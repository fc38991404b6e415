/*
 * Looks up the registered name or the MIME type of a clipboard format in one constant table.
 */
#include "richtext/model/support/clipboard_formats.h"

namespace {

struct TFormatNames
{
    const char* Name;
    const char* MimeType;
};

// Rows stand in the order of TDVClipboardFormat, whose value is the index: dvcfURL is 2, the third
// row.
constexpr TFormatNames Formats[] = {
    {"DocView Format", "application/x-docview-format"},
    {"Rich Text Format", "text/rtf"},
    {"UniformResourceLocator", "text/uri-list"},
    {"HTML Format", "text/html"},
};

} // namespace

QString DVClipboardFormatName(TDVClipboardFormat Format)
{
    return QString::fromLatin1(Formats[Format].Name);
}

QString DVClipboardMimeType(TDVClipboardFormat Format)
{
    return QString::fromLatin1(Formats[Format].MimeType);
}
