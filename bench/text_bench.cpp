// Times drawing one 90-character line: the text backend's run-level call (shaped run drawn as
// glyph runs), the same with given advances, and the canvas's TextOut, against one
// QPainter::drawText with the same font; then a joined right-to-left line both ways, and the
// first shaping of a line never measured before (its advances) against drawing it.
// Run with QT_QPA_PLATFORM=offscreen.
#include "platform/canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QVector>
#include <chrono>
#include <cstdio>
#include <functional>
#include <span>

namespace {

constexpr int kRounds = 3000;

double MillisecondsFor(const std::function<void()>& draw)
{
    for (int i = 0; i < kRounds / 10; ++i) // warm the caches
        draw();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i)
        draw();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void Report(const char* what, double ms, double reference)
{
    std::printf("%-44s %9.1f ms  %7.1f us/line  ratio %.2f\n", what, ms, ms * 1000 / kRounds, ms / reference);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog; "
                                         "Съешь же ещё этих мягких французских булочек.");
    std::printf("line of %lld characters, %d rounds\n", static_cast<long long>(line.size()), kRounds);
    QImage image(900, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TFont font;
    font.SetHeight(-13);
    const QFont qfont = font.ToQFont();
    const TQtTextBackend backend;
    const int ascent = backend.Metrics(font).Ascent;
    QVector<int> advances;
    backend.Advances(font, line, advances);
    const std::span<const int> given(advances.constData(), static_cast<std::size_t>(advances.size()));

    painter.setFont(qfont);
    painter.setPen(Qt::black);
    const double drawText = MillisecondsFor([&] { painter.drawText(QPoint(2, 2 + ascent), line); });
    const double run = MillisecondsFor([&] { backend.DrawRun(painter, font, Qt::black, QPoint(2, 2), line); });
    const double runGiven = MillisecondsFor(
        [&] { backend.DrawRun(painter, font, Qt::black, QPoint(2, 2), line, TTextDirection::tdLeftToRight, given); });
    painter.end();
    double textOut = 0;
    {
        TCanvas canvas(&image);
        canvas.SetTextBackend(std::make_shared<TQtTextBackend>());
        canvas.Font.Assign(font);
        canvas.Brush.Style = TBrushStyle::bsClear;
        textOut = MillisecondsFor([&] { canvas.TextOut(2, 2, line); });
    }

    // A joined right-to-left line goes through the shaping layout on both sides.
    const QString arabic = QString::fromUtf8("\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 ").repeated(9);
    painter.begin(&image);
    painter.setFont(qfont);
    painter.setPen(Qt::black);
    const double arabicText = MillisecondsFor([&] { painter.drawText(QPoint(2, 2 + ascent), arabic); });
    const double arabicRun = MillisecondsFor([&] {
        backend.DrawRun(painter, font, Qt::black, QPoint(2, 2), arabic, TTextDirection::tdRightToLeft);
    });
    // The same with a new line every time (more lines than the backend keeps shaped).
    QStringList fresh;
    for (int i = 0; i < 300; ++i)
        fresh << arabic + QString::number(i);
    int next = 0;
    const double freshText = MillisecondsFor([&] { painter.drawText(QPoint(2, 2 + ascent), fresh[next++ % 300]); });
    const double freshRun = MillisecondsFor([&] {
        backend.DrawRun(painter, font, Qt::black, QPoint(2, 2), fresh[next++ % 300], TTextDirection::tdRightToLeft);
    });
    // Measuring a line never measured before, as the formatter does: one shaping, then the
    // extents, positions and fits all read from it.
    const TQtTextBackend measuring;
    QVector<int> measured;
    const double firstShaping = MillisecondsFor([&] { measuring.Advances(font, fresh[next++ % 300], measured); });
    painter.end();

    Report("QPainter::drawText", drawText, drawText);
    Report("run-level DrawRun", run, drawText);
    Report("run-level DrawRun with given advances", runGiven, drawText);
    Report("TCanvas::TextOut", textOut, drawText);
    std::printf("a joined right-to-left line of %lld characters:\n", static_cast<long long>(arabic.size()));
    Report("QPainter::drawText", arabicText, arabicText);
    Report("run-level DrawRun, right to left", arabicRun, arabicText);
    std::printf("the same, a line never drawn before each time (shaping and clusters every time):\n");
    Report("QPainter::drawText", freshText, freshText);
    Report("run-level DrawRun, right to left", freshRun, freshText);
    Report("first shaping (Advances), right to left", firstShaping, freshText);
    std::printf("goal: run-level drawing within 1.5 times drawText: %s\n", run <= 1.5 * drawText ? "met" : "missed");
    std::printf("goal: first shaping at par with drawText (within 1.2 times): %s\n",
                firstShaping <= 1.2 * freshText ? "met" : "missed");
    return 0;
}
