// Times finding where lines of Unicode text may break, and wrapping it by measured widths, over
// 10 MB of mixed Russian and English text: the engine's class and pair tables against
// QTextBoundaryFinder in line mode on the same text, in MB/s of UTF-16 text.
// Run with QT_QPA_PLATFORM=offscreen.
#include "platform/canvas.h"
#include "richtext/model/styles/line_break.h"
#include "richtext/model/styles/text_measure.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr qsizetype kTextBytes = 10 * 1024 * 1024;

QString MixedText()
{
    const QStringList words = QString::fromUtf8(
        "съешь же ещё этих мягких французских булочек да выпей чаю the quick brown fox jumps over lazy dog "
        "результат теста (опросник) «оценка» well-known 2026 г. 15% +7 $40 №5 — пример, текст; вопрос? ответ!")
                                  .split(QLatin1Char(' '));
    QRandomGenerator random(19);
    QString text;
    text.reserve(kTextBytes / 2 + 64);
    while (text.size() * 2 < kTextBytes) {
        text += words[random.bounded(int(words.size()))];
        text += QLatin1Char(' ');
    }
    return text;
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* what, double seconds, double reference, long long count, const char* unit)
{
    const double mb = double(kTextBytes) / (1024 * 1024);
    std::printf("%-52s %7.1f MB/s  %9lld %-6s ratio %.2f\n", what, mb / seconds, count, unit, reference / seconds);
}

// Wraps the text into lines as the formatter does: the characters that fit in Width are measured
// in a window, and the line ends at the last break opportunity before the first that does not fit.
long long Wrap(const QString& text, const TCanvas& canvas, int width, int window)
{
    long long lines = 0;
    QVector<int> extents;
    for (qsizetype start = 0; start < text.size(); ++lines) {
        const QStringView piece = QStringView(text).mid(start, window);
        int fit = 0;
        DVUGetTextExtentEx(canvas, piece, &extents, fit, width);
        if (fit >= piece.size()) {
            start += piece.size();
            continue;
        }
        const int found = DVUFindLineBreakIndex(piece, fit, fit + 1 == piece.size());
        start += found >= 0 ? found + 1 : std::max(fit, 1);
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString text = MixedText();
    std::printf("%lld UTF-16 units (%.1f MB) of mixed Russian and English text\n", static_cast<long long>(text.size()),
        double(text.size() * 2) / (1024 * 1024));

    long long qtBreaks = 0;
    const double qt = Seconds([&] {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        while (finder.toNextBoundary() >= 0)
            ++qtBreaks;
    });

    // Every opportunity, found the way the engine searches: back from the end of every word.
    long long ownBreaks = 0;
    const double own = Seconds([&] {
        const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
        for (qsizetype i = 1; i < text.size(); ++i)
            if (units[i] == u' ' && units[i - 1] != u' ' && DVUFindLineBreak(units, int(i), false))
                ++ownBreaks;
    });

    // Lines of 80 characters: the search alone.
    long long ownLines = 0;
    const double wrapChars = Seconds([&] {
        for (qsizetype start = 0; start + 80 < text.size(); ++ownLines) {
            const int found = DVUFindLineBreakIndex(QStringView(text).mid(start, 81), 80, true);
            start += found >= 0 ? found + 1 : 80;
        }
    });

    TCanvas fixed;
    fixed.SetTextBackend(std::make_shared<TFixedTextBackend>());
    long long fixedLines = 0;
    const double wrapFixed = Seconds([&] { fixedLines = Wrap(text, fixed, 600, 160); });

    TCanvas real;
    real.SetTextBackend(std::make_shared<TQtTextBackend>());
    real.Font.SetName(QStringLiteral("Arial"));
    real.Font.SetHeight(-13);
    long long realLines = 0;
    const double wrapReal = Seconds([&] { realLines = Wrap(text, real, 600, 160); });

    Report("QTextBoundaryFinder, line mode, every boundary", qt, qt, qtBreaks, "breaks");
    Report("class and pair tables, every word end", own, qt, ownBreaks, "breaks");
    Report("class and pair tables, lines of 80 characters", wrapChars, qt, ownLines, "lines");
    Report("lines of 600 pixels, extents in fixed boxes", wrapFixed, qt, fixedLines, "lines");
    Report("lines of 600 pixels, extents in Arial 10 pt", wrapReal, qt, realLines, "lines");
    std::printf("goal: the tables at least as fast as QTextBoundaryFinder: %s\n", own <= qt ? "met" : "missed");
    return 0;
}
