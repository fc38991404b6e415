// Times escaping 10 MB of text for HTML: the 8-bit and UTF-16 escaping of the document
// writers beside QString::toHtmlEscaped, in MB/s, with the ratio to Qt's, the sides taking turns.
#include "richtext/model/export/html_text.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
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

constexpr int Rounds = 7;

// Seconds one escape takes.
double Seconds(const std::function<qsizetype()>& escape, qsizetype& produced)
{
    const auto start = std::chrono::steady_clock::now();
    produced = escape();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    const QByteArray ansi = SampleText();
    const QString wide = QString::fromLatin1(ansi);
    const TDVRawByteString raw = DVUWideToRaw(wide);

    // The three sides in turn, round after round, so that a change of the machine's load reaches
    // all of them; the best round of each counts.
    const std::function<qsizetype()> sides[] = {
        [&] { return wide.toHtmlEscaped().size(); },
        [&] { return DVMakeHTMLStrA(ansi, false).size(); },
        [&] { return DVUMakeHTMLText(raw, false).size(); },
    };
    double best[3] = {1e9, 1e9, 1e9};
    qsizetype produced[3] = {};
    for (int round = 0; round < Rounds; ++round)
        for (int side = 0; side < 3; ++side)
            best[side] = std::min(best[side], Seconds(sides[side], produced[side]));
    const auto rate = [](double seconds) { return TextSize / seconds / 1e6; };
    const double qt = rate(best[0]);
    const double ansiRate = rate(best[1]);
    const double wideRate = rate(best[2]);
    std::printf("Escaping 10 MB of text for HTML (best of %d interleaved rounds)\n", Rounds);
    std::printf("%-40s %9.1f MB/s  %lld bytes out\n", "QString::toHtmlEscaped (Qt)", qt, (long long)produced[0]);
    std::printf("%-40s %9.1f MB/s  %5.2f x Qt  %lld bytes out\n", "DVMakeHTMLStrA (8-bit text)", ansiRate,
                ansiRate / qt, (long long)produced[1]);
    std::printf("%-40s %9.1f MB/s  %5.2f x Qt  %lld bytes out\n", "DVUMakeHTMLText (UTF-16 text)", wideRate,
                wideRate / qt, (long long)produced[2]);
    std::printf("goal: both at least as fast as Qt: %s\n", ansiRate >= qt && wideRate >= qt ? "met" : "missed");
    return 0;
}
