// System colours through a palette, the special colours, and image lists.
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/image_list.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRgb>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Checks colour values, the replaceable system colour table and image lists, judging drawing by
// reading pixels back from a QImage. TSysColorsScope puts a known table in force while it lives,
// and both the colour conversions and blended drawing take their system colours from it. TColor
// keeps red in its low byte while QRgb keeps blue there, so expected values swap ends between the
// two.
TEST(Colors, SystemColoursResolveThroughTheCurrentTable)
{
    TSysColors custom = TSysColors::Fixed();
    // The low byte of a system colour is its index in the table, which is what the mask leaves.
    custom.SetRgb(clHighlight & 0xFF, 0xFF0000); // blue
    TSysColorsScope scope(custom);
    EXPECT_TRUE(IsSysColor(clHighlight));
    EXPECT_FALSE(IsSysColor(clRed));
    EXPECT_EQ(ColorToRGB(clHighlight), clBlue);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    EXPECT_EQ(ToQColor(clHighlight), QColor(0, 0, 255));
    // The low byte FF is red, 80 is green and the high byte 00 is blue.
    EXPECT_EQ(ToQColor(0x0080FF), QColor(255, 128, 0));
    EXPECT_EQ(FromQColor(QColor(255, 128, 0)), 0x0080FF);
    EXPECT_EQ(ColorToColorRef(clNone), 0xFFFFFFFFu);
    EXPECT_EQ(ColorToColorRef(clDefault), 0xFF000000u);
    EXPECT_EQ(ColorToColorRef(clBtnFace), static_cast<std::uint32_t>(ColorToRGB(clBtnFace)));
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
}

TEST(Colors, PaletteFillsTheMainRoles)
{
    QPalette p;
    p.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    const TSysColors c = TSysColors::FromPalette(p);
    EXPECT_EQ(c.Rgb(clWindow & 0xFF), static_cast<std::uint32_t>(RGBColor(1, 2, 3)));
    EXPECT_EQ(c.Rgb(clHighlight & 0xFF), static_cast<std::uint32_t>(RGBColor(4, 5, 6)));
}

TEST(ImageList, StripsSplitIntoSquaresWithTheMaskTransparent)
{
    QImage strip(400, 16, QImage::Format_ARGB32);
    strip.fill(qRgb(255, 0, 255));
    // Each 16-pixel square gets one pixel whose red value is its own number, so a wrong cut or
    // order would show.
    for (int i = 0; i < 25; ++i)
        strip.setPixel(i * 16 + 5, 5, qRgb(i, 0, 0));
    // The list starts at 8 by 8 but ends at 16 by 16, the height of the strip.
    TImageList list(8, 8);
    int changes = 0;
    const int id = list.AddChangeListener([&] { ++changes; });
    EXPECT_EQ(list.AddStrip(strip, clFuchsia), 25);
    EXPECT_EQ(list.Count(), 25);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);
    EXPECT_EQ(qAlpha(list.Image(3).pixel(0, 0)), 0);
    EXPECT_EQ(list.Image(3).pixel(5, 5), qRgb(3, 0, 0));
    // Listeners hear of each image, not once for the strip.
    EXPECT_EQ(changes, 25);
    list.RemoveChangeListener(id);
    list.Clear();
    EXPECT_EQ(changes, 25);
    EXPECT_TRUE(list.Image(0).isNull());
}

TEST(ImageList, ListenersLearnOnceThatTheListGoesAway)
{
    int kept = 0;
    int removed = 0;
    {
        TImageList list;
        // The second function is the one called when the list is destroyed at the end of this
        // block.
        list.AddChangeListener([] {}, [&] { ++kept; });
        const int id = list.AddChangeListener([] {}, [&] { ++removed; });
        list.RemoveChangeListener(id);
    }
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 0);
}

TEST(ImageList, DrawsNormalBlendedDisabledAndWithOverlay)
{
    TSysColorsScope scope(TSysColors::Fixed());
    TImageList list(4, 4);
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(qRgb(255, 255, 255));
    dot.setPixel(1, 1, qRgb(0, 255, 0));
    list.Add(red);
    list.AddMasked(dot, clWhite);
    list.SetOverlay(14, 1);
    // Five slots of 4 pixels with a gap column between them, so each drawing can be checked alone.
    QImage img(25, 4, QImage::Format_ARGB32);
    img.fill(qRgb(0, 0, 0));
    {
        TCanvas c(&img);
        list.DrawOverlay(c, 0, 0, 0, 14);
        list.DrawBlended(c, 5, 0, 0, clBlue);
        list.Draw(c, 10, 0, 0, false);
        list.Draw(c, 15, 0, 7); // no such image: nothing
        list.DrawBlended(c, 20, 0, 0, clDefault); // the highlight colour
    }
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 255, 0));
    // Half of red 255 and half of blue 255, each rounded down to 127.
    EXPECT_EQ(img.pixel(5, 0), qRgb(127, 0, 127));
    const QRgb grey = img.pixel(10, 0);
    // Plain red would differ by 255 here, and an undrawn black slot would fail the next check.
    EXPECT_LT(std::abs(qRed(grey) - qGreen(grey)), 10); // grey, not red
    EXPECT_GT(qGreen(grey), 0);
    EXPECT_EQ(img.pixel(15, 0), qRgb(0, 0, 0));
    const TColor hl = ColorToRGB(clHighlight);
    EXPECT_EQ(img.pixel(20, 0), qRgb((255 + GetRValue(hl)) / 2, GetGValue(hl) / 2, GetBValue(hl) / 2));
}

} // namespace
