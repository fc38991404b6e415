// Paints one 800 x 600 screen from the middle of the sample document with PaintTo (through the Qt
// text backend, on a white image) and, in the same run, a QTextEdit of the same size, font and text
// scrolled to the same place (viewport()->render). Prints the best time of each and the ratio.
#include "sample_document.h"

#include "richtext/view/format/windowless_data.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTextEdit>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
constexpr int Runs = 50;

// The sample shown in a window of the screen's size, scrolled to a vertical offset.
class TScrolledDocument : public TDVWindowlessData
{
public:
    using TDVWindowlessData::TDVWindowlessData;
    int VOffs = 0;
    int GetVOffs() const override { return VOffs; }
};

double BestMilliseconds(const std::function<void()>& Paint)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Paint();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<TSampleParagraph> paragraphs = SampleParagraphs();
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    const TFontInfo& font = sheet.TextStyles()[0];
    QFont qtFont(font.FontName);
    qtFont.setPixelSize(MulDiv(font.Size, 96, 72));

    TScrolledDocument doc(&sheet);
    doc.Margin = 0;
    doc.AreaWidth = ScreenWidth;
    doc.AreaHeight = ScreenHeight;
    BuildSampleDocument(doc, paragraphs);
    doc.Format(false);
    doc.VOffs = doc.DocumentHeight() / 2;

    QImage ours(ScreenWidth, ScreenHeight, QImage::Format_ARGB32_Premultiplied);
    const double oursMs = BestMilliseconds([&] {
        ours.fill(Qt::white);
        TCanvas canvas(&ours);
        doc.PaintTo(canvas, QRect(0, 0, ScreenWidth, ScreenHeight), false, false, false, false, 0, 0);
    });

    QTextEdit edit;
    edit.setFrameStyle(QFrame::NoFrame);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setReadOnly(true);
    edit.document()->setDefaultFont(qtFont);
    edit.document()->setDocumentMargin(0);
    BuildSampleQTextDocument(*edit.document(), paragraphs);
    edit.resize(ScreenWidth, ScreenHeight);
    edit.show();
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum() / 2);
    QImage theirs(ScreenWidth, ScreenHeight, QImage::Format_ARGB32_Premultiplied);
    const double qtMs = BestMilliseconds([&] {
        theirs.fill(Qt::white);
        edit.viewport()->render(&theirs);
    });

    std::printf("One %d x %d screen from the middle of %d paragraphs (best of %d)\n", ScreenWidth, ScreenHeight,
        SampleParagraphCount, Runs);
    std::printf("%-40s %8.3f ms\n", "QTextEdit viewport()->render (Qt)", qtMs);
    std::printf("%-40s %8.3f ms\n", "TCustomDVFormattedData::PaintTo", oursMs);
    std::printf("speed: %.2f x Qt\n", qtMs / oursMs);
    if (argc > 1) {
        ours.save(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/viewer_paint_ours.png"));
        theirs.save(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/viewer_paint_qt.png"));
    }
    return 0;
}
