/*
 * Checks the color substitution for each output mode, and the integer scaling between screen and
 * device coordinates. The color cases are a table run through both the foreground and the
 * background function. The scaling cases fix the rounding and the error value of MulDiv next to
 * conversions between the two resolutions.
 */
#include "richtext/model/drawing/dv_color.h"
#include "richtext/model/drawing/screen_and_device.h"

#include <gtest/gtest.h>

TEST(ColourModes, ColoursForEachMode)
{
    const TColor orange = RGBColor(255, 128, 0);
    struct TCase
    {
        TColor color;
        TDVColorMode mode;
        TColor fore, back;
    };
    // Foreground and background differ only for orange in black and white, where text turns black
    // and its background white. System colors become fixed ones for a printer, and clNone stays
    // clNone.
    const TCase cases[] = {
        {orange, dvcmColor, orange, orange},
        {clBtnFace, dvcmColor, clBtnFace, clBtnFace},
        {clBtnFace, dvcmPrinterColor, clSilver, clSilver},
        {clWindowText, dvcmPrinterColor, clBlack, clBlack},
        {clBtnShadow, dvcmPrinterColor, clGray, clGray},
        {orange, dvcmGrayScale, RGBColor(152, 152, 152), RGBColor(152, 152, 152)},
        {orange, dvcmBlackAndWhite, clBlack, clWhite},
        {clWhite, dvcmBlackOnWhite, clWhite, clWhite},
        {clWindow, dvcmBlackAndWhite, clWhite, clWhite},
        {clNone, dvcmBlackAndWhite, clNone, clNone},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(DVGetColorForMode(c.color, c.mode), c.fore) << c.color << " " << c.mode;
        EXPECT_EQ(DVGetBackColorForMode(c.color, c.mode), c.back) << c.color << " " << c.mode;
    }
    EXPECT_EQ(DVGetLuminance(clWhite), 255);
    EXPECT_EQ(DVColorToGray(clNone), clNone);
}

TEST(Scaling, MulDivAndDeviceConversion)
{
    EXPECT_EQ(MulDiv(10, 600, 96), 63); // 62.5 rounds away from zero
    EXPECT_EQ(MulDiv(-10, 600, 96), -63);
    EXPECT_EQ(MulDiv(10, 3, 4), 8);
    // Both a zero divisor and a result too large for an int give -1.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(2000000000, 2000000000, 1), -1);
    // The product 6000000000 exceeds 32 bits but the quotient fits, so the multiplication needs a
    // wider type.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
    // The screen has 96 dots per inch both ways, the device 600 across and 300 down: 150 device
    // rows are 150 * 96 / 300 = 48 screen rows.
    const TDVScreenAndDevice sd{96, 96, 600, 300, 0, 0};
    EXPECT_EQ(DVXToDevice(96, sd), 600);
    EXPECT_EQ(DVYToDevice(96, sd), 300);
    EXPECT_EQ(DVXToScreen(600, sd), 96);
    EXPECT_EQ(DVYToScreen(150, sd), 48);
    // The left and top edges belong to the rectangle; the right edge does not.
    EXPECT_TRUE(DVPointInRect(0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(DVPointInRect(1, 0, 0, 0, 1, 1));
    EXPECT_FALSE(DVPointInRect(0, -1, 0, 0, 1, 1));
}

TEST(Scaling, PixelsPerInchOverride)
{
    // The override is global to the process, so the value found is put back at the end. Setting 0
    // turns it off, after which the resolution is only known to be positive.
    const int saved = DVPixelsPerInchOverride();
    DVSetPixelsPerInchOverride(120);
    EXPECT_EQ(DVGetPixelsPerInch(), 120);
    DVSetPixelsPerInchOverride(0);
    EXPECT_GT(DVGetPixelsPerInch(), 0);
    DVSetPixelsPerInchOverride(saved);
}
