// Erasing rows: plain colour, tiled and static pictures, full-row selection; image placement.
#include "treegrid/paint/row_background.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <gtest/gtest.h>

namespace {

// Paints row backgrounds into a small image and checks single pixels against the colours expected
// there. The fixture supplies an image filled with black, so a pixel that is still black was not
// touched. Each test fills a TRowEraseInfo, erases through a TCanvas that lives in its own block,
// and reads the image after that block has closed. The two RowGeometry tests do without the
// fixture and cover image placement, clipping and the redirecting of font changes.
class RowBackgroundTest : public ::testing::Test
{
protected:
    RowBackgroundTest()
        : FImage(40, 20, QImage::Format_ARGB32)
    {
        // A QImage made from a size has undefined pixels, so the checks for untouched black depend
        // on this fill.
        FImage.fill(Qt::black);
    }
    TSysColorsScope FColors{TSysColors::Fixed()};
    QImage FImage;
};

TEST_F(RowBackgroundTest, ColourNoneAndDefault)
{
    TRowEraseInfo info;
    info.Rect = QRect(0, 0, 10, 10);
    info.TreeColor = clYellow;
    {
        TCanvas c(&FImage);
        EraseRowBackground(c, info, eaColor, clRed);
        info.Rect = QRect(10, 0, 10, 10);
        // The clRed argument counts for eaColor alone: eaNone leaves the black, and eaDefault
        // takes TreeColor.
        EraseRowBackground(c, info, eaNone, clRed);
        info.Rect = QRect(20, 0, 10, 10);
        EraseRowBackground(c, info, eaDefault, clRed);
    }
    EXPECT_EQ(FImage.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(FImage.pixel(15, 5), qRgb(0, 0, 0));
    EXPECT_EQ(FImage.pixel(25, 5), qRgb(255, 255, 0));
}

TEST_F(RowBackgroundTest, TiledPictureFollowsTheWindowOffset)
{
    QImage pic(4, 4, QImage::Format_ARGB32);
    pic.fill(Qt::white);
    pic.setPixel(0, 0, qRgb(0, 0, 255));
    TRowEraseInfo info;
    info.Rect = QRect(0, 0, 40, 10);
    info.RowOrigin = QPoint(0, 18); // this row lies 18 pixels down the window
    info.Background = &pic;
    // The tile repeats every 4 pixels, so the offset moves its marked column to x 1, 5, 9 and so
    // on. Vertically, row 2 here is window row 18 + 2 = 20, a multiple of 4.
    info.BackgroundOffset = QPoint(1, 0);
    {
        TCanvas c(&FImage);
        EraseRowBackground(c, info, eaDefault, clRed);
    }
    // Window rows 20, 24, ... hold the marked pixel: row 2 and 6 of this row.
    EXPECT_EQ(FImage.pixel(1, 2), qRgb(0, 0, 255));
    EXPECT_EQ(FImage.pixel(5, 6), qRgb(0, 0, 255));
    EXPECT_EQ(FImage.pixel(0, 2), qRgb(255, 255, 255));
    EXPECT_EQ(FImage.pixel(1, 3), qRgb(255, 255, 255));
    EXPECT_EQ(FImage.pixel(1, 12), qRgb(0, 0, 0)); // outside the rectangle
}

TEST_F(RowBackgroundTest, StaticTransparentPictureShowsTheTreeColour)
{
    QImage pic(4, 4, QImage::Format_ARGB32);
    pic.fill(Qt::transparent);
    pic.setPixel(1, 1, qRgb(0, 255, 0));
    TRowEraseInfo info;
    info.Rect = QRect(0, 0, 20, 10);
    info.TreeColor = clWhite;
    info.Background = &pic;
    info.StaticBackground = true;
    info.BackgroundTransparent = true;
    // The picture covers 5 to 8 both ways, which puts its green pixel (1, 1) at (6, 6). Tiling
    // would repeat it at x 10 and 14, the two places checked for white.
    info.BackgroundOffset = QPoint(5, 5);
    {
        TCanvas c(&FImage);
        EraseRowBackground(c, info, eaDefault, clRed);
    }
    EXPECT_EQ(FImage.pixel(6, 6), qRgb(0, 255, 0));
    EXPECT_EQ(FImage.pixel(10, 6), qRgb(255, 255, 255));
    EXPECT_EQ(FImage.pixel(14, 6), qRgb(255, 255, 255)); // painted once, not tiled
}

TEST_F(RowBackgroundTest, FullRowSelectionIsShorterUnderGridLines)
{
    TRowEraseInfo info;
    info.Rect = QRect(0, 0, 20, 10);
    info.TreeColor = clWhite;
    info.FullRowSelected = true;
    info.Focused = true;
    info.FocusedSelectionColor = clBlue;
    info.FocusedSelectionBorderColor = clRed;
    info.HorzGridLines = true;
    {
        TCanvas c(&FImage);
        EraseRowBackground(c, info, eaDefault, clNone);
    }
    EXPECT_EQ(FImage.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(FImage.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(FImage.pixel(5, 8), qRgb(255, 0, 0));
    EXPECT_EQ(FImage.pixel(5, 9), qRgb(255, 255, 255)); // the grid line's row keeps the tree colour
}

TEST(RowGeometry, ImagesArePlacedAndTheContentShrinks)
{
    QRect content(10, 0, 100, 20);
    // A height of 16 in 20 leaves 2 above. The left edge moves by 18, the image's width and 2
    // more; on the right the image ends at 109 and the content again loses 18.
    EXPECT_EQ(PlaceImage(content, QSize(16, 16), 10, false), QPoint(10, 2));
    EXPECT_EQ(content.left(), 28);
    EXPECT_EQ(PlaceImage(content, QSize(16, 16), 10, true), QPoint(94, 2));
    EXPECT_EQ(content.right(), 91);

    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        TCanvas c(&img);
        const QRegion region(QRect(0, 0, 3, 10));
        // Region and rectangle both apply: columns 0 to 2 and 2 to 9 share just column 2.
        SetCanvasClipRegion(c, QRect(2, 0, 8, 10), &region);
        c.Brush.Color = clBlack;
        c.FillRect(QRect(0, 0, 10, 10));
    }
    EXPECT_EQ(img.pixel(2, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(1, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(3, 5), qRgb(255, 255, 255));
}

TEST(RowGeometry, FontChangesGoToTheTreeWhileACellIsPainted)
{
    TCanvas c;
    int before = 0;
    int during = 0;
    c.Font.OnChange = [&] { ++before; };
    {
        // The redirect lasts as long as this object; the change after the block reaches the font's
        // own handler again.
        TFontChangeRedirect hook(c.Font, [&] { ++during; });
        c.Font.SetColor(clRed);
    }
    c.Font.SetColor(clBlue);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(before, 1);
}

} // namespace
