// Tables on printed pages: every cell's text is printed where its cell stands, and a table cut over two pages repeats its heading rows and leaves out no row.
#include "print_fixture.h"

#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <QPainter>

namespace {

// The bounding box of the pixels of colour Color on Image (empty when none).
QRect InkOf(const QImage& Image, QColor Color)
{
    QRect box;
    const QRgb wanted = Color.rgb();
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if ((Image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TablePrintTest : public PrintTest
{
protected:
    // A text style of colour Color; its number.
    int ColorStyle(TColor Color)
    {
        TFontInfo& font = Sheet.TextStyles().Add();
        font.Assign(Sheet.TextStyles()[0]);
        font.Color = Color;
        return Sheet.TextStyles().Count() - 1;
    }
    TDVTableItemInfo& AddTable(int Rows, int Cols)
    {
        auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, View->DVData());
        TDVTableItemInfo& result = *table;
        View->AddItem(QString(), std::move(table));
        return result;
    }
    static void SetText(TDVTableItemInfo& Table, int Row, int Col, const QString& Text, int StyleNo)
    {
        TDVTableCellData* cell = Table.Cells(Row, Col);
        cell->Clear();
        cell->AddNL(Text, StyleNo, 0);
    }
};

TEST_F(TablePrintTest, EveryCellsTextIsPrintedInsideItsCell)
{
    // One colour a cell: each colour's ink must be found, in the grid's order.
    const TColor colors[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x00FFFF, 0xFF00FF, 0xFFFF00}};
    View->AddNL(QStringLiteral("before"), 0, 0);
    TDVTableItemInfo& table = AddTable(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            SetText(table, r, c, QStringLiteral("cell%1%2").arg(r).arg(c), ColorStyle(colors[r][c]));
    const int after = ColorStyle(0x000080);
    View->AddNL(QStringLiteral("after"), after, 0);
    // The viewer is not laid out: the printed table's height is its own.
    ASSERT_EQ(Format(), 1);
    const std::vector<QImage> pages = PrintAll();
    ASSERT_EQ(pages.size(), 1u);
    QRect ink[2][3];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            const TColor color = colors[r][c];
            ink[r][c] = InkOf(pages[0], QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
            ASSERT_FALSE(ink[r][c].isEmpty());
            // Six characters of 10 pixels, clipped by nothing.
            EXPECT_GE(ink[r][c].width(), 50);
        }
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(ink[0][c].bottom(), ink[1][c].top());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_LT(ink[r][c].right(), ink[r][c + 1].left());
    // Below the line above the table (10 mm margins: 50 pixels), above the line after it.
    EXPECT_GE(ink[0][0].top(), 60);
    const QRect afterInk = InkOf(pages[0], QColor(0x80, 0, 0));
    ASSERT_FALSE(afterInk.isEmpty());
    EXPECT_GT(afterInk.top(), ink[1][0].bottom());
}

TEST_F(TablePrintTest, ATallTableOnTwoPagesRepeatsItsHeadingRowAndDropsNoRow)
{
    const int red = ColorStyle(0x0000FF);
    const int Rows = 45;
    TDVTableItemInfo& table = AddTable(Rows, 1);
    table.WriteHeadingRowCount(1);
    SetText(table, 0, 0, QStringLiteral("head"), red);
    for (int r = 1; r < Rows; ++r)
        SetText(table, r, 0, QStringLiteral("row %1").arg(r), 0);
    View->Format();
    ASSERT_EQ(Format(), 2);
    const std::vector<QImage> pages = PrintAll();
    ASSERT_EQ(pages.size(), 2u);
    const QRect first = InkOf(pages[0], Qt::red), second = InkOf(pages[1], Qt::red);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The heading row stands at the top of both pages.
    EXPECT_EQ(first.top(), second.top());
    EXPECT_LT(first.top(), 70);
    // The heading's ink is the heading row's alone: one line of text.
    EXPECT_LE(first.height(), 10);
    // The body rows' lines of text, counted down the column's left edge, make every row once.
    int lines = 0;
    for (const QImage& page : pages)
        for (int y = 1, x = first.left() + 2; y < page.height(); ++y)
            lines += (page.pixel(x, y) & 0xFFFFFF) == 0 && (page.pixel(x, y - 1) & 0xFFFFFF) != 0;
    EXPECT_EQ(lines, Rows - 1);
    if (const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS"); !keep.isEmpty())
        for (size_t p = 0; p < pages.size(); ++p)
            pages[p].save(keep + QStringLiteral("/table_recorded_page%1.png").arg(p + 1));
}

// A table whose words are wider than the page ran off it. It takes the text area's width, and a
// word longer than its narrowed cell is cut into lines of the cell instead of running under the
// next cell: every cell's text lies inside the text area and beside its neighbours.
TEST_F(TablePrintTest, ATableWiderThanThePageKeepsToItsTextAreaAndCutsLongWords)
{
    const TColor colors[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF};
    TDVTableItemInfo& table = AddTable(1, 4);
    for (int c = 0; c < 4; ++c)
        SetText(table, 0, c, QStringLiteral("wwwwwwwww"), ColorStyle(colors[c]));
    View->Format();
    ASSERT_EQ(Format(), 1);
    const std::vector<QImage> pages = PrintAll();
    ASSERT_EQ(pages.size(), 1u);
    // The text area: 10 mm margins (50 pixels) on 60 mm paper.
    const int left = 50, right = 250;
    QRect previous;
    int inkWidth = 0;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const TColor color = colors[c];
        const QRect ink = InkOf(pages[0], QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), left);
        EXPECT_LT(ink.right(), right);
        EXPECT_GE(ink.height(), 20) << "the word goes on over more lines";
        if (!previous.isEmpty()) {
            EXPECT_GT(ink.left(), previous.right());
        }
        previous = ink;
        inkWidth += ink.width();
    }
    EXPECT_GT(inkWidth, 4 * 30) << "each cell shows a few letters a line";
}
