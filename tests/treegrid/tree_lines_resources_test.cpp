// Tree lines, buttons, the line brush, image alignment and the program-wide tree resources.
#include "platform/system_metrics.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/paint/tree_lines.h"
#include "treegrid/tree_resources.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Compares drawing decisions with exact values: the line pieces in front of a node, the pixels of
// lines and buttons, vertical alignment and the contents of the shared resources. LineImageTest
// builds a small tree, A with the children A1 and A2, followed by B and C; its tests change
// options, nodes or the selection and then ask for the pieces again. The drawing tests paint on
// small images in memory and close the canvas in an inner block before reading pixels. The button
// and strip tests fix the system colours first, so the desktop's own colours do not matter.
class LineImageTest : public ::testing::Test
{
protected:
    LineImageTest()
    {
        A = FTree.AddChild(nullptr);
        A1 = FTree.AddChild(A);
        A2 = FTree.AddChild(A);
        B = FTree.AddChild(nullptr);
        C = FTree.AddChild(nullptr);
    }
    // Each call starts with an empty image and drops the return value of DetermineLineImage; a
    // test that needs the value calls the function itself.
    TLineImage Lines(PLazyNode n)
    {
        TLineImage image;
        DetermineLineImage(FTree, n, image);
        return image;
    }
    // Changes one option in a copy of the current set and writes the set back, so the other paint
    // options stay as they were.
    void SetPaint(TLTPaintOption option, bool on)
    {
        TLTPaintOptions o = FTree.TreeOptions().PaintOptions();
        o.Set(option, on);
        FTree.TreeOptions().SetPaintOptions(o);
    }

    TBaseLazyTree FTree;
    // The nodes belong to FTree. Once a test has deleted one, its pointer must not be used again.
    PLazyNode A, A1, A2, B, C;
};

TEST_F(LineImageTest, WithRootLines)
{
    // There is one piece per level. A has siblings only below it, so its line goes down and right;
    // B has them on both sides; C is the last, so its line comes from above and ends.
    EXPECT_EQ(Lines(A), (TLineImage{ltBottomRight}));
    EXPECT_EQ(Lines(B), (TLineImage{ltTopDownRight}));
    EXPECT_EQ(Lines(C), (TLineImage{ltTopRight}));
    // The first piece belongs to A's level, where the line runs past the children to reach B. The
    // second is the branch to the child itself.
    EXPECT_EQ(Lines(A1), (TLineImage{ltTopDown, ltTopDownRight}));
    EXPECT_EQ(Lines(A2), (TLineImage{ltTopDown, ltTopRight}));
    // A is now the only root, so nothing leads up or down from it, and its level is empty in front
    // of the children.
    FTree.DeleteNode(B);
    FTree.DeleteNode(C);
    EXPECT_EQ(Lines(A), (TLineImage{ltRight}));
    EXPECT_EQ(Lines(A1), (TLineImage{ltNone, ltTopDownRight}));
}

TEST_F(LineImageTest, WithoutRootLinesOrWithoutLines)
{
    // The root level loses its piece: A has none left, and A1 keeps only its own branch.
    SetPaint(toShowRoot, false);
    EXPECT_TRUE(Lines(A).empty());
    EXPECT_EQ(Lines(A1), (TLineImage{ltTopDownRight}));
    SetPaint(toShowRoot, true);
    // Switching the lines off keeps both levels as empty pieces, so the number of pieces does not
    // change.
    SetPaint(toShowTreeLines, false);
    EXPECT_EQ(Lines(A1), (TLineImage{ltNone, ltNone}));
}

TEST_F(LineImageTest, ChildrenAboveAndSelectedAncestors)
{
    SetPaint(toChildrenAbove, true);
    EXPECT_EQ(Lines(A), (TLineImage{ltBottomRight}));
    EXPECT_EQ(Lines(C), (TLineImage{ltTopRight}));
    // The children now stand above A, so A's own line no longer runs past them. A2 connects up to
    // A1 and down to A, while A1 is the topmost and connects only downwards.
    EXPECT_EQ(Lines(A2), (TLineImage{ltNone, ltTopDownRight}));
    EXPECT_EQ(Lines(A1), (TLineImage{ltNone, ltBottomRight}));
    FTree.SetSelected(A, true);
    TLineImage image;
    EXPECT_EQ(DetermineLineImage(FTree, A1, image), 1);
}

TEST(TreeLines, DottedLinesAlternateLineAndTreeColour)
{
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        TCanvas c(&img);
        c.Font.SetColor(clBlack);
        DrawDottedHLine(c, LinePattern(lsDotted), clRed, 6, 1, 2); // corners in any order
        DrawDottedVLine(c, LinePattern(lsSolid), clRed, 3, 8, 9);
    }
    // Both ends belong to the line, so x runs from 1 to 6. Even positions take the font colour and
    // odd ones the colour passed in.
    for (int x = 1; x <= 6; ++x)
        EXPECT_EQ(img.pixel(x, 2), (x % 2 == 0) ? qRgb(0, 0, 0) : qRgb(255, 0, 0)) << x;
    EXPECT_EQ(img.pixel(7, 2), qRgb(255, 255, 255));
    for (int y = 3; y <= 8; ++y)
        EXPECT_EQ(img.pixel(9, y), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(9, 9), qRgb(255, 255, 255));
}

TEST(TreeLines, TheCustomLineStyleStartsFromTheDottedPattern)
{
    EXPECT_EQ(LinePattern(lsCustomStyle), LinePattern(lsDotted));
    const TBrushPattern own{0x0F, 0x0F, 0xF0, 0xF0, 0x0F, 0x0F, 0xF0, 0xF0};
    EXPECT_EQ(LinePattern(lsCustomStyle, own), own);
    // A pattern of the caller's own counts only for the custom style; the solid style ignores it.
    EXPECT_EQ(LinePattern(lsSolid, own), TBrushPattern{});
}

TEST(TreeLines, PiecesDrawTheirSegments)
{
    QImage img(18, 18, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        TCanvas c(&img);
        c.Font.SetColor(clBlack);
        // The cell is 18 by 18 with its middle at 9. The line comes down from row 0 to row 9 and
        // turns right to the last column, 17, leaving everything below and to the left white.
        DrawLineImagePiece(c, LinePattern(lsSolid), clWhite, 18, 0, 0, 18, 9, ltTopRight, false);
    }
    EXPECT_EQ(img.pixel(9, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(9, 9), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(9, 10), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(17, 9), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(8, 9), qRgb(255, 255, 255));
}

TEST(TreeLines, ButtonBitmaps)
{
    TSysColorsScope colors(TSysColors::Fixed());
    const TButtonBitmaps tri = PrepareButtonBitmaps(bsTriangle, fmTreeColor, clWhite, clGray, clBlack);
    EXPECT_EQ(tri.Plus.size(), QSize(9, 9));
    EXPECT_EQ(tri.Plus.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(tri.Plus.pixel(8, 0)), 0);
    EXPECT_EQ(tri.Minus.pixel(4, 5), qRgb(0, 0, 0));
    EXPECT_EQ(tri.HotPlus, tri.Plus);

    // The box has a grey edge, and its fill starts at 1. The plus sign runs from 2 to 6 in both
    // directions through the centre at 4; the minus sign lacks the vertical stroke, so (4, 2)
    // shows the fill.
    const TButtonBitmaps rect = PrepareButtonBitmaps(bsRectangle, fmTreeColor, clYellow, clGray, clBlack);
    EXPECT_EQ(rect.Plus.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(rect.Plus.pixel(8, 8), qRgb(128, 128, 128));
    EXPECT_EQ(rect.Plus.pixel(1, 1), qRgb(255, 255, 0));
    EXPECT_EQ(rect.Plus.pixel(2, 4), qRgb(0, 0, 0));
    EXPECT_EQ(rect.Plus.pixel(6, 4), qRgb(0, 0, 0));
    EXPECT_EQ(rect.Plus.pixel(4, 2), qRgb(0, 0, 0));
    EXPECT_EQ(rect.Minus.pixel(4, 2), qRgb(255, 255, 0));
    const TButtonBitmaps clear = PrepareButtonBitmaps(bsRectangle, fmTransparent, clYellow, clGray, clBlack);
    EXPECT_EQ(qAlpha(clear.Minus.pixel(1, 1)), 0);
    const TButtonBitmaps shaded = PrepareButtonBitmaps(bsRectangle, fmShaded, clYellow, clGray, clBlack);
    EXPECT_EQ(shaded.Plus.size(), QSize(9, 9));
    // The shaded fill has no single expected colour, so only the size and the difference between
    // the two signs are compared.
    EXPECT_NE(shaded.Plus, shaded.Minus);
}

TEST(TreeLines, VerticalAlignmentOfImagesAndButtons)
{
    struct TCase
    {
        TNodeAlignment alignment;
        int align;
        int row;
        int image;
        bool buttons;
        int expected;
    } cases[] = {
        {naFromBottom, 5, 30, 16, true, 25}, {naFromTop, 5, 30, 16, true, 5},
        {naProportional, 50, 30, 16, true, 15}, {naProportional, 50, 30, 0, true, 14},
        {naProportional, 0, 30, 0, true, 4},  {naProportional, 100, 31, 0, false, 31},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ComputeVAlignment(c.alignment, c.align, c.row, c.image, c.buttons, 9), c.expected);
}

TEST(TreeLines, PanningRegionLeavesOutTheKeyColour)
{
    QImage img(6, 4, QImage::Format_ARGB32);
    img.fill(qRgb(255, 0, 255));
    img.setPixel(1, 1, qRgb(0, 0, 0));
    img.setPixel(2, 1, qRgb(0, 0, 0));
    // Almost black but not equal to the other two pixels, which shows that whatever differs from
    // the key colour belongs to the region.
    img.setPixel(4, 2, qRgb(1, 1, 1));
    const QRegion r = PanningWindowRegion(img);
    EXPECT_TRUE(r.contains(QPoint(1, 1)));
    EXPECT_TRUE(r.contains(QPoint(2, 1)));
    EXPECT_TRUE(r.contains(QPoint(4, 2)));
    EXPECT_FALSE(r.contains(QPoint(3, 1)));
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
}

TEST(TreeResources, StripsListsAndCursors)
{
    TSysColors colors = TSysColors::Fixed();
    // An unusual window colour can be told apart from the white it replaces. Red is in the lowest
    // byte, so the value reads as red CC, green DD and blue EE in the pixel check below.
    colors.SetRgb(clWindow & 0xFF, 0x00EEDDCC);
    TSysColorsScope scope(colors);
    TImageList list;
    LoadImageStrip(list, QStringLiteral("LT_CHECK_LIGHT"), true);
    EXPECT_EQ(list.Count(), 25);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(qAlpha(list.Image(9).pixel(0, 0)), 0);          // the top-left colour is transparent
    EXPECT_EQ(list.Image(9).pixel(5, 5), qRgb(0xCC, 0xDD, 0xEE)); // white became the window colour
    // Loading replaces the list's contents, so the count is 9 and not 25 + 9. The unknown name
    // further down leaves the list untouched.
    LoadImageStrip(list, QStringLiteral("LT_UTILITIES"), false);
    EXPECT_EQ(list.Count(), 9);
    LoadImageStrip(list, QStringLiteral("NO_SUCH_STRIP"), false);
    EXPECT_EQ(list.Count(), 9);

    InitializeTreeResources();
    EXPECT_TRUE(TreeResourcesInitialized());
    const TTreeResources& r = TreeResources();
    // The check lists all have the same number of images, so an index that is in range for one is
    // in range for the others.
    for (const TImageList* l : {&r.LightCheckImages, &r.DarkCheckImages, &r.LightTickImages, &r.DarkTickImages,
                                &r.FlatImages, &r.XPImages, &r.SystemCheckImages, &r.SystemFlatCheckImages})
        EXPECT_EQ(l->Count(), 25);
    EXPECT_EQ(r.UtilityImages.Count(), 9);
    // The system images are sized from the metric of the running platform, so the expected width
    // is computed and not fixed.
    EXPECT_EQ(r.SystemCheckImages.Width(), SystemMetrics().CheckMarkSize + 3);
    EXPECT_EQ(qAlpha(r.SystemCheckImages.Image(0).pixel(0, 0)), 0); // image 0 is all mask colour
    EXPECT_TRUE(IsCursorRegistered(crHeaderSplitCursor));
    EXPECT_TRUE(IsCursorRegistered(crVertSplitCursor));
    EXPECT_EQ(CursorFor(crHeaderSplitCursor).shape(), Qt::SplitHCursor);
}

} // namespace
