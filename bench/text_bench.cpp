// Times drawing one 90-character line: the text backend's run-level call (shaped run drawn as
// glyph runs), the same with given advances, and the canvas's TextOut, against one
// QPainter::drawText with the same font; then a joined right-to-left line both ways, and the
// first shaping of a line never measured before (its advances) against drawing it. The variants
// of each comparison take turns round by round. Run with QT_QPA_PLATFORM=offscreen.
#include "platform/canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <span>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr int kBatch = 500;

// Timed variants of drawing one line, run in turns: every round draws a batch with each of them,
// so that a change of the machine's load reaches them all; the best batch of each counts.
struct TVariant
{
    const char* Name;
    std::function<void()> Draw;
    double Best = 1e30; // milliseconds per batch
};

void RunInTurns(std::vector<TVariant>& variants)
{
    for (TVariant& v : variants) // warm the caches
        for (int i = 0; i < kBatch / 10; ++i)
            v.Draw();
    for (int round = 0; round < kRounds; ++round)
        for (TVariant& v : variants) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBatch; ++i)
                v.Draw();
            const auto end = std::chrono::steady_clock::now();
            v.Best = std::min(v.Best, std::chrono::duration<double, std::milli>(end - start).count());
        }
}

void Report(const TVariant& v, const TVariant& reference)
{
    std::printf("%-44s %9.1f ms  %7.1f us/line  ratio %.2f\n", v.Name, v.Best, v.Best * 1000 / kBatch,
                v.Best / reference.Best);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog; "
                                         "Съешь же ещё этих мягких французских булочек.");
    std::printf("line of %lld characters, best of %d interleaved rounds of %d lines\n",
                static_cast<long long>(line.size()), kRounds, kBatch);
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
    // The canvas draws on an image of its own: one painter a device.
    QImage canvasImage(900, 40, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(Qt::white);
    TCanvas canvas(&canvasImage);
    canvas.SetTextBackend(std::make_shared<TQtTextBackend>());
    canvas.Font.Assign(font);
    canvas.Brush.Style = TBrushStyle::bsClear;

    // A joined right-to-left line goes through the shaping layout on both sides.
    const QString arabic = QString::fromUtf8("\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 ").repeated(9);
    // The same with a new line every time (more lines than the backend keeps shaped or measured).
    QStringList fresh;
    for (int i = 0; i < 300; ++i)
        fresh << arabic + QString::number(i);
    int next = 0;
    const TQtTextBackend measuring;
    QVector<int> measured;

    std::vector<TVariant> simple = {
        {"QPainter::drawText", [&] { painter.drawText(QPoint(2, 2 + ascent), line); }},
        {"run-level DrawRun", [&] { backend.DrawRun(painter, font, Qt::black, QPoint(2, 2), line); }},
        {"run-level DrawRun with given advances",
         [&] { backend.DrawRun(painter, font, Qt::black, QPoint(2, 2), line, TTextDirection::tdLeftToRight, given); }},
        {"TCanvas::TextOut", [&] { canvas.TextOut(2, 2, line); }},
    };
    std::vector<TVariant> joined = {
        {"QPainter::drawText", [&] { painter.drawText(QPoint(2, 2 + ascent), arabic); }},
        {"run-level DrawRun, right to left",
         [&] { backend.DrawRun(painter, font, Qt::black, QPoint(2, 2), arabic, TTextDirection::tdRightToLeft); }},
    };
    // Measuring a line never measured before, as the formatter does: one shaping, then the
    // extents, positions and fits all read from it.
    std::vector<TVariant> first = {
        {"QPainter::drawText", [&] { painter.drawText(QPoint(2, 2 + ascent), fresh[next++ % 300]); }},
        {"run-level DrawRun, right to left", [&] {
             backend.DrawRun(painter, font, Qt::black, QPoint(2, 2), fresh[next++ % 300], TTextDirection::tdRightToLeft);
         }},
        {"first shaping (Advances), right to left", [&] { measuring.Advances(font, fresh[next++ % 300], measured); }},
    };
    RunInTurns(simple);
    RunInTurns(joined);
    RunInTurns(first);
    painter.end();

    for (const TVariant& v : simple)
        Report(v, simple[0]);
    std::printf("a joined right-to-left line of %lld characters:\n", static_cast<long long>(arabic.size()));
    for (const TVariant& v : joined)
        Report(v, joined[0]);
    std::printf("the same, a line never drawn before each time (shaping and clusters every time):\n");
    for (const TVariant& v : first)
        Report(v, first[0]);
    std::printf("goal: run-level drawing within 1.5 times drawText: %s\n",
                simple[1].Best <= 1.5 * simple[0].Best ? "met" : "missed");
    std::printf("goal: first shaping at par with drawText (within 1.2 times): %s\n",
                first[2].Best <= 1.2 * first[0].Best ? "met" : "missed");
    return 0;
}
