// Lays out the 20,000-paragraph sample document at 790 and at 500 pixels with the formatter (through
// the Qt text backend) and, in the same run, with QTextDocument (setTextWidth, then the document
// layout's size), in the same font. Prints time and heap of both and the ratios: the heap growth of
// laying out, and the heap the laid-out document holds in all (its content and its layout), which
// is the fair comparison, since QTextDocument frees block layout data while laying out that it
// kept from being built (its growth is negative).
#include "sample_document.h"

#include "richtext/view/format/windowless_data.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Build makes a document (not timed); Lay lays it out (timed, heap growth measured with both alive).
// Best of three with the heap handed back to the system before each run and of three with it kept.
struct TLayoutFigures : TSampleFigures
{
    long long DocumentBytes = 0; // the laid-out document's heap: content and layout
};

template <typename T>
TLayoutFigures Measure(const std::function<std::unique_ptr<T>()>& Build, const std::function<void(T&)>& Lay)
{
    TLayoutFigures figures;
    const auto run = [&](double& best, bool cold) {
        const long long empty = SampleHeapInUse();
        std::unique_ptr<T> doc = Build();
        if (cold)
            malloc_trim(0);
        const long long before = SampleHeapInUse();
        const auto start = std::chrono::steady_clock::now();
        Lay(*doc);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long after = SampleHeapInUse();
        figures.Bytes = after - before;
        figures.DocumentBytes = after - empty;
        best = std::min(best, seconds);
    };
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    for (int i = 0; i < 3; ++i)
        run(figures.ColdSeconds, true);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    for (int i = 0; i < 3; ++i)
        run(figures.WarmSeconds, false);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const std::vector<TSampleParagraph> paragraphs = SampleParagraphs();
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    const QFont qtFont = SampleQtFont(sheet);

    std::printf("Laying out %d paragraphs, %lld characters\n", SampleParagraphCount, SampleCharacterCount(paragraphs));
    std::printf("%-38s %12s %12s %12s %12s\n", "", "cold heap", "warm heap", "heap growth", "document");
    const auto row = [](const char* name, const TLayoutFigures& f) {
        std::printf("%-38s %9.1f ms %9.1f ms %9.1f MB %9.1f MB\n", name, f.ColdSeconds * 1e3, f.WarmSeconds * 1e3,
            f.Bytes / 1e6, f.DocumentBytes / 1e6);
    };
    for (const int width : {790, 500}) {
        const TLayoutFigures ours = Measure<TDVWindowlessData>(
            [&] {
                auto doc = std::make_unique<TDVWindowlessData>(&sheet);
                doc->Margin = 0;
                doc->AreaWidth = width;
                BuildSampleDocument(*doc, paragraphs);
                return doc;
            },
            [](TDVWindowlessData& doc) { doc.Format(false); });
        const TLayoutFigures qt = Measure<QTextDocument>(
            [&] {
                auto doc = std::make_unique<QTextDocument>();
                doc->setDefaultFont(qtFont);
                doc->setDocumentMargin(0);
                BuildSampleQTextDocument(*doc, paragraphs);
                return doc;
            },
            [width](QTextDocument& doc) {
                doc.setTextWidth(width);
                doc.documentLayout()->documentSize();
            });
        std::printf("at %d px:\n", width);
        row("QTextDocument layout (Qt)", qt);
        row("TCustomDVFormattedData::Format", ours);
        std::printf("speed: %.2f x Qt (cold heap), %.2f x Qt (warm heap); laid-out document's heap: %.2f of Qt's\n",
            qt.ColdSeconds / ours.ColdSeconds, qt.WarmSeconds / ours.WarmSeconds,
            double(ours.DocumentBytes) / double(qt.DocumentBytes));
    }
    return 0;
}
