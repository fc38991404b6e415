// Fuzzes the RTF writer with documents built from the input (paragraphs, runs, list paragraphs on
// any level, pages, horizontal lines, checkpoints, notes), with and without the 8-bit duplicates of
// Unicode characters. The RTF is 7-bit with balanced groups; a page break never comes before the
// words of its paragraph; a horizontal line's own "\par" is never followed by another; every note
// group states the count of characters to skip after "\u".
#include "fuzz/writer_document.h"

#include <QBuffer>

#include <algorithm>

namespace {

bool BalancedGroups(const QByteArray& Rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < Rtf.size(); ++i) {
        const char c = Rtf[i];
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

bool NotesStateTheirSkipCount(const QByteArray& Rtf)
{
    for (qsizetype at = Rtf.indexOf("{\\footnote"); at >= 0; at = Rtf.indexOf("{\\footnote", at + 1)) {
        qsizetype words = at + 10;
        if (Rtf.mid(words, 7) == "\\ftnalt")
            words += 7;
        if (Rtf.mid(words, 3) != "\\uc")
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const bool duplicates = input.Bool();
    TFuzzWriterDocument d(input);
    d.Doc.RTFOptions.Set(dvrtfDuplicateUnicode, duplicates);
    QByteArray rtf;
    QBuffer buffer(&rtf);
    buffer.open(QIODevice::WriteOnly);
    FuzzCheck(d.Doc.SaveRTFToStream(buffer, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, 0, true, nullptr, nullptr),
        "the document is written");
    FuzzCheck(std::all_of(rtf.cbegin(), rtf.cend(), [](char c) { return uchar(c) < 0x80; }), "the RTF is 7-bit");
    FuzzCheck(BalancedGroups(rtf), "the groups are balanced");
    FuzzCheck(!rtf.contains("\\par \\page \\pard") && !rtf.contains("\\par \\plain\\page \\pard"),
        "a page break follows the words of its paragraph");
    FuzzCheck(!rtf.contains("\\par\\pard\r\n\\par "), "a horizontal line ends its paragraph once");
    FuzzCheck(!rtf.endsWith("\\par\\pard\\par}"), "a horizontal line at the end ends the document");
    FuzzCheck(NotesStateTheirSkipCount(rtf), "every note states its skip count");
    return 0;
}
