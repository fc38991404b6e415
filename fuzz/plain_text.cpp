// Fuzzes plain-text loading: any bytes read as 8-bit text and as UTF-16 text into a document, then
// saved back as text. Input: one byte of options (bit 0: tabs become four blanks instead of tab
// items; bit 1: one paragraph), then the text.
// Properties: an odd UTF-16 length is refused and adds nothing; otherwise what is saved is the input
// with its documented changes: every line end (CR LF, LF CR, CR, LF, FF; in UTF-16 also VT, U+2028
// and U+2029) becomes CR LF, NUL in 8-bit text becomes "?", tabs become blanks when asked, a leading
// UTF-16 byte-order mark goes (a swapped one swaps the rest); the same document saved in the other
// encoding is that text converted.
#include "fuzz/fuzz_input.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QBuffer>

namespace {

constexpr int CodePage = 1251;

// The 8-bit text as the saver writes it back.
QByteArray ExpectedAnsi(const QByteArray& in, int spacesInTab)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r' || c == '\n' || c == '\f') {
            out += "\r\n";
            if (i + 1 < in.size() && ((c == '\r' && in[i + 1] == '\n') || (c == '\n' && in[i + 1] == '\r')))
                ++i;
        } else if (c == '\t') {
            out += spacesInTab > 0 ? QByteArray(spacesInTab, ' ') : QByteArray("\t");
        } else {
            out += c == '\0' ? '?' : c;
        }
    }
    return out;
}

// The UTF-16 text (even length) as the saver writes it back.
QByteArray ExpectedWide(const QByteArray& in, int spacesInTab)
{
    QByteArray raw = in;
    DVUSkipBOM(raw);
    const QString text = DVURawToWide(raw);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            if (i + 1 < text.size() && ((c == u'\r' && text[i + 1] == u'\n') || (c == u'\n' && text[i + 1] == u'\r')))
                ++i;
        } else if (c == u'\f' || c == u'\v' || c == 0x2028 || c == 0x2029) {
            out += u"\r\n";
        } else if (c == u'\t') {
            out += spacesInTab > 0 ? QString(spacesInTab, u' ') : QStringLiteral("\t");
        } else {
            out += QChar(c);
        }
    }
    return DVUWideToRaw(out);
}

// The UTF-16 text as the saver writes it in 8 bits: each item on its own, so each piece between
// line ends (and tabs, where they are items) is converted alone; a converter may read a character
// together with the one before it (a combining mark after a line end), which items never share.
QByteArray InAnsiByItems(const QByteArray& wide, int spacesInTab)
{
    const QString text = DVURawToWide(wide);
    QByteArray out;
    qsizetype start = 0;
    const auto piece = [&](qsizetype end) { out += DVURawToAnsi(CodePage, DVUWideToRaw(text.mid(start, end - start))); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            piece(i);
            out += "\r\n";
            start = ++i + 1;
        } else if (text[i] == u'\t' && spacesInTab == 0) {
            piece(i);
            out += '\t';
            start = i + 1;
        }
    }
    piece(text.size());
    return out;
}

QByteArray Saved(TCustomDVData& doc, bool unicode, bool signature)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FuzzCheck(doc.SaveTextToStream({}, buffer, 1, false, false, unicode, signature), "a document saves as text");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    const int spacesInTab = options & 1 ? 4 : 0;
    const bool single = options & 2;
    const QByteArray text = input.Rest();

    // Style 0 keeps 8-bit text in code page 1251, style 1 keeps UTF-16.
    TDVStyle sheet;
    sheet.DefCodePage = CodePage;
    sheet.SpacesInTab = spacesInTab;
    sheet.TextStyles()[0].Unicode = false;
    sheet.TextStyles()[0].Charset = 204;
    while (sheet.TextStyles().Count() < 2)
        sheet.TextStyles().Add();
    sheet.TextStyles()[1].Unicode = true;

    {
        TDVRootData doc(&sheet);
        QByteArray bytes = text;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FuzzCheck(doc.LoadTextFromStream(buffer, 0, 0, single), "8-bit text loads");
        const QByteArray expected = ExpectedAnsi(text, spacesInTab);
        FuzzCheck(Saved(doc, false, false) == expected, "8-bit text saves back with its line ends as CR LF");
        // The byte-order mark comes with the first item: an empty document writes nothing.
        const QByteArray mark = doc.ItemCount() > 0 ? QByteArray("\xFF\xFE", 2) : QByteArray();
        FuzzCheck(Saved(doc, true, true) == mark + DVUAnsiToRaw(CodePage, expected), "8-bit text saves as its UTF-16 form");
    }
    {
        TDVRootData doc(&sheet);
        QByteArray bytes = text;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const bool loaded = doc.LoadTextFromStreamW(buffer, 1, 0, single);
        if (text.size() % 2 != 0) {
            FuzzCheck(!loaded && doc.ItemCount() == 0, "an odd UTF-16 length is refused");
            return 0;
        }
        FuzzCheck(loaded, "UTF-16 text of even length loads");
        const QByteArray expected = ExpectedWide(text, spacesInTab);
        FuzzCheck(Saved(doc, true, false) == expected, "UTF-16 text saves back with its line ends as CR LF");
        FuzzCheck(Saved(doc, false, true) == InAnsiByItems(expected, spacesInTab), "UTF-16 text saves as its 8-bit form");
    }
    return 0;
}
