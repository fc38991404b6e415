// Fuzzes the HTML writers with documents built from the input (paragraphs, runs, list paragraphs on
// any level, pages, horizontal lines, checkpoints, notes), on the page with font tags and the page
// with a style sheet, under the options the input chooses. A page holds no control character but
// tab and line ends; its elements nest (every end tag closes the element opened last), and a list
// holds no list directly; an 8-bit page declares its encoding and holds bytes beyond ASCII only
// when it declares a code page that has them.
#include "fuzz/writer_document.h"

#include <QBuffer>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The elements whose nesting is checked; the others (br, hr, img, meta, ...) have no end tag.
bool Tracked(const QByteArray& Name)
{
    static const QByteArrayList names{"font", "b", "i", "u", "s", "sub", "sup", "ol", "ul", "li", "div", "p", "span", "a"};
    return names.contains(Name);
}

bool ElementsNest(const QByteArray& Page)
{
    const qsizetype body = Page.indexOf("<body");
    std::vector<QByteArray> open;
    for (qsizetype at = Page.indexOf('<', body); at >= 0; at = Page.indexOf('<', at + 1)) {
        const bool end = Page.mid(at + 1, 1) == "/";
        qsizetype i = at + (end ? 2 : 1);
        QByteArray name;
        while (i < Page.size() && std::isalnum(uchar(Page[i])))
            name += char(std::tolower(uchar(Page[i++])));
        if (!Tracked(name))
            continue;
        if (!end) {
            // A list holds items (or the blocks of the font-tag page around its items), no list.
            if ((name == "ol" || name == "ul") && !open.empty() && (open.back() == "ol" || open.back() == "ul"))
                return false;
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return false;
        } else {
            open.pop_back();
        }
    }
    return open.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const std::uint8_t choice = input.Byte();
    TDVSaveOptions options{dvsoUseCheckpointsNames};
    options.Set(dvsoUTF8, choice & 1);
    options.Set(dvsoXHTML, choice & 2);
    options.Set(dvsoDefault0Style, choice & 4);
    options.Set(dvsoMarkersAsText, choice & 8);
    options.Set(dvsoInlineCSS, choice & 16);
    const bool styleSheet = choice & 32;
    TFuzzWriterDocument d(input);
    QByteArray page;
    QBuffer buffer(&page);
    buffer.open(QIODevice::WriteOnly);
    int imgSaveNo = 0;
    TColor current = clNone;
    const bool saved = styleSheet
        ? d.Doc.SaveHTMLToStreamEx(buffer, QString(), QStringLiteral("T"), QStringLiteral("img"), {}, {}, {}, options,
              clNone, current, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr)
        : d.Doc.SaveHTMLToStream(buffer, QString(), QStringLiteral("T"), QStringLiteral("img"), options, clNone,
              imgSaveNo, 0, 0, 0, 0, nullptr, nullptr);
    FuzzCheck(saved, "the page is written");
    FuzzCheck(std::none_of(page.cbegin(), page.cend(), [](char c) { return uchar(c) < 0x20 && c != '\t' && c != '\r' && c != '\n'; }),
        "no control characters");
    FuzzCheck(ElementsNest(page), "elements nest and lists hold no lists directly");
    const bool declared = page.contains("charset=");
    const bool ascii = page.contains("charset=US-ASCII");
    FuzzCheck(declared, "the page declares its encoding");
    FuzzCheck(!ascii || std::all_of(page.cbegin(), page.cend(), [](char c) { return uchar(c) < 0x80; }),
        "an ASCII page holds ASCII only");
    return 0;
}
