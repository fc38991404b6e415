// Paints one 800 x 600 screen from the middle of the sample document with PaintTo (through the Qt
// text backend, on a white image) and, in the same run, a QTextEdit of the same size, font and text
// scrolled to the same place (viewport()->render). Prints the best time of each and the ratio.
#include "sample_document.h"
#include "screen_paint.h"

#include <QApplication>

#include <string>

namespace {

constexpr int Runs = 50;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<TSampleParagraph> paragraphs = SampleParagraphs();
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    const QFont qtFont = SampleQtFont(sheet);

    TSampleScrolledDocument doc(&sheet);
    doc.Margin = 0;
    doc.AreaWidth = SampleScreenWidth;
    doc.AreaHeight = SampleScreenHeight;
    BuildSampleDocument(doc, paragraphs);
    doc.Format(false);
    const std::string what = std::to_string(SampleParagraphCount) + " paragraphs";
    PrintMiddleScreenTimes(
        doc,
        [&](QTextDocument& qtDoc) {
            qtDoc.setDefaultFont(qtFont);
            qtDoc.setDocumentMargin(0);
            BuildSampleQTextDocument(qtDoc, paragraphs);
        },
        Runs, what.c_str(), argc > 1 ? argv[1] : nullptr, "viewer_paint");
    return 0;
}
