// Drawing pages on the recording printer: a part continued at the top of a page, a bordered paragraph continued on the next page, the document colour and a transparent background, a tiled page background, and content clipped to the text area while the page events draw outside it.
#include "print_fixture.h"

namespace {

const QRgb White = qRgb(255, 255, 255);

// The first row from the top at column X whose pixel is Color (-1: none).
int FirstRow(const QImage& Image, int X, QRgb Color)
{
    for (int y = 0; y < Image.height(); ++y)
        if (Image.pixel(X, y) == Color)
            return y;
    return -1;
}

} // namespace

TEST_F(PrintTest, APartContinuedFromTheLastPageStandsAtTheTopAndTheTextFollowsIt)
{
    AddPicture(100, 1000, 50, QColor(0, 0, 255));
    AddLines(1);
    ASSERT_EQ(Format(), 3);
    const std::vector<QImage> pages = PrintAll();
    ASSERT_EQ(pages.size(), 3u);
    const QRgb blue = qRgb(0, 0, 255);
    // Inside the picture's 1-pixel frame: from the top of the text area on.
    for (int p = 1; p < 3; ++p) {
        EXPECT_EQ(FirstRow(pages[size_t(p)], 60, blue), 51) << p;
        EXPECT_EQ(pages[size_t(p)].pixel(60, 49), White) << p;
    }
    // Page 3: the last slice (204 rows), then the line, in the fixed boxes' black.
    EXPECT_EQ(pages[2].pixel(60, 51 + 203), blue);
    EXPECT_EQ(pages[2].pixel(60, 51 + 204), White);
    EXPECT_EQ(FirstRow(pages[2], 55, qRgb(0, 0, 0)), 50 + 206);
}

TEST_F(PrintTest, ABorderedParagraphContinuedOnTheNextPageStartsItsBorderThere)
{
    TParaInfo& para = Sheet.ParaStyles().Add();
    para.Border.Style = dvbSingle;
    para.Border.Color = clRed;
    const int bordered = Sheet.ParaStyles().Count() - 1;
    AddLines(30);
    AddParagraph(20, bordered);
    ASSERT_EQ(Format(), 2);
    const std::vector<QImage> pages = PrintAll();
    const QRgb red = qRgb(255, 0, 0);
    // The paragraph's border on page 1 starts below 30 lines; on page 2 at the top of the text.
    // Seen between the words (x 145), where no character box covers it.
    EXPECT_EQ(FirstRow(pages[0], 145, red), 50 + 300);
    EXPECT_EQ(FirstRow(pages[1], 145, red), 50);
    // Its bottom edge on page 2, under ten lines.
    EXPECT_EQ(pages[1].pixel(145, 150), red);
}

TEST_F(PrintTest, TheDocumentColourFillsTheTextAreaUnlessTheBackgroundIsTransparent)
{
    View->SetColor(clYellow);
    AddLines(1);
    Format();
    const QRgb yellow = qRgb(255, 255, 0);
    EXPECT_EQ(PrintAll()[0].pixel(200, 200), yellow);
    EXPECT_EQ(PrintAll()[0].pixel(20, 20), White);
    Print->SetTransparentBackground(true);
    Format();
    EXPECT_EQ(PrintAll()[0].pixel(200, 200), White);
}

TEST_F(PrintTest, ABackgroundScrolledWithTheTextPrintsTiled)
{
    // A 10 by 10 tile: red on the left half, green on the right.
    QImage tile(10, 10, QImage::Format_RGB32);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            tile.setPixel(x, y, x < 5 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
    View->Background().AssignImage(std::make_unique<TDVBitmapGraphic>(tile));
    View->Background().Style = bsTiledAndScrolled;
    AddLines(1);
    Format();
    const QImage page = PrintAll()[0];
    EXPECT_EQ(Print->dv->Background().Style, bsTiled);
    // The tiles start at the text area's corner (50, 50).
    for (const QPoint& p : {QPoint(52, 300), QPoint(242, 420), QPoint(72, 450 - 1)})
        EXPECT_EQ(page.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    for (const QPoint& p : {QPoint(57, 300), QPoint(247, 420)})
        EXPECT_EQ(page.pixel(p), qRgb(0, 255, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(page.pixel(20, 20), White);
}

TEST_F(PrintTest, ClippedMarginsKeepTheContentInsideWhileThePageEventsDrawOutside)
{
    // A paragraph reaching 50 pixels into the right margin, filled by a picture.
    Sheet.ParaStyles()[0].RightIndent = -50;
    AddPicture(240, 40, 0, QColor(0, 0, 255));
    const QRgb green = qRgb(0, 255, 0), black = qRgb(0, 0, 0), blue = qRgb(0, 0, 255);
    Print->OnPagePrepaint = [](TDVPrint*, int, TCanvas& Canvas, bool, const QRect& PageRect, const QRect&) {
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = clLime;
        Canvas.FillRect(PageRect);
    };
    Print->OnPagePostpaint = [](TDVPrint*, int, TCanvas& Canvas, bool, const QRect&, const QRect&) {
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = clBlack;
        Canvas.FillRect(QRect(0, 0, 10, 10));
    };
    for (const bool clip : {false, true}) {
        Print->ClipMargins = clip;
        Format();
        const QImage page = PrintAll()[0];
        EXPECT_EQ(page.pixel(20, 20), green) << clip;
        EXPECT_EQ(page.pixel(5, 5), black) << clip;
        EXPECT_EQ(page.pixel(100, 60), blue) << clip;
        // The picture reaches past the text area's right edge (250) unless clipped.
        EXPECT_EQ(page.pixel(270, 60), clip ? green : blue) << clip;
    }
}
