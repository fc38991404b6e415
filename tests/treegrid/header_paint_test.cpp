// Header painting: the XP look's colours and lines, captions with ellipsis, sort glyphs, disabled captions,
// drop marks, and the themed path.
#include "paint_fixture.h"

#include "treegrid/paint/theme_painter.h"
#include "treegrid/tree_resources.h"

namespace {

// A theme that paints header items in one flat colour and draws nothing else.
class TFlatTheme : public ILTThemePainter
{
public:
    // Fills the whole rectangle with one colour whatever the state, so a yellow pixel in a header
    // image shows that the themed path ran. The sort glyph test probes for exactly that.
    void DrawHeaderItem(TCanvas& canvas, const QRect& r, TThemeItemState) override
    {
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = clYellow;
        canvas.FillRect(r);
    }
    void DrawTreeItem(TCanvas&, const QRect&, TThemeItemState) override {}
    QSize GlyphSize() const override { return QSize(); }
    void DrawGlyph(TCanvas&, const QRect&, bool, bool) override {}
    void DrawCheck(TCanvas&, const QRect&, int, int) override {}
    void DrawBorder(TCanvas&, const QRect&) override {}
};

// Makes the header visible on top of whatever the paint fixture sets up. The option is added to
// the existing ones, and the tests below extend the set in the same way, so none of them loses the
// defaults.
struct THeaderHarness : TPaintHarness
{
    THeaderHarness()
    {
        Tree.Header()->SetOptions(Tree.Header()->Options() + hoVisible);
    }

    // Paints the columns straight into an image 200 pixels wide, whatever width the columns add up
    // to. Columns that take less leave a strip on the right, which some tests probe for what is
    // drawn beyond the last cell.
    QImage PaintHeader()
    {
        QImage image(200, Tree.Header()->Height(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        TCanvas canvas(&image);
        Tree.Header()->Columns().PaintHeader(canvas, image.rect(), 0);
        return image;
    }

    // Whether the opaque pixels of a utility image appear at a point of the header.
    bool ShowsUtilityImage(const QImage& header, QPoint at, int index)
    {
        const QImage glyph = TreeResources().UtilityImages.Image(index);
        int opaque = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                // Translucent pixels are skipped because blending with the cell behind them
                // changes their colour. Pixels that fall outside the header are skipped too, so a
                // glyph cut off at the edge can still match.
                if (qAlpha(glyph.pixel(x, y)) < 255 || !header.rect().contains(at + QPoint(x, y)))
                    continue;
                ++opaque;
                if (header.pixel(at + QPoint(x, y)) != glyph.pixel(x, y))
                    return false;
            }
        // At least one pixel must have been compared. A fully translucent glyph, or a position
        // wholly outside the header, therefore counts as not shown.
        return opaque > 0;
    }
};

TEST(HeaderPaint, XPStyleColoursForNormalHotAndPressedCells)
{
    // The cells cover x 0 to 59, 60 to 119 and 120 to 179: the first stays normal, the second is
    // hot and the third is pressed. What is left from x 180 to 199 belongs to no column.
    THeaderHarness h;
    h.Tree.Header()->SetStyle(hsXPStyle);
    h.Tree.Header()->SetOptions(h.Tree.Header()->Options() + hoHotTrack);
    h.AddColumn(60);
    h.AddColumn(60);
    h.AddColumn(60);
    h.Tree.Header()->Columns().SetHoverIndex(1);
    h.Tree.Header()->Columns().SetDownIndex(2);
    const QImage image = h.PaintHeader();
    struct TProbe
    {
        QPoint At;
        QRgb Colour;
        const char* What;
    };
    // The bottom lines divide the way from fill to end colour into thirds and drop the fraction:
    // red goes from 235 to 203, so it passes 224.33 and 213.67, giving 224, 213 and 203. The
    // splitter takes the last two pixel columns of a cell, x 58 and 59 in the first.
    const TProbe probes[] = {
        {{30, 5}, qRgb(235, 234, 219), "normal fill"},
        // Three bottom lines stepping from the fill towards (203, 199, 184).
        {{30, 14}, qRgb(224, 222, 207), "first bottom line"},
        {{30, 15}, qRgb(213, 210, 195), "second bottom line"},
        {{30, 16}, qRgb(203, 199, 184), "third bottom line"},
        {{58, 5}, qRgb(199, 197, 178), "splitter"},
        {{59, 5}, qRgb(255, 255, 255), "splitter highlight"},
        {{58, 13}, qRgb(235, 234, 219), "the splitter ends 5 pixels above the bottom"},
        {{90, 5}, qRgb(250, 248, 243), "hot fill"},
        {{90, 14}, qRgb(255, 200, 60), "orange underline"},
        {{150, 8}, qRgb(222, 223, 216), "pressed fill"},
        {{120, 8}, qRgb(165, 165, 151), "pressed outer shadow"},
        {{121, 8}, qRgb(193, 194, 184), "pressed inner shadow"},
        {{190, 5}, qRgb(235, 234, 219), "the header's own button right of the columns"},
        {{190, 16}, qRgb(203, 199, 184), "its bottom line"},
    };
    for (const TProbe& p : probes)
        EXPECT_EQ(image.pixel(p.At), p.Colour) << p.What;
}

TEST(HeaderPaint, ThickButtonsShowTheirEdgesAndBackground)
{
    THeaderHarness h;
    h.AddColumn(60);
    // Only the strip right of the single column, from x 60 on, takes this colour. The XP style
    // differs: the test above finds a button drawn there.
    h.Tree.Header()->SetBackground(clRed);
    const QImage image = h.PaintHeader();
    EXPECT_EQ(image.pixel(0, 8), Rgb(clBtnHighlight)) << "raised left edge";
    EXPECT_EQ(image.pixel(30, 8), Rgb(clBtnFace)) << "button face";
    EXPECT_EQ(image.pixel(59, 8), Rgb(cl3DDkShadow)) << "the right border is shown";
    EXPECT_EQ(image.pixel(150, 8), qRgb(255, 0, 0)) << "the header background right of the columns";
}

// A column the auto-size fits up to a bevel on the tree's right side leaves its right border to the bevel's lines
// (thick buttons keep theirs); without such a bevel, or without auto-sizing, the last cell shows its border, and
// every other cell shows its own.
TEST(HeaderPaint, TheLastCellLeavesItsRightBorderToABevelBesideIt)
{
    const TBevelEdges all{beLeft, beTop, beRight, beBottom};
    struct TCase
    {
        const char* What;
        TLTHeaderStyle Style;
        bool AutoResize;
        TBevelKind Kind;
        TBevelEdges Edges;
        bool LastShowsBorder;
    };
    const TCase cases[] = {
        {"flat buttons, bevel on every side", hsFlatButtons, true, bkSoft, all, false},
        {"flat buttons, bevel on the right only", hsFlatButtons, true, bkTile, {beRight}, false},
        {"flat buttons, bevel on every side but the right", hsFlatButtons, true, bkSoft, {beLeft, beTop, beBottom},
         true},
        {"flat buttons, not auto-sized", hsFlatButtons, false, bkSoft, all, true},
        {"flat buttons, no bevel", hsFlatButtons, true, bkNone, all, true},
        {"thick buttons", hsThickButtons, true, bkSoft, all, true},
        {"XP style, flat bevel", hsXPStyle, true, bkFlat, all, false},
        {"XP style, no bevel", hsXPStyle, true, bkNone, all, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        THeaderHarness h;
        // The tree is narrower than the 200-pixel image, so a column fitted to the tree's right
        // side still ends inside the image and its border can be read.
        h.Tree.resize(180, 100);
        h.Tree.Header()->SetStyle(c.Style);
        h.AddColumn(60);
        h.AddColumn(60);
        // The second and last column is the one that gives way when auto-sizing is on. In the case
        // without it the column keeps its 60 pixels and its border is looked for at x 119.
        h.Tree.Header()->SetAutoSizeIndex(1);
        if (c.AutoResize)
            h.Tree.Header()->SetOptions(h.Tree.Header()->Options() + hoAutoResize);
        h.Tree.SetBevelKind(c.Kind);
        h.Tree.SetBevelEdges(c.Edges);
        const QImage image = h.PaintHeader();
        // Half the height keeps the probe away from the lines along the top and bottom of a cell,
        // which have colours of their own.
        const int middle = h.Tree.Header()->Height() / 2;
        // The pixel column where a cell's right border lies, and what it shows with and without the border.
        const QRgb border = c.Style == hsXPStyle ? qRgb(255, 255, 255)
                            : c.Style == hsThickButtons ? Rgb(cl3DDkShadow)
                                                        : Rgb(clBtnShadow);
        const QRgb face = c.Style == hsXPStyle ? qRgb(235, 234, 219) : Rgb(clBtnFace);
        // The place of the last border is taken from the column itself, because auto-sizing and
        // the bevel decide where it ends.
        const TLazyTreeColumn* last = h.Tree.Header()->Columns()[1];
        ASSERT_LT(last->Left() + last->Width(), image.width());
        // The first cell ends at x 59 in every case and must show its border even where the last
        // cell drops its own.
        EXPECT_EQ(image.pixel(59, middle), border) << "the first cell";
        EXPECT_EQ(image.pixel(last->Left() + last->Width() - 1, middle), c.LastShowsBorder ? border : face)
            << "the last cell";
    }
}

TEST(HeaderPaint, ACaptionTooWideEndsInAnEllipsis)
{
    THeaderHarness h;
    h.AddColumn(60, "ABCDEFGHIJ");
    const QImage image = h.PaintHeader();
    // The cell less 2 pixels, the 4-pixel margin: "A..." (40 pixels) from x 6, the rest of the room empty.
    EXPECT_EQ(image.pixel(6, 7), qRgb(0, 0, 0));
    // At 10 pixels a character the shortened caption covers x 6 to 45, so this is its last pixel.
    // A fifth character would start at x 46, which the probe at 48 would hit.
    EXPECT_EQ(image.pixel(45, 7), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(48, 7), Rgb(clBtnFace)) << "no part of a fifth character";
}

TEST(HeaderPaint, SortGlyphsPerDirectionAndTheme)
{
    struct TCase
    {
        TSortDirection Direction;
        bool Themed;
        int Glyph;
    };
    // Ascending takes the higher image of each pair, and a theme moves the pair up by two, from 2
    // and 3 to 4 and 5.
    const TCase cases[] = {{sdAscending, false, 3}, {sdDescending, false, 2}, {sdAscending, true, 5},
                           {sdDescending, true, 4}};
    for (const TCase& c : cases) {
        THeaderHarness h;
        h.AddColumn(100, "AB");
        h.Tree.Header()->SetOptions(h.Tree.Header()->Options() + hoShowSortGlyphs);
        h.Tree.Header()->SetSortColumn(0);
        h.Tree.Header()->SetSortDirection(c.Direction);
        // The tree takes ownership of the painter. Its own glyph function is empty, so a sort
        // glyph found in the themed cases has to come from the utility images.
        if (c.Themed)
            h.Tree.SetThemePainter(std::make_unique<TFlatTheme>());
        const QImage image = h.PaintHeader();
        // "AB" is 22 wide with its 2 extra pixels, then the spacing: the glyph follows at 2 + 4 + 22 + 4.
        const QPoint at(2 + 4 + 22 + 4, 2 + (13 - 16) / 2);
        // The point works out as x 32 and y 1, since (13 - 16) / 2 is rounded towards zero to -1.
        EXPECT_TRUE(h.ShowsUtilityImage(image, at, c.Glyph)) << c.Glyph;
        if (c.Themed) {
            EXPECT_EQ(image.pixel(80, 8), qRgb(255, 255, 0)) << "the theme drew the item";
        }
    }
}

TEST(HeaderPaint, DisabledCaptionsAreEmbossed)
{
    THeaderHarness h;
    TLazyTreeColumn* column = h.AddColumn(60, "A");
    column->SetOptions(column->Options() - coEnabled);
    const QImage image = h.PaintHeader();
    EXPECT_EQ(image.pixel(10, 7), Rgb(clBtnShadow)) << "the caption in the shadow colour";
    // The caption covers x 6 to 15 and its copy x 7 to 16. Column 16 is the one place where the
    // highlight can't be covered by the caption, so it is probed there.
    EXPECT_EQ(image.pixel(16, 7), Rgb(clBtnHighlight)) << "its highlight copy one pixel right and down";
}

TEST(HeaderPaint, DropMarksOnTheTargetButNotOnTheDraggedColumn)
{
    THeaderHarness h;
    h.AddColumn(60);
    h.AddColumn(60);
    TLazyTreeColumns& columns = h.Tree.Header()->Columns();
    // Both columns allow drop marks, so when the mark is missing from the dragged column at the
    // end, the drag state is the reason and not the option.
    for (TColumnIndex c : {0, 1})
        columns[c]->SetOptions(columns[c]->Options() + coShowDropMark);
    // The arguments are the dragged column, the target and whether the drop goes before it. Image
    // 0 marks a drop before and image 1 a drop after, which ends 2 pixels short of the cell's
    // right edge at 60.
    columns.SetDragState(1, 0, true);
    EXPECT_TRUE(h.ShowsUtilityImage(h.PaintHeader(), QPoint(2, 0), 0)) << "drop before: at the left edge";
    columns.SetDragState(1, 0, false);
    EXPECT_TRUE(h.ShowsUtilityImage(h.PaintHeader(), QPoint(58 - 16, 0), 1)) << "drop after: at the right edge";
    // Here the dragged column is its own target. Its cell covers x 60 to 119, so a mark for a drop
    // after it would stand at x 102.
    columns.SetDragState(1, 1, false);
    EXPECT_FALSE(h.ShowsUtilityImage(h.PaintHeader(), QPoint(118 - 16, 0), 1));
}

} // namespace

namespace {

TEST(HeaderPaint, TheColumnDragImageIsTheColumnsCell)
{
    THeaderHarness h;
    h.Tree.Header()->SetStyle(hsXPStyle);
    h.AddColumn(60, "First");
    h.AddColumn(70, "Second");
    const QImage header = h.PaintHeader();
    const QImage drag = h.Tree.Header()->ColumnDragImage(1);
    ASSERT_EQ(drag.size(), QSize(70, h.Tree.Header()->Height()));
    // The second column starts where the first ends, at x 60, and is 70 wide. Comparing whole
    // images covers the caption, the splitter and the bottom lines at once.
    EXPECT_EQ(drag, header.copy(60, 0, 70, h.Tree.Header()->Height()));
    // An index past the two columns gives a null image.
    EXPECT_TRUE(h.Tree.Header()->ColumnDragImage(5).isNull());
}

} // namespace
