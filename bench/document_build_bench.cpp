// Builds a document of 20,000 Russian paragraphs (about 12 million characters, two bold runs in
// every paragraph) with the document container and, in the same run, with QTextDocument through
// QTextCursor; neither side lays anything out. Prints time and heap growth of both and the ratios.
#include "sample_document.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Builds with Build, measuring time and heap growth with the result alive.
template <typename TBuilt> TSampleFigures Measure(const std::function<std::unique_ptr<TBuilt>()>& Build)
{
    TSampleFigures figures;
    const auto run = [&](double& best) {
        const long long before = SampleHeapInUse();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TBuilt> built = Build();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.Bytes = SampleHeapInUse() - before;
        best = std::min(best, seconds);
    };
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    for (int i = 0; i < 3; ++i) {
        malloc_trim(0);
        run(figures.ColdSeconds);
    }
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    double first = 1e9;
    run(first);
    for (int i = 0; i < 3; ++i)
        run(figures.WarmSeconds);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const std::vector<TSampleParagraph> paragraphs = SampleParagraphs();
    const long long characters = SampleCharacterCount(paragraphs);

    TDVStyle sheet;
    SetUpSampleStyles(sheet);

    const TSampleFigures ours = Measure<TDVRootData>([&] {
        auto doc = std::make_unique<TDVRootData>(&sheet);
        BuildSampleDocument(*doc, paragraphs);
        return doc;
    });

    const TSampleFigures qt = Measure<QTextDocument>([&] {
        auto doc = std::make_unique<QTextDocument>();
        BuildSampleQTextDocument(*doc, paragraphs);
        return doc;
    });

    std::printf("Building a document of %d paragraphs, %lld characters, two bold runs each (no layout)\n",
        SampleParagraphCount, characters);
    std::printf("%-34s %12s %12s %10s\n", "", "cold heap", "warm heap", "heap");
    const auto row = [](const char* name, const TSampleFigures& f) {
        std::printf("%-34s %9.1f ms %9.1f ms %7.1f MB\n", name, f.ColdSeconds * 1e3, f.WarmSeconds * 1e3, f.Bytes / 1e6);
    };
    row("QTextDocument + QTextCursor (Qt)", qt);
    row("TDVRootData::AddNL", ours);
    std::printf("speed: %.1f x Qt (cold heap), %.1f x Qt (warm heap); memory: %.2f of Qt's\n",
        qt.ColdSeconds / ours.ColdSeconds, qt.WarmSeconds / ours.WarmSeconds, double(ours.Bytes) / double(qt.Bytes));
    return 0;
}
