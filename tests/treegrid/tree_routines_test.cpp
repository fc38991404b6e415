// Shared tree routines: blending arithmetic, text fitting, word wrap, portable text drawing, rectangles.
#include "treegrid/tree_routines.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

QImage Filled(QRgb c, int w = 4, int h = 2)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

TEST(BlendBitmapRect, ConstantAlphaAtTheEndsAndWithBias)
{
    // The expected values fit dst + (src - dst) * alpha / 256, cut to whole numbers: 200 over 10
    // at alpha 255 gives 10 + 189 = 199, so even the highest alpha stops just short of the source.
    // The bias is then added to every channel, alpha included, and held within 0 to 255: with
    // -128, 10 becomes 0, 200 becomes 72 and an alpha of 255 becomes 127.
    struct TCase
    {
        QRgb src;
        QRgb dst;
        int alpha;
        int bias;
        QRgb expected;
    } cases[] = {
        {qRgba(200, 100, 50, 255), qRgba(10, 20, 30, 255), 0, 0, qRgba(10, 20, 30, 255)},
        {qRgba(200, 100, 50, 255), qRgba(10, 20, 30, 255), 255, 0, qRgba(199, 99, 49, 255)},
        {qRgba(255, 255, 255, 255), qRgba(0, 0, 255, 255), 128, 0, qRgba(127, 127, 255, 255)},
        {qRgba(200, 100, 50, 255), qRgba(10, 20, 30, 255), 0, 127, qRgba(137, 147, 157, 255)},
        {qRgba(200, 100, 50, 255), qRgba(200, 20, 30, 255), 0, 127, qRgba(255, 147, 157, 255)},
        {qRgba(200, 100, 50, 255), qRgba(10, 200, 130, 255), 0, -128, qRgba(0, 72, 2, 127)},
    };
    for (const TCase& c : cases) {
        const QImage src = Filled(c.src);
        QImage dst = Filled(c.dst);
        BlendBitmapRect(&src, &dst, QRect(0, 0, 4, 2), QPoint(0, 0), brmConstant, c.alpha, c.bias);
        // The last pixel of the 4 by 2 rectangle, which is reached only if the blend covers the
        // full width and height.
        EXPECT_EQ(dst.pixel(3, 1), c.expected) << std::hex << c.src << " a " << std::dec << c.alpha << " bias "
                                              << c.bias;
    }
}

TEST(BlendBitmapRect, PerPixelMasterAndTintModesAndPlacement)
{
    QImage src = Filled(qRgba(255, 0, 0, 128));
    QImage dst = Filled(qRgba(0, 0, 0, 0), 6, 3);
    // Two source pixels land at (3, 2) and (4, 2). Red becomes 255 * 128 / 256 = 127 and alpha 128
    // * 128 / 256 = 64; the neighbours checked below must stay untouched.
    BlendBitmapRect(&src, &dst, QRect(1, 0, 2, 1), QPoint(3, 2), brmPerPixel, 0, 0);
    EXPECT_EQ(dst.pixel(3, 2), qRgba(127, 0, 0, 64));
    EXPECT_EQ(dst.pixel(4, 2), qRgba(127, 0, 0, 64));
    EXPECT_EQ(dst.pixel(5, 2), qRgba(0, 0, 0, 0));
    EXPECT_EQ(dst.pixel(3, 1), qRgba(0, 0, 0, 0));

    QImage d2 = Filled(qRgba(0, 0, 0, 255));
    // The master alpha scales the pixel's own: 128 * 128 / 256 = 64, and then 255 * 64 / 256 cuts
    // to 63.
    BlendBitmapRect(&src, &d2, QRect(0, 0, 1, 1), QPoint(0, 0), brmMaster, 128, 0); // a = 64
    EXPECT_EQ(qRed(d2.pixel(0, 0)), 63);

    QImage d3 = Filled(qRgba(0, 0, 0, 255));
    // Tinting needs no source image, and the last argument carries the colour instead of a bias.
    // The target's alpha is halved too, from 255 to 127.
    BlendBitmapRect(nullptr, &d3, QRect(0, 0, 2, 1), QPoint(), brmTint, 128, clRed);
    EXPECT_EQ(d3.pixel(0, 0), qRgba(127, 0, 0, 127));
    EXPECT_EQ(d3.pixel(2, 0), qRgba(0, 0, 0, 255));

    QImage eight = QImage(4, 4, QImage::Format_Indexed8); // not 32-bit: nothing happens
    BlendBitmapRect(&src, &eight, QRect(0, 0, 1, 1), QPoint(), brmConstant, 255, 0);
    QImage d4 = Filled(qRgb(1, 2, 3));
    BlendBitmapRect(&src, &d4, QRect(0, 0, 100, 100), QPoint(2, 1), brmConstant, 255, 0); // cut to both images
    EXPECT_EQ(d4.pixel(0, 0), qRgb(1, 2, 3));
}

class TextRoutinesTest : public ::testing::Test
{
protected:
    TTextBackendScope FScope{std::make_shared<TFixedTextBackend>(10, 8, 2)};
    TCanvas FCanvas;
};

TEST_F(TextRoutinesTest, FitTextWithEllipsisAtExactWidths)
{
    // The ellipsis is added even to text that would fit, and at least one character is dropped:
    // "ab" in 1000 pixels gives "a...". An ellipsis width of 0 has the function measure it. A
    // width no greater than the ellipsis gives an empty string, while one pixel more gives the
    // ellipsis alone.
    struct TCase
    {
        const char* s;
        int width;
        int ellipsis;
        const char* expected;
    } cases[] = {
        {"abcdef", 60, 30, "abc..."}, {"abcdef", 59, 30, "ab..."}, {"abcdef", 60, 0, "abc..."},
        {"abcdef", 30, 30, ""},       {"abcdef", 0, 30, ""},       {"", 100, 30, ""},
        {"ab", 1000, 30, "a..."},     {"abcdef", 31, 30, "..."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitTextWithEllipsis(FCanvas, QString::fromUtf8(c.s), c.width, c.ellipsis),
                  QString::fromUtf8(c.expected))
            << c.s << " in " << c.width;
}

TEST_F(TextRoutinesTest, WrapTextToWidthBothDirections)
{
    // A line may fill the width exactly: "aa bb" takes 50 pixels, so 49 splits it. Words too long
    // for a line are cut, and a width below one character still takes one per line. Right to left,
    // lines are filled from the end of the text, so the short remainder comes last: "fgh", "cde",
    // "ab".
    struct TCase
    {
        const char* s;
        int width;
        bool rtl;
        const char* expected;
    } cases[] = {
        {"aa bb cc", 50, false, "aa bb\ncc"},
        {"aa bb cc", 49, false, "aa\nbb\ncc"},
        {"  aa bb  ", 100, false, "aa bb"},
        {"abcdefgh", 30, false, "abc\ndef\ngh"},
        {"abc", 5, false, "a\nb\nc"},
        {"x abcdefgh", 30, false, "x\nabc\ndef\ngh"},
        {"aa bb cc", 50, true, "bb cc\naa"},
        {"abcdefgh", 30, true, "fgh\ncde\nab"},
        {"   ", 30, false, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WrapTextToWidth(FCanvas, QString::fromUtf8(c.s), QRect(0, 0, c.width, 10), c.rtl, 0),
                  QString::fromUtf8(c.expected))
            << c.s << " in " << c.width << (c.rtl ? " rtl" : "");
}

TEST_F(TextRoutinesTest, WrapTextToWidthNeverSplitsASurrogatePair)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const QString word = QStringLiteral("ab") + face + face + QStringLiteral("c");
    // A pair counts as one character 10 pixels wide, so 25 pixels hold two faces side by side. At
    // 5 pixels a line takes one whole character, which for a face means both units.
    struct TCase
    {
        int width;
        bool rtl;
        QString expected;
    } cases[] = {
        {5, false, QStringLiteral("a\nb\n") + face + QStringLiteral("\n") + face + QStringLiteral("\nc")},
        {5, true, QStringLiteral("c\n") + face + QStringLiteral("\n") + face + QStringLiteral("\nb\na")},
        {25, false, QStringLiteral("ab\n") + face + face + QStringLiteral("\nc")},
        {25, true, face + QStringLiteral("c\nb") + face + QStringLiteral("\na")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WrapTextToWidth(FCanvas, word, QRect(0, 0, c.width, 10), c.rtl, 0), c.expected)
            << c.width << (c.rtl ? " rtl" : "");
}

TEST_F(TextRoutinesTest, EmulatedDrawTextMeasuresAndDrawsLineByLine)
{
    QRect r(5, 7, 100, 100);
    // The carriage return and line feed make one break, giving two lines, 20 pixels high in all.
    // The width is that of the longer line, "bb", and the top left corner stays in place.
    EmulatedDrawText(FCanvas, QStringLiteral("a\r\nbb"), -1, r, DT_CALCRECT, true);
    EXPECT_EQ(r, QRect(5, 7, 20, 20));
    QRect single(0, 0, 100, 100);
    EmulatedDrawText(FCanvas, QStringLiteral("a\nbbb"), -1, single, DT_CALCRECT | DT_SINGLELINE, true);
    EXPECT_EQ(single.height(), 10);
    EXPECT_EQ(single.width(), 50); // line breaks are ordinary characters on a single line
    // Only the first two characters are counted, hence 20 pixels and not 60.
    QRect counted(0, 0, 100, 100);
    EmulatedDrawText(FCanvas, QStringLiteral("abcdef"), 2, counted, DT_CALCRECT, true);
    EXPECT_EQ(counted.width(), 20);

    QImage img(60, 40, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        TCanvas c(&img);
        // With a clear brush the text leaves the white background alone, so any other colour found
        // below comes from a glyph.
        c.Brush.Style = TBrushStyle::bsClear;
        QRect box(0, 0, 60, 15); // the second line starts at 10 and is cut at 15
        EmulatedDrawText(c, QStringLiteral("ab\nc\nd"), -1, box, DT_RIGHT, false);
        EXPECT_EQ(c.TextAlign, TA_LEFT | TA_TOP); // restored
    }
    // Right aligned in 60 pixels, "ab" starts at 60 - 20 = 40, so column 39 stays white. "c"
    // starts at 50 and shows only in rows 10 to 14.
    EXPECT_NE(img.pixel(40, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(39, 5), qRgb(255, 255, 255));
    EXPECT_NE(img.pixel(55, 12), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(55, 25), qRgb(255, 255, 255)); // third line not drawn
}

TEST_F(TextRoutinesTest, MeasureTextRectStartsFromOnePixel)
{
    // The incoming size of 500 by 500 must not count: only the corner is kept, and the size comes
    // from three characters on one line.
    QRect r(3, 4, 500, 500);
    MeasureTextRect(FCanvas, QStringLiteral("abc"), r, DT_SINGLELINE);
    EXPECT_EQ(r, QRect(3, 4, 30, 10));
}

TEST(SmallRoutines, RectanglesStripsAndNodeOrder)
{
    // Each axis is sorted by itself; in the second case only top and bottom change places.
    EXPECT_EQ(SortRectCorners({10, 10, 0, 0}), (TLTRect{0, 0, 10, 10}));
    EXPECT_EQ(SortRectCorners({0, 10, 5, 2}), (TLTRect{0, 2, 5, 10}));

    const TDragStripRects right = ComputeDragStripRects(100, 50, 5, 0);
    EXPECT_EQ(right.Clip, QRect(0, 0, 100, 50));
    EXPECT_EQ(right.Scroll, (TLTRect{0, 0, 95, 50}));
    EXPECT_EQ(right.Samp1, QRect(0, 0, 5, 50));
    EXPECT_EQ(right.Draw1, QRect(95, 0, 5, 50));
    EXPECT_FALSE(right.Samp2.has_value());
    // With movement on both axes, the strips for the 3 rows are 95 wide: the full 100 less the 5
    // columns moved.
    const TDragStripRects upLeft = ComputeDragStripRects(100, 50, -5, -3);
    EXPECT_EQ(upLeft.Scroll, (TLTRect{5, 3, 100, 50}));
    EXPECT_EQ(upLeft.Samp1, QRect(0, 47, 95, 3));
    EXPECT_EQ(upLeft.Draw2, QRect(5, 0, 95, 3));
    const TDragStripRects still = ComputeDragStripRects(100, 50, 0, 0);
    EXPECT_EQ(still.Scroll, (TLTRect{0, 0, 100, 50}));
    // Without any movement the second sample is present but has no height. An absent optional
    // would not equal this rectangle, unlike the purely horizontal case above, where it must be
    // absent.
    EXPECT_EQ(still.Samp2, QRect(0, 0, 100, 0));

    // Nodes are sorted by address, and taking them from one array gives their addresses a defined
    // order. One node is listed twice to cover equal entries, and the upper bound passed to the
    // sort is inclusive.
    TLazyNode nodes[6];
    std::vector<PLazyNode> v{&nodes[4], &nodes[1], &nodes[5], &nodes[0], &nodes[3], &nodes[2], &nodes[1]};
    SortNodeArray(v, 0, static_cast<int>(v.size()) - 1);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_EQ(OwnerTreeOfNode(nullptr), nullptr);
    try {
        RaiseTreeError("Invalid node", 2005);
        // Reached only if the call returns instead of throwing.
        FAIL();
    } catch (const ELazyTreeError& e) {
        EXPECT_STREQ(e.what(), "Invalid node");
        EXPECT_EQ(e.HelpContext(), 2005);
    }
}

} // namespace
