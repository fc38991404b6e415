// One screen of a document painted both ways.
#include "screen_paint.h"

#include <QImage>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

double BestMilliseconds(int Runs, const std::function<void()>& Paint)
{
    // Interruptions only lengthen a run, so the minimum is the steadiest figure. With Runs at 0
    // this start value is returned.
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Paint();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

void PrintMiddleScreenTimes(TSampleScrolledDocument& Doc, const std::function<void(QTextDocument&)>& FillQt,
    int Runs, const char* What, const char* SaveDir, const char* Name)
{
    // PaintTo gets no offset; the document reads it through GetVOffs. The height is known only
    // once Doc is formatted.
    Doc.VOffs = Doc.DocumentHeight() / 2;
    QImage ours(SampleScreenWidth, SampleScreenHeight, QImage::Format_ARGB32_Premultiplied);
    const double oursMs = BestMilliseconds(Runs, [&] {
        // Clearing is timed on both sides, so it weighs equally, and each run starts from a white
        // image.
        ours.fill(Qt::white);
        TCanvas canvas(&ours);
        Doc.PaintTo(canvas, QRect(0, 0, SampleScreenWidth, SampleScreenHeight), false, false, false, false, 0, 0);
    });

    QTextEdit edit;
    // Without frame and scroll bar the viewport gets the full 800 x 600, so lines wrap at the full
    // width and as many pixels are painted.
    edit.setFrameStyle(QFrame::NoFrame);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setReadOnly(true);
    FillQt(*edit.document());
    edit.resize(SampleScreenWidth, SampleScreenHeight);
    // A hidden widget gets its resize event only when shown, so this precedes reading the scroll
    // range below.
    edit.show();
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum() / 2);
    QImage theirs(SampleScreenWidth, SampleScreenHeight, QImage::Format_ARGB32_Premultiplied);
    const double qtMs = BestMilliseconds(Runs, [&] {
        theirs.fill(Qt::white);
        edit.viewport()->render(&theirs);
    });

    std::printf("One %d x %d screen from the middle of %s (best of %d)\n", SampleScreenWidth, SampleScreenHeight, What,
        Runs);
    std::printf("%-40s %8.3f ms\n", "QTextEdit viewport()->render (Qt)", qtMs);
    std::printf("%-40s %8.3f ms\n", "TCustomDVFormattedData::PaintTo", oursMs);
    // Above 1 means PaintTo is faster: 6 ms for Qt against 2 ms prints 3.00.
    std::printf("speed: %.2f x Qt\n", qtMs / oursMs);
    // A null SaveDir skips saving, and Name is then unused. The images hold the last run, and the
    // folder must already exist.
    if (SaveDir) {
        const QString prefix = QString::fromLocal8Bit(SaveDir) + u'/' + QString::fromLocal8Bit(Name);
        ours.save(prefix + QStringLiteral("_ours.png"));
        theirs.save(prefix + QStringLiteral("_qt.png"));
    }
}
