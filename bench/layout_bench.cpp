// Lays out the 20,000-paragraph sample document at 790 and at 500 pixels with the formatter (through
// the Qt text backend) and, in the same run, with QTextDocument (setTextWidth, then the document
// layout's size), in the same font. Prints time and heap growth of both and the ratios.
#include "sample_document.h"

#include "richtext/view/format/formatted_data.h"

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

long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// A document shown in an area of a given width, with no window.
class TBenchDocument : public TCustomDVFormattedData
{
public:
    TBenchDocument(TDVStyle* AStyle, int AWidth) : Style(AStyle), Width(AWidth) { }
    TDVStyle* Style;
    int Width;
    TCanvas Canvas;

    TDVStyle* GetDVStyle() const override { return Style; }
    TDVFlags GetFlags() const override { return TDVFlags{dvflTrim}; }
    void SetFlags(TDVFlags) override { }
    TDVOptions GetOptions() const override { return DVDefaultOptions; }
    int GetAreaWidth() const override { return Width; }
    int GetAreaHeight() const override { return 600; }
    int GetLeftMargin() const override { return 0; }
    int GetRightMargin() const override { return 0; }
    int GetTopMargin() const override { return 0; }
    int GetBottomMargin() const override { return 0; }
    int GetMinTextWidth() const override { return 0; }
    int GetMaxTextWidth() const override { return 0; }
    int GetWidth() const override { return Width; }
    int GetHeight() const override { return 600; }
    void SetDocumentAreaSize(int, int, bool) override { }
    void AdjustVScrollUnits() override { }
    void ScrollTo(int, bool) override { }
    void HScrollTo(int) override { }
    int GetVSmallStep() const override { return 10; }
    TDVBackground* GetBackground() const override { return nullptr; }
    bool IsAssignedDVMouseUp() const override { return false; }
    bool IsAssignedDVMouseDown() const override { return false; }
    bool IsAssignedJump() const override { return false; }
    bool IsAssignedCheckpointVisible() const override { return false; }
    void DoDVMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int, int) override { }
    void DoDVMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int, int) override { }
    void DoDVMouseMove(int) override { }
    void DoCheckpointVisible(TCheckpointData) override { }
    int GetNormalCursor() const override { return 0; }
    TCanvas* GetCanvas() override { return &Canvas; }
};

struct TFigures
{
    double ColdSeconds = 1e9;
    double WarmSeconds = 1e9;
    long long Bytes = 0;
};

// Build makes a document (not timed); Lay lays it out (timed, heap growth measured with both alive).
// Best of three with the heap handed back to the system before each run and of three with it kept.
template <typename T>
TFigures Measure(const std::function<std::unique_ptr<T>()>& Build, const std::function<void(T&)>& Lay)
{
    TFigures figures;
    const auto run = [&](double& best, bool cold) {
        std::unique_ptr<T> doc = Build();
        if (cold)
            malloc_trim(0);
        const long long before = HeapInUse();
        const auto start = std::chrono::steady_clock::now();
        Lay(*doc);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.Bytes = HeapInUse() - before;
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
    const TFontInfo& font = sheet.TextStyles()[0];
    QFont qtFont(font.FontName);
    qtFont.setPixelSize(MulDiv(font.Size, 96, 72));

    std::printf("Laying out %d paragraphs, %lld characters\n", SampleParagraphCount, SampleCharacterCount(paragraphs));
    std::printf("%-38s %12s %12s %10s\n", "", "cold heap", "warm heap", "heap");
    const auto row = [](const char* name, const TFigures& f) {
        std::printf("%-38s %9.1f ms %9.1f ms %7.1f MB\n", name, f.ColdSeconds * 1e3, f.WarmSeconds * 1e3, f.Bytes / 1e6);
    };
    for (const int width : {790, 500}) {
        const TFigures ours = Measure<TBenchDocument>(
            [&] {
                auto doc = std::make_unique<TBenchDocument>(&sheet, width);
                BuildSampleDocument(*doc, paragraphs);
                return doc;
            },
            [](TBenchDocument& doc) { doc.Format(false); });
        const TFigures qt = Measure<QTextDocument>(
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
        std::printf("speed: %.2f x Qt (cold heap), %.2f x Qt (warm heap); memory: %.2f of Qt's\n",
            qt.ColdSeconds / ours.ColdSeconds, qt.WarmSeconds / ours.WarmSeconds, double(ours.Bytes) / double(qt.Bytes));
    }
    return 0;
}
