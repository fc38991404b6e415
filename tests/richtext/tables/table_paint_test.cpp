// Painting tables into images, probed pixel by pixel: 3-D and colour borders, the grid of invisible borders, cell colours and selection, rules, page-break marks; and the hit tests.
#include "table_fixture.h"

#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/paint/table_grid.h"

namespace {

// The fixed system colours as plain RGB values.
TColor Sys(TColor Color)
{
    return ColorToRGB(Color, TSysColors::Fixed());
}

} // namespace

// Each test paints first and asks for the table's place afterwards, because Rect() reads the draw
// item and the sizes that formatting leaves behind. Expected system colours go through Sys(),
// while plain colours such as clRed are compared as they are.
class TablePaintTest : public TableTest
{
protected:
    TablePaintTest() : Colors(TSysColors::Fixed()) { }
    // The table's rectangle in the painted image.
    QRect Rect(const TDVTableItemInfo& Table) const
    {
        // The place comes from the table's draw item in the document and the size from the table's
        // own format. QRect's right() and bottom() are inclusive (left + width - 1), so r.right()
        // - i counts inwards from the last pixel of the table.
        const TDVDrawLineInfo* d = Doc.DrawItems()[Doc.GetItemNo(&Table)];
        return QRect(d->Left, d->Top, Table.Fmt().FWidth, Table.Fmt().FHeight);
    }
    // Held as a member so that the fixed colours last as long as the test, and the painting and
    // Sys() agree on them.
    TSysColorsScope Colors;
};

// The light and dark lines of raised and lowered borders, and the light colour that stands in for
// the button highlight on a background of that colour.
TEST_F(TablePaintTest, ThreeDimensionalBordersUseButtonFaceOnAHighlightBackground)
{
    const struct
    {
        TDVTableBorderStyle Style;
        TColor Background;
        // Light is expected on the top and left sides, Dark on the bottom and right. For a lowered
        // border the roles swap, so Light then holds the shadow colour.
        TColor Light, Dark;
    } cases[] = {
        {dvtbRaised, clAqua, clBtnHighlight, clBtnShadow},
        {dvtbRaised, clBtnHighlight, clBtnFace, clBtnShadow},
        {dvtbLowered, clAqua, clBtnShadow, clBtnHighlight},
        {dvtbLowered, clBtnHighlight, clBtnShadow, clBtnFace},
        // White is the highlight's colour in the fixed table.
        {dvtbRaised, clWhite, clBtnFace, clBtnShadow},
    };
    for (const auto& c : cases) {
        Doc.Clear();
        Doc.Color = c.Background;
        TDVTableItemInfo& table = AddTable(1, 1);
        table.WriteColor(clNone);
        table.WriteBorderWidth(2);
        table.WriteBorderStyle(c.Style);
        const QImage image = Paint();
        const QRect r = Rect(table);
        // A border 2 pixels wide is probed at both of its pixels on each side, 5 pixels away from
        // the corners where light and dark sides meet.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Pixel(image, r.left() + 5, r.top() + i), Sys(c.Light)) << c.Style << " " << c.Background;
            EXPECT_EQ(Pixel(image, r.left() + i, r.top() + 5), Sys(c.Light));
            EXPECT_EQ(Pixel(image, r.left() + 5, r.bottom() - i), Sys(c.Dark));
            EXPECT_EQ(Pixel(image, r.right() - i, r.top() + 5), Sys(c.Dark));
        }
        // Offset 2 is the first row past the border. It stays white even with an aqua document
        // colour, since the table has no colour of its own.
        EXPECT_EQ(Pixel(image, r.left() + 5, r.top() + 2), clWhite) << "inside the border, on the white image";
    }
}

// Invisible borders show as a dotted grid in tables being edited, and never in a viewer, with
// hidden grid lines, or when printing.
TEST_F(TablePaintTest, TheGridOfInvisibleBordersShowsOnlyWhileEditing)
{
    TDVTableItemInfo& table = AddTable(1, 2);
    table.WriteColor(clNone);
    // Counts the grid-coloured pixels along the table's top edge. In gridDots(Paint()) the
    // argument is painted before the body runs, so Rect() sees the layout of that image.
    const auto gridDots = [&](const QImage& Image) {
        const QRect r = Rect(table);
        int dots = 0;
        for (int x = r.left(); x < r.right(); ++x)
            dots += Pixel(Image, x, r.top()) == Sys(clBtnFace);
        return dots;
    };
    EXPECT_EQ(gridDots(Paint()), 0);
    table.SetStateFlag(dvtsEditMode, true);
    const QImage editing = Paint();
    const int dots = gridDots(editing);
    // The two bounds together tell a dotted line from a missing one and from a solid one: more
    // than 10 pixels must be drawn, and more than 10 left out.
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, Rect(table).width() - 10);
    // The cells' own grid too: the left side of the second cell.
    const TDVTableCellData* second = table.Cells(0, 1);
    // The side is probed at the cell's first pixel column, Left() itself, as this test sets no
    // cell border width. With a border of 1, as in the next test, it lies one pixel further out.
    int cellDots = 0;
    for (int y = second->Top(); y < second->Top() + second->Height(); ++y)
        cellDots += Pixel(editing, Rect(table).left() + second->Left(), Rect(table).top() + y) == Sys(clBtnFace);
    EXPECT_GT(cellDots, 2);
    // Edit mode is still on here, so the option alone must be enough to hide the grid.
    table.SetOptions(table.Options() + dvtoHideGridLines);
    EXPECT_EQ(gridDots(Paint()), 0);
}

TEST_F(TablePaintTest, ACellWithOnlyItsSideBordersShowsTheOthersAsGrid)
{
    TDVTableItemInfo& table = AddTable(1, 1);
    table.WriteColor(clNone);
    table.WriteCellBorderWidth(1);
    table.WriteCellBorderStyle(dvtbColor);
    table.WriteCellBorderColor(clRed);
    // The first and third flags stand for the left and right sides, the second and fourth for the
    // top and bottom, as the checks below show.
    table.SetCellVisibleBorders(true, false, true, false, 0, 0);
    table.SetStateFlag(dvtsEditMode, true);
    const QImage image = Paint();
    const TDVTableCellData* cell = table.Cells(0, 0);
    const QRect r = Rect(table);
    // A border 1 pixel wide lies just outside the cell's box: a cell at 3 with a width of 20
    // covers 3 to 22, and its side borders are at 2 and 23.
    const int left = r.left() + cell->Left() - 1, right = r.left() + cell->Left() + cell->Width();
    const int top = r.top() + cell->Top() - 1, bottom = r.top() + cell->Top() + cell->Height();
    // The loops start after one corner and stop before the other, because a corner pixel belongs
    // to a red side as well as to the top or bottom line.
    for (int y = top + 1; y < bottom; ++y) {
        EXPECT_EQ(Pixel(image, left, y), clRed) << y;
        EXPECT_EQ(Pixel(image, right, y), clRed) << y;
    }
    int dots = 0, red = 0;
    for (int x = left + 1; x < right; ++x) {
        dots += Pixel(image, x, top) == Sys(clBtnFace);
        red += Pixel(image, x, top) == clRed || Pixel(image, x, bottom) == clRed;
    }
    EXPECT_GT(dots, 5);
    EXPECT_EQ(red, 0);
}

// A border far wider than a table shows is taken as the widest one, and drawn whole: every pixel
// of its width on each side, up to the cells.
TEST_F(TablePaintTest, HugeBordersAreDrawnAsTheWidestBorder)
{
    // The first style draws all four sides in the border colour; the second takes the light colour
    // for the top and left, so a mix-up of the two colours would show.
    for (TDVTableBorderStyle style : {dvtbColor, dvtbRaisedColor}) {
        Doc.Clear();
        TDVTableItemInfo& table = AddTable(1, 1);
        table.WriteBorderStyle(style);
        table.WriteBorderColor(clRed);
        table.WriteBorderLightColor(clBlue);
        // Near the top of int's range: two such borders added together would already overflow, so
        // the width has to be limited before any layout sums use it.
        table.WriteBorderWidth(2000000000);
        EXPECT_EQ(table.BorderWidth(), DVMaxTableSpacing);
        table.Fmt().FWidth = 0;
        Doc.AreaWidth = 800;
        Doc.Format(false);
        const QImage image = Paint();
        const QRect r = Rect(table);
        // The probes run across each border at the middle of the table. Unless the table is larger
        // than two borders together, that middle would itself lie in a border of another side.
        ASSERT_GT(r.height(), 2 * DVMaxTableSpacing);
        ASSERT_GT(r.width(), 2 * DVMaxTableSpacing);
        ASSERT_LE(r.right(), image.width());
        const TColor light = style == dvtbColor ? clRed : clBlue;
        for (int i = 0; i < DVMaxTableSpacing; ++i) {
            EXPECT_EQ(Pixel(image, r.left() + i, r.top() + r.height() / 2), light) << style << " " << i;
            EXPECT_EQ(Pixel(image, r.left() + r.width() / 2, r.top() + i), light) << style << " " << i;
            EXPECT_EQ(Pixel(image, r.right() - i, r.top() + r.height() / 2), clRed) << style << " " << i;
            EXPECT_EQ(Pixel(image, r.left() + r.width() / 2, r.bottom() - i), clRed) << style << " " << i;
        }
    }
}

TEST_F(TablePaintTest, CellsArePaintedInTheirColourOrTheSelectionColour)
{
    Sheet.SelColor = clRed;
    Sheet.InactiveSelColor = clYellow;
    TDVTableItemInfo& table = AddTable(2, 2);
    table.WriteColor(clNone);
    table.SetCellColor(clAqua, 0, 0);
    SetText(table, 1, 1, QStringLiteral("x"));
    // Reads a pixel 3 from the cell's right edge at half its height, clear of the short text at
    // the left, so it gives the background and not a letter.
    const auto middle = [&](const QImage& Image, int Row, int Col) {
        const TDVTableCellData* cell = table.Cells(Row, Col);
        const QRect r = Rect(table);
        return Pixel(Image, r.left() + cell->Left() + cell->Width() - 3, r.top() + cell->Top() + cell->Height() / 2);
    };
    QImage image = Paint();
    EXPECT_EQ(middle(image, 0, 0), clAqua);
    EXPECT_EQ(middle(image, 0, 1), clWhite);
    // The cell's text is painted inside its box.
    const TDVTableCellData* textCell = table.Cells(1, 1);
    const QRect r = Rect(table);
    EXPECT_EQ(Pixel(image, r.left() + textCell->Left() + 1 + 5, r.top() + textCell->Top() + 1 + 5), clBlack);
    // The last two arguments are offsets from the starting cell, not an end cell: from row 0,
    // column 1, one row down and no column across gives (0, 1) and (1, 1). Cell (0, 0) must keep
    // its aqua.
    table.SetCellSelection(0, 1, 1, 0);
    image = Paint();
    EXPECT_EQ(middle(image, 0, 0), clAqua);
    EXPECT_EQ(middle(image, 0, 1), clRed);
    EXPECT_EQ(middle(image, 1, 1), clRed);
    // The selection itself is unchanged; losing the focus is enough to switch it to the inactive
    // colour.
    Doc.Focused = false;
    EXPECT_EQ(middle(Paint(), 0, 1), clYellow);
}

TEST_F(TablePaintTest, RulesRunInTheMiddleOfTheGapsBetweenCells)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    table.WriteColor(clNone);
    table.WriteVRuleWidth(1);
    table.WriteVRuleColor(clRed);
    table.WriteHRuleWidth(1);
    table.WriteHRuleColor(clBlue);
    const QImage image = Paint();
    const QRect r = Rect(table);
    // The rule is expected in the last pixel before the second column starts. Checking that the
    // pixel before it is still white fixes both its place and its width of 1.
    const int x = r.left() + table.Fmt().ColStarts[1] - 1;
    const int y = r.top() + table.Fmt().RowStarts[1] - 1;
    EXPECT_EQ(Pixel(image, x, r.top() + 3), clRed);
    EXPECT_EQ(Pixel(image, x - 1, r.top() + 3), clWhite);
    EXPECT_EQ(Pixel(image, r.left() + 5, y), clBlue);
    EXPECT_EQ(Pixel(image, r.left() + 5, y - 1), clWhite);
}

TEST_F(TablePaintTest, RowsThatStartAPageShowTheMarkWhenPageBreaksAreShown)
{
    Sheet.PageBreakColor = clRed;
    TDVTableItemInfo& table = AddTable(3, 1);
    table.WriteColor(clNone);
    table.Rows().Row(2)->PageBreakBefore = true;
    // Collects the image rows that are red at x = 100, so a single entry means one mark, one pixel
    // high at that column.
    const auto marks = [&](const QImage& Image) {
        std::vector<int> rows;
        for (int y = 0; y < Image.height(); ++y)
            if (Pixel(Image, 100, y) == clRed)
                rows.push_back(y);
        return rows;
    };
    Doc.Options = Doc.Options - dvoShowPageBreaks;
    EXPECT_TRUE(marks(Paint()).empty());
    Doc.Options = Doc.Options + dvoShowPageBreaks;
    const std::vector<int> shown = marks(Paint());
    // Stops the test here unless there is exactly one mark, since shown[0] is read next. The mark
    // belongs above the row with the break: after row 1 starts and before row 2 does.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(shown[0], table.Fmt().RowStarts[1]);
    EXPECT_LT(shown[0], table.Fmt().RowStarts[2]);
}

TEST(TableHitTests, FindFirstVisibleIndexSearchesTheStarts)
{
    TDVIntegerList list;
    for (int v : {0, 10, 20, 30})
        list.Add(v);
    const struct
    {
        // A coordinate between two starts gives the earlier one, so 15 gives 1. A coordinate equal
        // to an inner start still counts for the item before it (10 gives 0), whereas the last
        // start gives its own index (30 gives 3). Values outside the list go to the nearest end.
        int Coord, Index;
    } cases[] = {{15, 1}, {35, 3}, {5, 0}, {30, 3}, {10, 0}, {-4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TDVTableItemInfo::FindFirstVisibleIndex(c.Coord, list), c.Index) << c.Coord;
    TDVIntegerList one;
    one.Add(7);
    EXPECT_EQ(TDVTableItemInfo::FindFirstVisibleIndex(100, one), 0);
}

// The pointer finds a rule within half the gap between cells, at least 2 pixels.
TEST_F(TableTest, RulesAreFoundWithinHalfTheGap)
{
    const struct
    {
        // The gap is twice the border plus the spacing. Spacing 8 and border 1 make 10, so the
        // tolerance is 5; spacing 2 without a border makes 2, whose half, 1, is raised to 2.
        int Spacing, BorderWidth, Tolerance;
    } cases[] = {{2, 1, 2}, {2, 0, 2}, {8, 1, 5}};
    for (const auto& c : cases) {
        TDVTableItemInfo table(2, 3, &Doc);
        table.WriteCellHSpacing(c.Spacing);
        table.WriteCellVSpacing(c.Spacing);
        table.WriteCellBorderWidth(c.BorderWidth);
        // This table is not inserted in the document, so its widths are calculated directly; the
        // probes below read the column starts and the width from Fmt() and need this done first.
        table.CalcTableWidths(400, table.Fmt(), false, true, &Doc.Canvas);
        const int gap = 2 * c.BorderWidth + c.Spacing;
        const int boundary = table.Fmt().ColStarts[2] - gap / 2;
        int start = 0, ruleX = 0;
        // A rule's index is the number of columns to its left, and start receives where the column
        // just before it begins. So rule 2 reports the start of column 1, the right edge of three
        // columns is rule 3, and -1 means no rule.
        EXPECT_EQ(table.GetVRuleAt(boundary + c.Tolerance, start, ruleX), 2) << c.Spacing;
        EXPECT_EQ(start, table.Fmt().ColStarts[1]);
        EXPECT_EQ(table.GetVRuleAt(boundary - c.Tolerance, start, ruleX), 2);
        EXPECT_EQ(table.GetVRuleAt(boundary + c.Tolerance + 1, start, ruleX), -1);
        EXPECT_EQ(table.GetVRuleAt(-1, start, ruleX), -1);
        EXPECT_EQ(table.GetVRuleAt(table.Fmt().FWidth - 1, start, ruleX), 3);
        EXPECT_EQ(table.GetColumnAt(table.Fmt().ColStarts[1] + 1), 1);
        // One pixel before a column starts is in the gap, which belongs to no column.
        EXPECT_EQ(table.GetColumnAt(table.Fmt().ColStarts[1] - 1), -1);
    }
}
