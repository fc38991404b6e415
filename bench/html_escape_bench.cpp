// Times escaping 10 MB of text for HTML: the 8-bit and UTF-16 escaping of the document
// writers beside QString::toHtmlEscaped, in MB/s, with the ratio to Qt's.
#include "richtext/model/html_text.h"
#include "richtext/model/unicode_text.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr qsizetype TextSize = 10 * 1024 * 1024;

// Words, single blanks, runs of blanks and markup characters, as a long document has them.
QByteArray SampleText()
{
    const QByteArray pieces[] = {"word", " ", "    ", "a<b", " & ", "x>y", "Text", "  "};
    QByteArray text;
    text.reserve(TextSize + 16);
    for (unsigned i = 0; text.size() < TextSize; i = i * 1103515245u + 12345u)
        text += pieces[(i >> 16) % std::size(pieces)];
    text.truncate(TextSize);
    return text;
}

// Best of three runs, in MB of input per second.
double Rate(const std::function<qsizetype()>& escape)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const qsizetype produced = escape();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (produced > 0 && TextSize / seconds / 1e6 > best)
            best = TextSize / seconds / 1e6;
    }
    return best;
}

} // namespace

int main()
{
    const QByteArray ansi = SampleText();
    const QString wide = QString::fromLatin1(ansi);
    const TDVRawByteString raw = DVUWideToRaw(wide);

    const double qt = Rate([&] { return wide.toHtmlEscaped().size(); });
    const double ansiRate = Rate([&] { return DVMakeHTMLStrA(ansi, false).size(); });
    const double wideRate = Rate([&] { return DVUMakeHTMLText(raw, false).size(); });
    std::printf("Escaping 10 MB of text for HTML (best of 3)\n");
    std::printf("%-40s %9.1f MB/s\n", "QString::toHtmlEscaped (Qt)", qt);
    std::printf("%-40s %9.1f MB/s  %5.2f x Qt\n", "DVMakeHTMLStrA (8-bit text)", ansiRate, ansiRate / qt);
    std::printf("%-40s %9.1f MB/s  %5.2f x Qt\n", "DVUMakeHTMLText (UTF-16 text)", wideRate, wideRate / qt);
    return 0;
}
