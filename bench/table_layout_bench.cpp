// Lays out a table of 1,000 rows by 10 columns of Russian sentences (every 7th row merges columns 0
// and 1, every 50th row starts a cell of column 5 spanning 3 rows, 90 % of the width) at 800, then
// 600, then 600 pixels again, through the Qt text backend, and in the same run QTextDocument holding
// the same table (QTextCursor::insertTable, QTextTable::mergeCells, layout forced by the document
// layout's size). Rounds alternate between the two; the best time of each layout is printed with the
// ratio, the heap growth of the three layouts and the heap the laid-out document holds in all (the
// fair comparison, since QTextDocument makes much of its layout data while it is built). Then
// paints one 800 x 600 screen from the middle of the table with PaintTo and a QTextEdit of the same
// size scrolled to the same place.
#include "sample_document.h"
#include "screen_paint.h"
#include "table_sample.h"

#include "richtext/tables/table_item.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <malloc.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Rounds = 5;
constexpr int PaintRuns = 50;
constexpr int Widths[3] = {800, 600, 600};

std::unique_ptr<TSampleScrolledDocument> BuildOurs(TDVStyle& Sheet, const std::vector<QString>& Text)
{
    auto doc = std::make_unique<TSampleScrolledDocument>(&Sheet);
    doc->Margin = 0;
    doc->AreaHeight = SampleScreenHeight;
    auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, doc.get());
    table->WriteBestWidth(-90);
    FillSampleTable(*table, Text);
    doc->AddItem(QString(), std::move(table));
    return doc;
}

struct TFigures
{
    std::array<double, 3> Seconds{1e9, 1e9, 1e9};
    long long Bytes = 0;
    long long DocumentBytes = 0; // the laid-out document's heap: content and layout
    std::array<int, 3> Widths{};
};

// Times the three layouts of a freshly built document, keeping the best of each.
// Lay answers the width of the table laid out.
template <typename T>
void Round(TFigures& Figures, const std::function<std::unique_ptr<T>()>& Build, const std::function<int(T&, int)>& Lay)
{
    const long long empty = SampleHeapInUse();
    std::unique_ptr<T> doc = Build();
    const long long before = SampleHeapInUse();
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Figures.Widths[i] = Lay(*doc, Widths[i]);
        Figures.Seconds[i]
            = std::min(Figures.Seconds[i], std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const long long after = SampleHeapInUse();
    Figures.Bytes = after - before;
    Figures.DocumentBytes = after - empty;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<QString> text = Sentences();
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    const QFont qtFont = SampleQtFont(sheet);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);

    TFigures ours;
    TFigures qt;
    for (int round = 0; round < Rounds; ++round) {
        Round<TSampleScrolledDocument>(
            ours, [&] { return BuildOurs(sheet, text); },
            [](TSampleScrolledDocument& doc, int width) {
                doc.AreaWidth = width;
                doc.Format(false);
                return static_cast<TDVTableItemInfo*>(doc.GetItem(0))->ReadWidth();
            });
        Round<QTextDocument>(
            qt,
            [&] {
                auto doc = std::make_unique<QTextDocument>();
                BuildQt(*doc, qtFont, text);
                return doc;
            },
            [](QTextDocument& doc, int width) {
                doc.setTextWidth(width);
                doc.documentLayout()->documentSize();
                return int(doc.documentLayout()->frameBoundingRect(doc.rootFrame()->childFrames().value(0)).width());
            });
    }

    std::printf("Laying out a %d x %d table (best of %d rounds)\n", Rows, Cols, Rounds);
    std::printf("%-34s %12s %12s %12s %12s %12s %16s\n", "", "800 px", "600 px", "600 again", "heap growth",
        "document", "table widths");
    const auto row = [](const char* name, const TFigures& f) {
        std::printf("%-34s %9.2f ms %9.2f ms %9.3f ms %9.1f MB %9.1f MB %6d %4d %4d\n", name, f.Seconds[0] * 1e3,
            f.Seconds[1] * 1e3, f.Seconds[2] * 1e3, f.Bytes / 1e6, f.DocumentBytes / 1e6, f.Widths[0], f.Widths[1],
            f.Widths[2]);
    };
    row("QTextDocument layout (Qt)", qt);
    row("TCustomDVFormattedData::Format", ours);
    std::printf("speed: %.2f x Qt at 800, %.2f x Qt at 600; heap growth %.2f of Qt's; laid-out document's heap %.2f of Qt's\n",
        qt.Seconds[0] / ours.Seconds[0], qt.Seconds[1] / ours.Seconds[1], double(ours.Bytes) / double(qt.Bytes),
        double(ours.DocumentBytes) / double(qt.DocumentBytes));

    const std::unique_ptr<TSampleScrolledDocument> doc = BuildOurs(sheet, text);
    doc->AreaWidth = SampleScreenWidth;
    doc->Format(false);
    PrintMiddleScreenTimes(
        *doc, [&](QTextDocument& qtDoc) { BuildQt(qtDoc, qtFont, text); }, PaintRuns, "the table",
        argc > 1 ? argv[1] : nullptr, "table_paint");
    return 0;
}
