/*
 * Keeps the fonts of an export as rows of a name and a character set, and a row's index is the
 * font's number. A set is folded to the one the table can stand for before it is stored or
 * compared, so AddUnique and Find agree on what counts as the same font. The same folding decides
 * whether 8-bit text can go out as its own bytes.
 */
#include "richtext/model/export/rtf_font_table.h"

#include "platform/code_page.h"
#include "platform/font.h"
#include "richtext/model/text/charsets.h"

#include <memory>
#include <utility>

namespace {

// The Macintosh, PC (code page 437) and OEM character sets.
constexpr int MacCharset = 77;
constexpr int PCCharset = 254;
constexpr int OemCharset = 255;

} // namespace

int DVRTFFontCharset(int Charset)
{
    // A character set is a byte.
    const int charset = Charset & 0xFF;
    if (charset == MacCharset || charset == PCCharset)
        return 0;
    return charset == OemCharset ? DEFAULT_CHARSET : charset;
}

bool DVRTFWritesBytesOf(int Charset)
{
    return ResolveCodePage(DVUCharsetToCodePage(Charset))
        == ResolveCodePage(DVUCharsetToCodePage(DVRTFFontCharset(Charset)));
}

int TDVRTFFontTable::Find(const QString& FontName, int Charset) const
{
    // Rows hold folded sets, so the wanted one is folded too: a search for 77 compares with 0.
    const auto charset = static_cast<unsigned char>(DVRTFFontCharset(Charset));
    for (int i = 0; i < Count(); ++i) {
        const TDVRTFFontTableItem* item = Items(i);
        if (item->Charset == charset && QString::compare(item->FontName, FontName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TDVRTFFontTable::AddUnique(const QString& FontName, int Charset)
{
    const int index = Find(FontName, Charset);
    if (index >= 0)
        return index;
    auto item = std::make_unique<TDVRTFFontTableItem>();
    item->FontName = FontName;
    item->Charset = static_cast<unsigned char>(DVRTFFontCharset(Charset));
    return Add(std::move(item));
}
