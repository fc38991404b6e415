// Canvas state and shapes: brushes, patterns, inversion, edges, clipping, origin and pixels.
#include "platform/canvas.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

namespace {

// Gives each test a white image of 40 x 30 pixels to draw on, with the system colours fixed for as
// long as the fixture lives.
class CanvasTest : public ::testing::Test
{
protected:
    CanvasTest()
        : FImage(40, 30, QImage::Format_ARGB32)
    {
        FImage.fill(Qt::white);
    }
    // Reads in image coordinates, whatever origin or clip a canvas has set.
    QRgb at(int x, int y) const { return FImage.pixel(x, y); }

    TSysColorsScope FColors{TSysColors::Fixed()};
    QImage FImage;
};

TEST_F(CanvasTest, FillRectExcludesRightAndBottomEdge)
{
    {
        TCanvas c(&FImage);
        c.Brush.Color = clRed;
        // Five wide from 2 and four high from 3 covers x 2 to 6 and y 3 to 6, so (6, 6) is the
        // last red pixel while x = 7 and y = 7 stay white.
        c.FillRect(QRect(2, 3, 5, 4));
        c.Brush.Style = TBrushStyle::bsClear;
        c.Brush.Color = clBlue;
        c.FillRect(QRect(20, 20, 5, 5)); // a clear brush paints nothing
    }
    EXPECT_EQ(at(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(at(6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(at(7, 6), qRgb(255, 255, 255));
    EXPECT_EQ(at(6, 7), qRgb(255, 255, 255));
    EXPECT_EQ(at(22, 22), qRgb(255, 255, 255));
}

TEST_F(CanvasTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    {
        TCanvas c(&FImage);
        c.Pen.Color = clBlack;
        c.Brush.Color = clLime;
        // The outline lies inside the rectangle: its last pixel is (9, 9), and (10, 9) is
        // untouched.
        c.Rectangle(QRect(0, 0, 10, 10));
        c.Pen.Style = TPenStyle::psClear;
        c.Brush.Color = clBlue;
        // Ten pixels from x = 20 would end at 29; without a pen the filling ends at x = 28 and y =
        // 8.
        c.Rectangle(QRect(20, 0, 10, 10)); // without a pen: one pixel smaller
    }
    EXPECT_EQ(at(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(at(9, 9), qRgb(0, 0, 0));
    EXPECT_EQ(at(10, 9), qRgb(255, 255, 255));
    EXPECT_EQ(at(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(at(28, 8), qRgb(0, 0, 255));
    EXPECT_EQ(at(29, 5), qRgb(255, 255, 255));
}

TEST_F(CanvasTest, PatternBrushPaintsZeroBitsInTheTextColourAlignedToTheDevice)
{
    {
        TCanvas c(&FImage);
        c.SetOrigin(QPoint(3, 0)); // the pattern must not move with the origin
        c.Font.SetColor(clBlack);
        c.Brush.Color = clWhite;
        // Each byte is one row with bit 7 at the left. 0x55 is 01010101 and 0xAA is 10101010,
        // which makes a chessboard: set bits take the brush colour, clear bits the font colour.
        c.Brush.SetPattern({0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA});
        // With the origin at 3, x = -3 falls on the image's column 0, so the filled columns are 0
        // to 15.
        c.FillRect(QRect(-3, 0, 16, 4));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool one = ((x + y) & 1) == 1; // 0x55: bit 7 (x = 0) is clear
            EXPECT_EQ(at(x, y), one ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << "," << y;
        }
}

TEST_F(CanvasTest, PatternBrushFollowsTheBrushOrigin)
{
    {
        TCanvas c(&FImage);
        c.Font.SetColor(clBlack);
        c.Brush.Color = clWhite;
        c.Brush.SetPattern({0x80, 0, 0, 0, 0, 0, 0, 0}); // one white pixel in every 8 x 8 cell
        c.SetBrushOrigin(QPoint(3, 1));
        c.FillRect(QRect(0, 0, 20, 10));
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // White is expected at x 3, 11 and 19 and y 1 and 9. Left of or above the brush origin
            // the remainder is negative and not zero, as for x = 0, where -3 % 8 is -3.
            const bool white = (x - 3) % 8 == 0 && (y - 1) % 8 == 0;
            EXPECT_EQ(at(x, y), white ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << "," << y;
        }
}

TEST_F(CanvasTest, FocusRectsOfAnySizeInvertEveryOtherBorderPixelOnce)
{
    const QRgb ground = qRgb(10, 200, 30);
    // Each channel is 255 minus the ground's: 10 becomes 245, 200 becomes 55 and 30 becomes 225.
    const QRgb inverted = qRgb(245, 55, 225);
    // In rectangles one pixel wide or high, opposite edges fall on the same pixels, and corners
    // belong to two edges in any size; a pixel inverted once for each edge would return to the
    // ground colour.
    const QSize sizes[] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {7, 4}};
    for (const QSize size : sizes) {
        FImage.fill(ground);
        const QRect r(QPoint(3, 3), size);
        TCanvas c(&FImage);
        c.DrawFocusRect(r);
        for (int y = 0; y < FImage.height(); ++y)
            for (int x = 0; x < FImage.width(); ++x) {
                const bool border = r.contains(x, y)
                    && (x == r.left() || x == r.right() || y == r.top() || y == r.bottom());
                // The dots follow the sum of the image coordinates: (3, 3) gives 6 and is
                // inverted, (4, 3) gives 7 and is not.
                const bool dot = border && (x + y) % 2 == 0;
                EXPECT_EQ(at(x, y), dot ? inverted : ground) << size.width() << "x" << size.height() << " at " << x << "," << y;
            }
        // Inverting the same dots again restores them, which is how a focus rectangle is removed
        // without repainting.
        c.DrawFocusRect(r);
        EXPECT_EQ(at(3, 3), ground);
    }
}

TEST_F(CanvasTest, NotModeRectangleInvertsOutlineAndFilling)
{
    FImage.fill(qRgb(10, 200, 30));
    const QImage before = FImage.copy();
    TCanvas c(&FImage);
    c.Pen.Mode = TPenMode::pmNot;
    c.Brush.Color = clRed;
    // The rectangle covers 2 to 7 both ways, so (7, 7) is its corner and (8, 8) lies outside.
    c.Rectangle(QRect(2, 2, 6, 6));
    EXPECT_EQ(at(2, 2), qRgb(245, 55, 225));
    EXPECT_EQ(at(7, 7), qRgb(245, 55, 225));
    EXPECT_EQ(at(4, 4), qRgb(245, 55, 225)); // the brush colour is not painted
    EXPECT_EQ(at(8, 8), qRgb(10, 200, 30));
    c.Rectangle(QRect(2, 2, 6, 6));
    EXPECT_EQ(FImage, before);
}

TEST_F(CanvasTest, PixelsOfAPremultipliedImageReadAsTheirColour)
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    // An alpha of 51 is a fifth of 255, so the image stores 40, 20 and 10; the canvas has to
    // divide by the alpha to give 200, 100 and 50 again.
    image.fill(QColor(200, 100, 50, 51));
    TCanvas c(&image);
    EXPECT_EQ(c.Pixel(1, 1), RGBColor(200, 100, 50));
}

TEST_F(CanvasTest, FocusRectAndInvertRectUndoThemselves)
{
    FImage.fill(qRgb(10, 200, 30));
    const QImage before = FImage.copy();
    {
        TCanvas c(&FImage);
        // The corner (2, 2) has an even sum and is a dot, (3, 2) has an odd one, and (10, 6) lies
        // in the interior, which stays as it is.
        c.DrawFocusRect(QRect(2, 2, 20, 10));
        EXPECT_EQ(FImage.pixel(2, 2), qRgb(245, 55, 225));
        EXPECT_EQ(FImage.pixel(3, 2), qRgb(10, 200, 30));
        EXPECT_EQ(FImage.pixel(10, 6), qRgb(10, 200, 30));
        c.DrawFocusRect(QRect(2, 2, 20, 10));
        c.InvertRect(QRect(0, 0, 5, 5));
        EXPECT_EQ(FImage.pixel(4, 4), qRgb(245, 55, 225));
        c.InvertRect(QRect(0, 0, 5, 5));
        c.Pen.Mode = TPenMode::pmNot;
        c.MoveTo(0, 20);
        c.LineTo(10, 20);
        EXPECT_EQ(FImage.pixel(9, 20), qRgb(245, 55, 225));
        EXPECT_EQ(FImage.pixel(10, 20), qRgb(10, 200, 30)); // the end point is left out
        // The same line again takes back the inversion, so the image can be compared whole at the
        // end.
        c.MoveTo(0, 20);
        c.LineTo(10, 20);
    }
    EXPECT_EQ(FImage, before);
}

TEST_F(CanvasTest, EdgesUseTheSystemColoursAndAdjust)
{
    QRect r(0, 0, 10, 10);
    {
        TCanvas c(&FImage);
        // The raised edge is two pixels thick: the left side shows the 3D light and then the
        // highlight, the right side the shadow and then, outermost, the dark shadow. BF_MIDDLE
        // fills the rest with the button face, and BF_ADJUST shrinks r by 2 on each side, from 10
        // x 10 to 6 x 6.
        c.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
    }
    const TColor light = ColorToRGB(cl3DLight);
    const TColor dark = ColorToRGB(cl3DDkShadow);
    const TColor hi = ColorToRGB(clBtnHighlight);
    const TColor shadow = ColorToRGB(clBtnShadow);
    // TColor and QRgb order their channels differently, so the colour is taken apart and put
    // together again.
    auto rgb = [](TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
    EXPECT_EQ(at(0, 5), rgb(light));
    EXPECT_EQ(at(9, 5), rgb(dark));
    EXPECT_EQ(at(1, 5), rgb(hi));
    EXPECT_EQ(at(8, 5), rgb(shadow));
    EXPECT_EQ(at(5, 5), rgb(ColorToRGB(clBtnFace)));
    EXPECT_EQ(r, QRect(2, 2, 6, 6));

    QRect top(20, 0, 10, 10);
    {
        TCanvas c(&FImage);
        // Only the top side is asked for, so the left column at (20, 5) must stay white.
        c.DrawEdge(top, BDR_SUNKENOUTER, BF_TOP | BF_FLAT);
    }
    EXPECT_EQ(at(25, 0), rgb(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(at(20, 5), qRgb(255, 255, 255));
}

TEST_F(CanvasTest, ClipOriginAndPixelsWithSaveAndRestore)
{
    {
        TCanvas c(&FImage);
        c.Save();
        c.SetOrigin(QPoint(10, 10));
        // Given after the origin and measured from it, so the clip covers 10 to 14 of the image
        // both ways.
        c.SetClipRect(QRect(0, 0, 5, 5));
        c.Brush.Color = clRed;
        // From -10 this spans the whole image, so whatever stays white was kept out by the clip
        // alone.
        c.FillRect(QRect(-10, -10, 40, 40));
        EXPECT_EQ(c.Pixel(0, 0), clRed);
        EXPECT_EQ(c.Pixel(5, 5), clWhite);
        c.SetPixel(-10, -10, clBlue); // outside the clip: nothing
        EXPECT_EQ(c.Pixel(-10, -10), clWhite);
        c.SetPixel(4, 4, clBlue);
        EXPECT_EQ(c.Pixel(4, 4), clBlue);
        // Logical x = 100 is column 110 of an image 40 wide; reading there gives clNone, while a
        // pixel merely outside the clip can still be read.
        EXPECT_EQ(c.Pixel(100, 0), clNone);
        // Origin, brush and clip all return to their state at Save, so the next rectangle is
        // placed in plain image coordinates.
        c.Restore();
        EXPECT_EQ(c.Origin(), QPoint());
        EXPECT_EQ(c.Brush.Color, clWhite);
        EXPECT_FALSE(c.HasClip());
        c.Brush.Color = clLime;
        c.FillRect(QRect(30, 0, 2, 2));
    }
    EXPECT_EQ(at(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(at(14, 14), qRgb(0, 0, 255));
    EXPECT_EQ(at(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(at(9, 9), qRgb(255, 255, 255));
    EXPECT_EQ(at(0, 0), qRgb(255, 255, 255)); // outside the clip
    EXPECT_EQ(at(30, 0), qRgb(0, 255, 0));
}

TEST_F(CanvasTest, OpaqueTextPaintsItsCellWithTheBrush)
{
    // Every character is 10 wide, with 8 pixels above the baseline and 2 below it, so the expected
    // pixels do not depend on installed fonts.
    TTextBackendScope scope(std::make_shared<TFixedTextBackend>(10, 8, 2));
    {
        TCanvas c(&FImage);
        c.Brush.Color = clYellow;
        c.Font.SetColor(clBlack);
        c.TextOut(0, 0, QStringLiteral(" "));
        c.TextAlign = TA_RIGHT | TA_BASELINE;
        c.Brush.Style = TBrushStyle::bsClear;
        // Right aligned at 40, the character takes columns 30 to 39; its rows run from 12 to 21
        // around the baseline at 20.
        c.TextOut(40, 20, QStringLiteral("a"));
        c.TextAlign = TA_LEFT | TA_TOP;
        QRect cell(0, 22, 20, 5);
        c.Brush.Color = clBlue;
        // The brush is still clear, yet ETO_OPAQUE fills the cell with its colour. The character
        // would reach down to row 31, but the cell ends at row 26.
        c.ExtTextOut(0, 22, ETO_OPAQUE | ETO_CLIPPED, &cell, QStringLiteral("x"));
    }
    EXPECT_EQ(at(5, 5), qRgb(255, 255, 0));
    EXPECT_EQ(at(10, 5), qRgb(255, 255, 255));
    EXPECT_EQ(at(30, 12), qRgb(0, 0, 0));  // top at baseline 20 - ascent 8
    EXPECT_EQ(at(39, 21), qRgb(0, 0, 0));
    EXPECT_EQ(at(29, 12), qRgb(255, 255, 255));
    EXPECT_EQ(at(15, 24), qRgb(0, 0, 255));
    EXPECT_EQ(at(5, 26), qRgb(0, 0, 0));
    EXPECT_EQ(at(5, 27), qRgb(255, 255, 255)); // clipped to the cell
}

TEST_F(CanvasTest, CharacterExtraWidensExtentsAndCopyRectCopiesExactly)
{
    TTextBackendScope scope(std::make_shared<TFixedTextBackend>(10, 8, 2));
    TCanvas m;
    m.TextCharacterExtra = 2;
    QVector<int> ext;
    int fit = 0;
    // Each character advances 10 + 2 pixels. The limit of 24 is inclusive, so two characters fit,
    // but the width is still that of all three.
    EXPECT_EQ(m.TextExtentEx(QStringLiteral("abc"), 24, &fit, &ext).width(), 36);
    EXPECT_EQ(ext, (QVector<int>{12, 24, 36}));
    EXPECT_EQ(fit, 2);

    QImage src(4, 4, QImage::Format_ARGB32);
    // Blue with alpha 0 tells the two calls apart: a copy carries even the invisible colour over,
    // while drawing it changes nothing.
    src.fill(qRgba(0, 0, 255, 0));
    {
        TCanvas c(&FImage);
        c.CopyRect(QRect(0, 0, 4, 4), src, src.rect());
        c.Draw(10, 0, src);
    }
    EXPECT_EQ(FImage.pixel(1, 1), qRgba(0, 0, 255, 0));      // copied, alpha included
    EXPECT_EQ(FImage.pixel(11, 1), qRgb(255, 255, 255));     // drawn through its alpha
}

} // namespace

TEST_F(CanvasTest, ThinStraightLinesCoverStartToBeforeTheEndInEveryPenMode)
{
    struct Case
    {
        QPoint from, to;
        QRect cells; // what the line covers
    } cases[] = {
        {{3, 5}, {12, 5}, QRect(3, 5, 9, 1)},   // rightwards
        {{12, 8}, {3, 8}, QRect(4, 8, 9, 1)},   // leftwards: the end point stays out
        {{20, 2}, {20, 11}, QRect(20, 2, 1, 9)}, // downwards
        {{25, 11}, {25, 2}, QRect(25, 3, 1, 9)}, // upwards
    };
    // Inverting white gives black, so one expected picture serves both modes.
    for (TPenMode mode : {TPenMode::pmCopy, TPenMode::pmNot}) {
        for (const Case& k : cases) {
            // White again for each case, because leftover lines would spoil the comparison and
            // pmNot would invert them where they are crossed.
            FImage.fill(Qt::white);
            {
                TCanvas c(&FImage);
                c.Pen.Color = clBlack;
                c.Pen.Mode = mode;
                c.MoveTo(k.from.x(), k.from.y());
                c.LineTo(k.to.x(), k.to.y());
            }
            // The whole image is compared, so a stray pixel beside the line or at its end point
            // fails as well.
            for (int y = 0; y < FImage.height(); ++y)
                for (int x = 0; x < FImage.width(); ++x)
                    EXPECT_EQ(at(x, y), k.cells.contains(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                        << x << "," << y << " mode " << int(mode);
        }
    }
}
