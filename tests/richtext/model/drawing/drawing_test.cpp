/*
 * Checks the drawing helpers by the pixels and numbers they yield: line patterns, resolution
 * scaling, text widths and picture output. The line and picture tests draw in red on a white
 * TSurface through a TCanvas and compare whole rows as strings, so a shift, a gap or a stray pixel
 * can be read in the failure text. The pixels-per-inch override and the halftone setting outlive
 * the calls that set them, so the tests that change them set them again at the end.
 */
#include "richtext/model/drawing/device_drawing.h"
#include "richtext/model/drawing/line_pattern.h"
#include "richtext/model/text/unicode_text.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A white surface and a way to read one row of it as text.
struct TSurface
{
    QImage Image{40, 24, QImage::Format_RGB32};
    // QImage leaves the pixels of a new image uninitialised, so without the fill the '.' cells
    // would rest on chance.
    TSurface() { Image.fill(Qt::white); }
    // 'X' where the pixel is red, '.' elsewhere.
    std::string row(int y, int width = 20) const
    {
        std::string s;
        for (int x = 0; x < width; ++x)
            s += Image.pixel(x, y) == qRgb(255, 0, 0) ? 'X' : '.';
        return s;
    }
};

} // namespace

TEST(LinePattern, PatternsByWidth)
{
    struct TCase
    {
        // With base 0 the pattern's length follows from the line's width: dashes of width 1 repeat
        // every 3 pixels. Any other base here is the period itself: dash-dot at base 7 is 4 on, 1
        // off, 1 on, 1 off.
        int kind, base, width, right;
        std::string row;
    };
    const TCase cases[] = {
        {dvlpSolid, 0, 1, 20, "XXXXXXXXXXXXXXXXXXXX"},
        {dvlpDots, 0, 1, 20, "X.X.X.X.X.X.X.X.X.X."},
        {dvlpDotsByLength, 0, 1, 20, "X.X.X.X.X.X.X.X.X.X."},
        {dvlpDashes, 0, 1, 20, "XX.XX.XX.XX.XX.XX.XX"},
        {dvlpDashDot, 0, 1, 20, "XX.X.XX.X.XX.X.XX.X."},
        {dvlpDashDotDot, 0, 1, 20, "XX.X.X.XX.X.X.XX.X.X"},
        {dvlpDashes, 0, 1, 7, "XX.XX.X............."}, // cut at Right
        {dvlpDotsByLength, 4, 1, 20, "XX..XX..XX..XX..XX.."},
        {dvlpDashes, 6, 1, 20, "XXXX..XXXX..XXXX..XX"},
        {dvlpDashDot, 7, 1, 20, "XXXX.X.XXXX.X.XXXX.X"},
        {dvlpDashDotDot, 8, 1, 20, "XXX.X.X.XXX.X.X.XXX."},
    };
    for (const TCase& c : cases) {
        TSurface s;
        TCanvas canvas(&s.Image);
        // The right edge goes before the left one: 10 is Y, then Right, then Left 0. Right is
        // exclusive, so 7 paints columns 0 to 6 at most.
        DVDrawLinePattern(canvas, clRed, c.kind, c.base, 10, c.right, 0, c.width);
        EXPECT_EQ(s.row(10), c.row) << "kind " << c.kind << " base " << c.base;
        // A line of width 1 may touch row 10 only.
        EXPECT_EQ(s.row(9), std::string(20, '.'));
        EXPECT_EQ(s.row(11), std::string(20, '.'));
    }
}

TEST(LinePattern, ThickBandsAndDots)
{
    {
        TSurface s;
        TCanvas canvas(&s.Image);
        canvas.Brush.Color = clBlue;
        // The band starts at Y - width / 2: 10 - 1 = 9, so width 3 covers rows 9 to 11. Left 2
        // leaves columns 0 and 1 white.
        DVDrawLinePattern(canvas, clRed, dvlpSolid, 0, 10, 20, 2, 3);
        EXPECT_EQ(s.row(8), std::string(20, '.'));
        for (int y = 9; y <= 11; ++y)
            EXPECT_EQ(s.row(y), ".." + std::string(18, 'X'));
        EXPECT_EQ(s.row(12), std::string(20, '.'));
        EXPECT_EQ(canvas.Brush.Color, clBlue); // the caller's brush is kept
    }
    {
        // Width 2: squares of 2 every 4, two rows from Y - 1.
        TSurface s;
        TCanvas canvas(&s.Image);
        DVDrawLinePattern(canvas, clRed, dvlpDots, 0, 10, 20, 0, 2);
        EXPECT_EQ(s.row(9), "XX..XX..XX..XX..XX..");
        EXPECT_EQ(s.row(10), "XX..XX..XX..XX..XX..");
        EXPECT_EQ(s.row(11), std::string(20, '.'));
    }
    {
        // Width 6: round dots of 6 every 12; the corners of their boxes stay empty.
        TSurface s;
        TCanvas canvas(&s.Image);
        DVDrawLinePattern(canvas, clRed, dvlpDots, 0, 10, 30, 0, 6);
        // The boxes cover rows 7 to 12 and columns 0 to 5, then 12 to 17. Columns 3 and 15 lie
        // inside dots, (0, 7) is a box corner, and column 9 falls in the gap from 6 to 11.
        EXPECT_EQ(s.Image.pixel(3, 10), qRgb(255, 0, 0));
        EXPECT_EQ(s.Image.pixel(15, 10), qRgb(255, 0, 0));
        EXPECT_NE(s.Image.pixel(0, 7), qRgb(255, 0, 0));
        EXPECT_NE(s.Image.pixel(9, 10), qRgb(255, 0, 0));
    }
}

TEST(LinePattern, NothingForAnEmptyBand)
{
    TSurface s;
    TCanvas canvas(&s.Image);
    // Width 0 gives no rows, and the next call has Right equal to Left, which gives no columns.
    // The loop reads all 40 columns, not just the 20 that row() takes by default.
    DVDrawLinePattern(canvas, clRed, dvlpDashes, 0, 10, 20, 0, 0);
    DVDrawLinePattern(canvas, clRed, dvlpDashes, 0, 10, 5, 5, 2);
    for (int y = 0; y < 24; ++y)
        EXPECT_EQ(s.row(y, 40), std::string(40, '.'));
}

TEST(DeviceDrawing, ResolutionsOfACanvasPerAxis)
{
    const int saved = DVPixelsPerInchOverride();
    // Fixes the screen side at 96, so that the expected values do not depend on the machine's
    // display.
    DVSetPixelsPerInchOverride(96);
    struct Case
    {
        // An inch is 0.0254 m: 11811 * 0.0254 = 299.9994, so the result has to be rounded, as
        // cutting it off would give 299. 5906 comes to 150.01.
        int dotsPerMeterX, dotsPerMeterY, ppix, ppiy;
    } cases[] = {{11811, 11811, 300, 300}, {11811, 5906, 300, 150}};
    for (const Case& c : cases) {
        QImage page(10, 10, QImage::Format_RGB32);
        page.setDotsPerMeterX(c.dotsPerMeterX);
        page.setDotsPerMeterY(c.dotsPerMeterY);
        TCanvas canvas(&page);
        TDVScreenAndDevice sd;
        DVInitScreenAndDevice(sd, canvas);
        EXPECT_EQ(sd.ppixScreen, 96);
        EXPECT_EQ(sd.ppiyScreen, 96);
        EXPECT_EQ(sd.ppixDevice, c.ppix);
        EXPECT_EQ(sd.ppiyDevice, c.ppiy);
        // Horizontal lengths scale by the horizontal resolution, vertical ones by the vertical.
        EXPECT_EQ(DVXToDevice(96, sd), c.ppix);
        EXPECT_EQ(DVYToDevice(96, sd), c.ppiy);
    }
    DVSetPixelsPerInchOverride(saved);
    // The device has twice the screen's resolution, so position and size are both halved on the
    // way back.
    const TDVScreenAndDevice half{96, 96, 192, 192, 0, 0};
    EXPECT_EQ(DVRectToScreen(QRect(10, 20, 100, 50), half), QRect(5, 10, 50, 25));
}

TEST(DeviceDrawing, TextWidthSkipsZeroWidthCharacters)
{
    // Each counted character is 10 wide, whatever fonts are installed. The first string has four
    // characters, two of them of zero width, hence 20.
    TTextBackendScope backend(std::make_shared<TFixedTextBackend>(10));
    TCanvas canvas;
    EXPECT_EQ(DVUTextWidth(DVUWideToRaw(QString::fromUtf8("a\u200Bb\u2060")), canvas, {dvioUnicode}), 20);
    canvas.Font.SetCharset(204);
    // Without dvioUnicode the string is 8-bit text: three bytes are three characters, 30 in all.
    EXPECT_EQ(DVUTextWidth("\xE6\xE6\xE6", canvas, {}), 30);
    // The fixed-metrics font carries its sub- and superscript sizes.
    const std::optional<TTextMetrics> outline = DVGetOutlineTextMetrics(canvas);
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(outline->SubscriptSize.height(), 6);
}

TEST(DeviceDrawing, PictureToDeviceScalesAndStretches)
{
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    const TDVScreenAndDevice doubled{96, 96, 192, 192, 0, 0};
    for (bool byCanvas : {false, true}) {
        for (bool halftone : {false, true}) {
            DVSetHalftoneStretching(halftone);
            TSurface s;
            TCanvas canvas(&s.Image);
            // A size of -1 keeps the picture's own, here 2 by 2, and the doubled resolution makes
            // it 4 by 4. The position is not scaled: the picture starts at column 1 and row 1. All
            // four combinations of the two flags must agree.
            DVPictureToDevice(canvas, 1, 1, -1, -1, &doubled, red, byCanvas);
            EXPECT_EQ(s.row(0), std::string(20, '.'));
            for (int y = 1; y <= 4; ++y)
                EXPECT_EQ(s.row(y), ".XXXX" + std::string(15, '.')) << y;
            EXPECT_EQ(s.row(5), std::string(20, '.'));
        }
    }
    DVSetHalftoneStretching(false);
    TSurface s;
    TCanvas canvas(&s.Image);
    // With no resolutions given nothing is scaled: the width is stretched to the given 3, while
    // the height stays at the picture's own 2 rows.
    DVPictureToDevice(canvas, 0, 0, 3, -1, nullptr, red, false);
    EXPECT_EQ(s.row(1), "XXX" + std::string(17, '.'));
    EXPECT_EQ(s.row(2), std::string(20, '.'));
}
