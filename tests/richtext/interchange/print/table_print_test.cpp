// Tables on printed pages: every cell's text is printed where its cell stands, and a table cut over two pages repeats its heading rows and leaves out no row.
#include "print_fixture.h"

#include "richtext/interchange/print/printable_notes.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/print/table_print_info.h"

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
    // A footnote of Lines lines continuing the last paragraph of Cell.
    static void AddFootnote(TDVTableCellData& Cell, int Lines)
    {
        auto note = std::make_unique<TDVFootnoteItemInfo>(&Cell, 0, 1, false);
        TDVNoteData& document = *note->Document();
        note->ParaNo = -1;
        Cell.AddItem(QString(), std::move(note));
        document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document, 0));
        for (int i = 0; i < Lines; ++i)
            document.AddNL(QStringLiteral("note %1").arg(i), 0, i == 0 ? -1 : 0);
    }
    // Rows split over pages, no borders or spacing, cells padded by Padding.
    static void MakeBorderless(TDVTableItemInfo& Table, int Padding)
    {
        Table.SetPrintOptions(TDVTablePrintOptions{dvtoRowsSplit});
        Table.WriteBorderWidth(0);
        Table.WriteBorderVSpacing(0);
        Table.WriteCellBorderWidth(0);
        Table.WriteCellVSpacing(0);
        Table.WriteCellPadding(Padding);
    }
    // Formats the pages: for each, its content's height, then the heights of its footnotes
    // ("400: | 29: 12").
    std::string FormatPagesAndNotes()
    {
        const int pages = Format();
        std::string placed;
        for (int p = 1; p <= pages; ++p) {
            placed += (p > 1 ? " | " : "") + std::to_string(Page(p).DocumentHeight) + ":";
            if (const TDVFootnoteRefList* notes = Page(p).FootnoteDVDataList.get())
                for (int k = 0; k < notes->Count(); ++k)
                    placed += " " + std::to_string(notes->Items(k)->DocumentHeight());
        }
        return placed;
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

// A table whose words are wider than the page ran off it; then it took the text area's width and
// cut every word longer than its narrowed cell into lines, a number too ("46/4"). It is now
// printed scaled down to the text area with every word whole on its line, while half its size is
// enough; a table that needs more is printed at half its size and cuts its longest words into
// lines of its cells as before. Either way every cell's text lies inside the text area, beside
// its neighbours.
TEST_F(TablePrintTest, ATableWiderThanThePageShrinksToItsTextAreaKeepingItsWordsWhole)
{
    const TColor colors[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF};
    // Characters of a word: 10 pixels each unscaled; the text area is 200 pixels wide.
    const struct
    {
        int Letters;
        bool Whole;
    } cases[] = {{9, true}, {20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Letters);
        View->Clear();
        TDVTableItemInfo& table = AddTable(1, 4);
        for (int col = 0; col < 4; ++col)
            SetText(table, 0, col, QString(c.Letters, u'w'), ColorStyle(colors[col]));
        View->Format();
        ASSERT_EQ(Format(), 1);
        const std::vector<QImage> pages = PrintAll();
        ASSERT_EQ(pages.size(), 1u);
        // The text area: 10 mm margins (50 pixels) on 60 mm paper.
        const int left = 50, right = 250;
        QRect previous;
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(col);
            const TColor color = colors[col];
            const QRect ink = InkOf(pages[0], QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.left(), left);
            EXPECT_LT(ink.right(), right);
            if (!previous.isEmpty()) {
                EXPECT_GT(ink.left(), previous.right());
            }
            previous = ink;
            // Letters at half their size or more: a word on one line is under 10 pixels tall and
            // at least 5 pixels a letter wide.
            if (c.Whole) {
                EXPECT_LT(ink.height(), 10) << "the word stays on one line";
                EXPECT_GE(ink.width(), 5 * c.Letters - 1);
            } else {
                EXPECT_GE(ink.height(), 10) << "the word goes on over more lines";
                EXPECT_GE(ink.width(), 5 * 5) << "each cell shows a few letters a line";
            }
        }
    }
}

// A table shrunk to the page keeps its cells' footnotes at their size at the page's foot: cut
// over pages, each page holds the rows that fit above its footnotes and the band over them, every
// word whole on its line and every row once.
TEST_F(TablePrintTest, ATableShrunkToThePageLeavesTheFootnotesOfItsCellsTheirRoom)
{
    const int Rows = 30;
    const int red = ColorStyle(0x0000FF);
    TDVTableItemInfo& table = AddTable(Rows, 4);
    for (int r = 0; r < Rows; ++r) {
        for (int col = 0; col < 4; ++col)
            SetText(table, r, col, QStringLiteral("wwwwwwwww"), col == 0 ? red : 0);
        AddFootnote(*table.Cells(r, 0), 2);
    }
    View->Format();
    const int pages = Format();
    ASSERT_GE(pages, 2);
    int notes = 0;
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const TDVFootnoteRefList* list = Page(p).FootnoteDVDataList.get();
        ASSERT_NE(list, nullptr);
        int height = Print->dv->NoteSeparatorHeight;
        for (int k = 0; k < list->Count(); ++k)
            height += list->Items(k)->DocumentHeight();
        EXPECT_LE(Page(p).DocumentHeight + height, 400);
        EXPECT_GE(list->Items(0)->Top, 50 + Page(p).DocumentHeight + Print->dv->NoteSeparatorHeight);
        notes += list->Count();
    }
    EXPECT_EQ(notes, Rows);
    // The first column's words, line by line: a line of a word at least half its size is under 10
    // pixels tall, and the lines are the rows.
    int lines = 0;
    for (const QImage& page : PrintAll()) {
        int run = 0;
        for (int y = 0; y <= page.height(); ++y) {
            bool ink = false;
            for (int x = 0; y < page.height() && x < page.width() && !ink; ++x)
                ink = (page.pixel(x, y) & 0xFFFFFF) == (QColor(Qt::red).rgb() & 0xFFFFFF);
            if (ink) {
                ++run;
                continue;
            }
            if (run > 0) {
                EXPECT_LT(run, 10) << "a word on one line";
                ++lines;
            }
            run = 0;
        }
    }
    EXPECT_EQ(lines, Rows);
}

namespace {

// The rows of Image holding a pixel of Color, counted over the pages; each such row must lie
// inside the text area (rows 50 .. 449).
int RowsOf(const std::vector<QImage>& Pages, QColor Color, bool& Outside)
{
    int rows = 0;
    for (const QImage& page : Pages)
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if ((page.pixel(x, y) & 0xFFFFFF) == (Color.rgb() & 0xFFFFFF)) {
                    ++rows;
                    Outside = Outside || y < 50 || y >= 450;
                    break;
                }
    return rows;
}

} // namespace

TEST_F(TablePrintTest, APictureTallerThanThePageInACellIsCutIntoSlicesThatFit)
{
    // Rows split or kept whole: either way the row cannot fit, so it is cut, and the picture in it;
    // a picture with three times the pixels it is shown with (1,000 rows) as well.
    for (const bool rowsSplit : {true, false})
        for (const int pixelsPerRow : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "rows split " << rowsSplit << ", pixels a row " << pixelsPerRow);
            View->Clear();
            TDVTableItemInfo& table = AddTable(1, 1);
            table.SetPrintOptions(rowsSplit ? TDVTablePrintOptions{dvtoRowsSplit} : TDVTablePrintOptions{});
            TDVTableCellData* cell = table.Cells(0, 0);
            cell->Clear();
            QImage image(100 * pixelsPerRow, 1000 * pixelsPerRow, QImage::Format_RGB32);
            image.fill(Qt::blue);
            cell->AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), 0, dvvaBaseline, 0);
            if (pixelsPerRow > 1) {
                auto* picture = static_cast<TDVGraphicItemInfo*>(cell->GetItem(0));
                picture->ImageWidth = 100;
                picture->ImageHeight = 1000;
            }
            ASSERT_GE(Format(), 3);
            bool outside = false;
            EXPECT_EQ(RowsOf(PrintAll(), Qt::blue, outside), 1000);
            EXPECT_FALSE(outside);
        }
}

TEST_F(TablePrintTest, ARowTallerThanAPageIsCutEvenWhenRowsAreKeptWhole)
{
    // Rows are kept whole, but the middle one cannot fit on any page: it is cut, and nothing of it
    // is lost. The rows around it stay whole: the short row after it is not cut.
    const int red = ColorStyle(0x0000FF), green = ColorStyle(0x00FF00);
    View->AddNL(QStringLiteral("before"), 0, 0);
    TDVTableItemInfo& table = AddTable(3, 1);
    table.SetPrintOptions({});
    SetText(table, 0, 0, QStringLiteral("first row"), red);
    TDVTableCellData* tall = table.Cells(1, 0);
    tall->Clear();
    for (int i = 0; i < 300; ++i)
        tall->AddNL(QStringLiteral("line %1").arg(i), green, 0);
    TDVTableCellData* last = table.Cells(2, 0);
    last->Clear();
    for (int i = 0; i < 3; ++i)
        last->AddNL(QStringLiteral("last row"), red, 0);
    ASSERT_GE(Format(), 8);
    auto* info = dynamic_cast<TDVTablePrintInfo*>(Print->MainData()->DrawItems()[1]);
    ASSERT_NE(info, nullptr);
    ASSERT_GE(info->PartsList.Count(), 8);
    // The short rows are each in one piece. The tall one does not fit below the first: it starts
    // the next page and goes on in every piece after.
    std::vector<int> pieces(3, 0);
    for (int k = 0; k < info->PartsList.Count(); ++k)
        for (int r = info->Part(k)->FirstRow(); r <= info->Part(k)->LastRow(); ++r)
            ++pieces[size_t(r)];
    EXPECT_EQ(pieces, (std::vector<int>{1, info->PartsList.Count() - 1, 1}));
    EXPECT_EQ(info->Part(0)->LastRow(), 0);
    // Every line is printed inside the text area: the tall cell's 300 lines take as many rows of
    // ink as 75 times the four red lines do.
    const std::vector<QImage> printed = PrintAll();
    bool outside = false;
    const int redRows = RowsOf(printed, Qt::red, outside);
    const int greenRows = RowsOf(printed, Qt::green, outside);
    ASSERT_GT(redRows, 0);
    EXPECT_EQ(greenRows, 75 * redRows);
    EXPECT_FALSE(outside);
}

TEST_F(TablePrintTest, ATableWithNoRoomLowOnTheFirstPageBeginsOnTheNext)
{
    // The document begins at the foot of the first page: not even the table's first row has room
    // there, so the table moves whole to page 2 and page 1 stays empty.
    TDVTableItemInfo& table = AddTable(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            SetText(table, r, c, QStringLiteral("cell %1%2").arg(r).arg(c), 0);
    Print->StartAt = 400;
    ASSERT_EQ(Format(), 2);
    EXPECT_EQ(Page(1).DocumentHeight, 0);
    EXPECT_EQ(Page(2).StartDrawItemNo, 0);
    EXPECT_EQ(Page(2).StartPart, 1);
    auto* info = dynamic_cast<TDVTablePrintInfo*>(Print->MainData()->DrawItems()[0]);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->PartsList.Count(), 1);
    EXPECT_EQ(info->Part(0)->FirstRow(), 0);
    EXPECT_EQ(info->Part(0)->LastRow(), 2);
}

TEST_F(TablePrintTest, ATableNestedInACellIsCutOverPagesWithTheCell)
{
    // The outer cell holds a table of 60 one-line rows: both are cut over pages, and every row of
    // the inner table is printed once.
    TDVTableItemInfo& outer = AddTable(1, 1);
    TDVTableCellData* cell = outer.Cells(0, 0);
    cell->Clear();
    auto inner = std::make_unique<TDVTableItemInfo>(60, 1, cell);
    for (int r = 0; r < 60; ++r)
        SetText(*inner, r, 0, QStringLiteral("inner %1").arg(r), 0);
    cell->AddItem(QString(), std::move(inner));
    ASSERT_GE(Format(), 2);
    int lines = 0;
    for (const QImage& page : PrintAll())
        for (int y = 1; y < page.height(); ++y)
            for (int x = 55; x < 80; ++x)
                if ((page.pixel(x, y) & 0xFFFFFF) == 0 && (page.pixel(x, y - 1) & 0xFFFFFF) != 0) {
                    ++lines;
                    break;
                }
    EXPECT_EQ(lines, 60);
}

TEST_F(TablePrintTest, TheHeadingRowsFootnotesTakeTheirRoomFromTheFirstPiecesPage)
{
    // The heading row holds a footnote of three lines; the table is cut over pages. The first
    // page's text and the footnote with the band above it fit into the text area.
    TDVTableItemInfo& table = AddTable(3, 1);
    table.WriteHeadingRowCount(1);
    TDVTableCellData* heading = table.Cells(0, 0);
    heading->Clear();
    heading->AddNL(QStringLiteral("heading"), 0, 0);
    AddFootnote(*heading, 3);
    for (int r = 1; r < 3; ++r) {
        TDVTableCellData* cell = table.Cells(r, 0);
        cell->Clear();
        for (int i = 0; i < 30; ++i)
            cell->AddNL(QStringLiteral("line %1").arg(i), 0, 0);
    }
    ASSERT_GE(Format(), 2);
    const TDVFootnoteRefList* notes = Page(1).FootnoteDVDataList.get();
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->Count(), 1);
    EXPECT_LE(Page(1).DocumentHeight + Print->dv->NoteSeparatorHeight + notes->Items(0)->DocumentHeight(), 400);
    EXPECT_LE(notes->Items(0)->Top + notes->Items(0)->DocumentHeight(), 450);
    EXPECT_GE(notes->Items(0)->Top, 50 + Page(1).DocumentHeight + Print->dv->NoteSeparatorHeight);
    for (int p = 2; p <= Print->MainPagesCount(); ++p)
        EXPECT_EQ(Page(p).FootnoteDVDataList, nullptr) << p;
}

TEST_F(TablePrintTest, ATableMovedToTheNextPageTakesItsCellsFootnotesWithIt)
{
    // The table fits under 35 lines, but not with its cell's footnote of five lines: it moves to
    // page 2, and so does the footnote.
    AddLines(35);
    TDVTableItemInfo& table = AddTable(1, 1);
    TDVTableCellData* cell = table.Cells(0, 0);
    cell->Clear();
    cell->AddNL(QStringLiteral("cell"), 0, 0);
    AddFootnote(*cell, 5);
    ASSERT_EQ(Format(), 2);
    EXPECT_EQ(Page(2).StartDrawItemNo, 35);
    EXPECT_EQ(Page(1).FootnoteDVDataList, nullptr);
    ASSERT_NE(Page(2).FootnoteDVDataList, nullptr);
    EXPECT_EQ(Page(2).FootnoteDVDataList->Count(), 1);
}

TEST_F(TablePrintTest, ATablePrintedShorterThanItsLayoutEndsThePageWhereItEnds)
{
    // A cell merged over three rows: printed, the rows below its first take no room of their own,
    // so the table is shorter than its layout. Wherever it begins, the page's content ends where the
    // printed table does, within the text area.
    for (int lead = 25; lead <= 39; ++lead) {
        SCOPED_TRACE(lead);
        View->Clear();
        AddLines(lead);
        TDVTableItemInfo& table = AddTable(3, 1);
        table.MergeCells(0, 0, 1, 3, true, false);
        SetText(table, 0, 0, QStringLiteral("merged"), 0);
        AddLines(1);
        const int pages = Format();
        for (int p = 1; p <= pages; ++p)
            EXPECT_LE(Page(p).DocumentHeight, 400) << "page " << p;
    }
}

TEST_F(TablePrintTest, AMergedCellWhoseFirstLineDoesNotFitStartsTheNextPiece)
{
    // The cell merged over the last two rows is cut with the last row; wherever the table begins,
    // its first line is not placed where it does not fit: the piece ends before it.
    for (int lead = 30; lead <= 39; ++lead) {
        SCOPED_TRACE(lead);
        View->Clear();
        AddLines(lead);
        TDVTableItemInfo& table = AddTable(4, 1);
        table.MergeCells(2, 0, 1, 2, true, false);
        for (int r = 0; r < 3; ++r)
            SetText(table, r, 0, QStringLiteral("cell"), 0);
        const int pages = Format();
        for (int p = 1; p <= pages; ++p)
            EXPECT_LE(Page(p).DocumentHeight, 400) << "page " << p;
    }
}

TEST_F(TablePrintTest, APageBreakInsideAMergedCellsRowsStartsAPieceOfRowsWithoutCellsOfTheirOwn)
{
    // The cell of row 1 is merged over rows 1 to 4, and row 2 starts a page: the piece that begins
    // there has no cell of its own until row 5, which still comes out, on page 2.
    TDVTableItemInfo& table = AddTable(6, 1);
    table.MergeCells(1, 0, 1, 4, true, false);
    SetText(table, 0, 0, QStringLiteral("first"), 0);
    SetText(table, 1, 0, QStringLiteral("merged"), 0);
    SetText(table, 5, 0, QStringLiteral("last"), 0);
    table.Rows().Row(2)->PageBreakBefore = true;
    ASSERT_EQ(Format(), 2);
    auto* info = dynamic_cast<TDVTablePrintInfo*>(Print->MainData()->DrawItems()[0]);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->PartsList.Count(), 2);
    EXPECT_EQ(info->Part(0)->LastRow(), 1);
    EXPECT_EQ(info->Part(1)->FirstRow(), 2);
    EXPECT_EQ(info->Part(1)->LastRow(), 5);
    EXPECT_EQ(PrintAll().size(), 2u);
}

TEST_F(TablePrintTest, RepeatedHeadingRowsLeaveRoomForALineOfTheBodyOrAreLeftOut)
{
    // A 3 × 2 table with a heading row of one to six lines cut over pages with a text area of 66
    // pixels: where the heading row repeated on a piece leaves too little room below it for a line
    // of a body cell with its frame, it is not repeated there. No piece is taller than the text
    // area, and every row comes out in order with every cell printed to its end.
    Printer().SetPageSize(QPageSize(QSizeF(60, 33.2), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    for (int heading = 1; heading <= 6; ++heading)
        for (int padding = 0; padding <= 3; padding += 3) {
            const int lines = 8;
            SCOPED_TRACE(testing::Message() << heading << " heading lines, padding " << padding);
            View->Clear();
            TDVTableItemInfo& table = AddTable(3, 2);
            table.WriteHeadingRowCount(1);
            table.WriteCellPadding(padding);
            table.WriteBorderWidth(1);
            table.SetPrintOptions(TDVTablePrintOptions{dvtoRowsSplit});
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 2; ++c) {
                    TDVTableCellData* cell = table.Cells(r, c);
                    cell->Clear();
                    for (int i = 0; i < (r == 0 ? heading : lines); ++i)
                        cell->AddNL(QStringLiteral("c%1%2 %3").arg(r).arg(c).arg(i), 0, 0);
                }
            const int pages = Format();
            ASSERT_GE(pages, 1);
            const int room = Print->MainData()->TextAreaHeight();
            ASSERT_EQ(room, 66);
            auto* info = dynamic_cast<TDVTablePrintInfo*>(Print->MainData()->DrawItems()[0]);
            ASSERT_NE(info, nullptr);
            for (int p = 1; p <= pages; ++p)
                EXPECT_LE(Page(p).DocumentHeight, room) << "page " << p;
            int next = -1;
            bool finished = true;
            for (int k = 0; k < info->PartsList.Count(); ++k) {
                const TDVTablePrintPart* piece = info->Part(k);
                ASSERT_NE(piece, nullptr);
                EXPECT_LE(piece->Height, room) << "piece " << k;
                if (next >= 0) {
                    EXPECT_EQ(piece->FirstRow(), finished ? next : next - 1) << "piece " << k;
                }
                next = piece->LastRow() + 1;
                finished = piece->FRowFinished;
            }
            EXPECT_EQ(next, 3);
            for (int r = 1; r < 3; ++r)
                for (int c = 0; c < 2; ++c) {
                    TDVTableCellPrintData* cell = info->Printable(r, c);
                    ASSERT_NE(cell, nullptr);
                    EXPECT_TRUE(!cell->HasPages() || cell->Finished()) << "cell " << r << "," << c;
                }
            EXPECT_EQ(PrintAll().size(), size_t(Print->PagesCount()));
        }
}

TEST_F(TablePrintTest, ACellMeasuredButNotCutShowsItsNestedTableWhole)
{
    // A table of one row whose cell holds a line and a table of two rows, both tables to be cut
    // over pages where needed: the outer row fits, so its cell is measured, not cut, and drawn
    // whole, with the nested table's rows where they stand when the outer table is never cut.
    const auto printed = [&](bool OuterSplits) {
        View->Clear();
        TDVTableItemInfo& outer = AddTable(1, 1);
        outer.SetPrintOptions(OuterSplits ? TDVTablePrintOptions{dvtoRowsSplit} : TDVTablePrintOptions{});
        TDVTableCellData* cell = outer.Cells(0, 0);
        cell->Clear();
        cell->AddNL(QStringLiteral("above"), 0, 0);
        auto inner = std::make_unique<TDVTableItemInfo>(2, 1, cell);
        inner->SetPrintOptions(TDVTablePrintOptions{dvtoRowsSplit});
        inner->WriteBorderWidth(1);
        SetText(*inner, 0, 0, QStringLiteral("first"), ColorStyle(0x0000FF));
        SetText(*inner, 1, 0, QStringLiteral("second"), ColorStyle(0xFF0000));
        cell->AddItem(QString(), std::move(inner));
        View->AddNL(QStringLiteral("after"), 0, 0);
        View->Format();
        EXPECT_EQ(Format(), 1);
        return PrintAll();
    };
    const std::vector<QImage> cut = printed(true), whole = printed(false);
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_EQ(whole.size(), 1u);
    for (const QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
        const QRect text = InkOf(whole[0], color);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(InkOf(cut[0], color), text) << color.name().toStdString();
    }
}

TEST_F(TablePrintTest, TheWorkOfCuttingNestedTablesGrowsWithTheirDepth)
{
    // Tables nested 4, 8 and 16 deep, each cell on the way holding a line above the next table and
    // the innermost 60 lines, so that every level is cut over pages (deeper nesting takes a page
    // more or two): the work grows with the depth, not with its square. Tables of two rows (nested
    // in the first row's cell) and of one row; without footnotes, and with three in the innermost
    // cell or one in the outermost (a row whose footnotes need room is cut again).
    for (const bool oneRow : {false, true})
        for (const int notes : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << (oneRow ? "one row" : "two rows")
                                            << (notes == 1 ? ", footnotes inside" : notes == 2 ? ", a footnote outside" : ""));
            const auto work = [&](int Depth) {
                View->Clear();
                TCustomDVData* doc = View->DVData();
                TDVTableCellData* innermost = nullptr;
                for (int d = 0; d < Depth; ++d) {
                    auto table = std::make_unique<TDVTableItemInfo>(oneRow ? 1 : 2, 1, doc);
                    TDVTableItemInfo& made = *table;
                    SetText(made, 0, 0, QStringLiteral("x"), 0);
                    if (!oneRow)
                        SetText(made, 1, 0, QStringLiteral("x"), 0);
                    if (notes == 2 && d == 0)
                        AddFootnote(*made.Cells(0, 0), 1);
                    doc->AddItem(QString(), std::move(table));
                    doc = innermost = made.Cells(0, 0);
                }
                for (int i = 0; i < 60; ++i) {
                    doc->AddNL(QStringLiteral("y"), 0, 0);
                    if (notes == 1 && i % 20 == 5)
                        AddFootnote(*innermost, 1);
                }
                const std::uint64_t before = DVPaginationSteps();
                EXPECT_GE(Format(), 2) << Depth;
                return DVPaginationSteps() - before;
            };
            const std::uint64_t four = work(4), eight = work(8), sixteen = work(16);
            EXPECT_LE(sixteen, 2 * eight);
            EXPECT_LE(sixteen, 3 * four);
        }
}

TEST_F(TablePrintTest, ACellCutUnderItsFootnoteLeavesTheFootnoteItsWholeRoom)
{
    // 20 lines, then a table without borders whose one cell of 25 lines holds a footnote after
    // its third line: the note (12 pixels, its number raised) and the band above it (10) take 22
    // of the 200 pixels below the lines. The cell is cut under the last line that fits above the
    // note; the piece is the cell's page with the cell's padding above and below it, and the note
    // stands at the foot of the text area (50 .. 450), drawn inside it. With a space before each of the cell's paragraphs, the line that moves to the
    // next page begins that space below the end of the last line kept: the page ends at the latter.
    struct Case
    {
        const char* Name;
        int SpaceBefore, Padding;
        int Content, Piece;
    };
    const Case cases[] = {
        {"the line that moves starts where the room ends", 0, 3, 172, 178},
        {"a space before the line that moves", 7, 1, 172, 174},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Sheet.ParaStyles().Clear();
        Sheet.ParaStyles().Add();
        Sheet.ParaStyles().Add().SpaceBefore = c.SpaceBefore;
        View->Clear();
        AddLines(20);
        TDVTableItemInfo& table = AddTable(1, 1);
        MakeBorderless(table, c.Padding);
        TDVTableCellData* cell = table.Cells(0, 0);
        cell->Clear();
        for (int i = 0; i < 25; ++i) {
            cell->AddNL(QStringLiteral("cell %1").arg(i), 0, 1);
            if (i == 2)
                AddFootnote(*cell, 1);
        }
        ASSERT_EQ(Format(), 2);
        auto* info = dynamic_cast<TDVTablePrintInfo*>(Print->MainData()->DrawItems()[20]);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->PartsList.Count(), 2);
        EXPECT_EQ(info->Printable(0, 0)->PageContentHeight(1), c.Content);
        EXPECT_EQ(info->Part(0)->Height, c.Piece);
        EXPECT_EQ(Page(1).DocumentHeight, 200 + c.Piece);
        const TDVFootnoteRefList* notes = Page(1).FootnoteDVDataList.get();
        ASSERT_NE(notes, nullptr);
        ASSERT_EQ(notes->Count(), 1);
        EXPECT_EQ(Print->dv->NoteSeparatorHeight, 10);
        EXPECT_EQ(notes->Items(0)->DocumentHeight(), 12);
        EXPECT_EQ(notes->Items(0)->Top, 438);
        EXPECT_EQ(Page(2).FootnoteDVDataList, nullptr);
        const std::vector<QImage> pages = PrintAll();
        ASSERT_EQ(pages.size(), 2u);
        // Printed, nothing of page 1 goes below the text area (its last row of pixels: 449).
        EXPECT_EQ(InkOf(pages[0], Qt::black).bottom(), 449);
    }
}

TEST_F(TablePrintTest, RepeatedHeadingRowsLeaveRoomForABodyLineWithItsParagraphsSpacing)
{
    // A heading row of 35 lines (350 pixels) over a body cell of a plain line and then paragraphs
    // of one line with 25 pixels of space before and after: below the heading there are 50
    // pixels, room for the plain line but not for a spaced one, which a page of the cell shows
    // with its spacing, 60 pixels. The first piece repeats the heading above the plain line; the
    // later ones leave it out. No piece and no page is taller than the text area.
    TParaInfo& spaced = Sheet.ParaStyles().Add();
    spaced.SpaceBefore = 25;
    spaced.SpaceAfter = 25;
    const int spacedNo = Sheet.ParaStyles().Count() - 1;
    TDVTableItemInfo& table = AddTable(2, 1);
    table.WriteHeadingRowCount(1);
    MakeBorderless(table, 0);
    TDVTableCellData* heading = table.Cells(0, 0);
    heading->Clear();
    for (int i = 0; i < 35; ++i)
        heading->AddNL(QStringLiteral("heading %1").arg(i), 0, 0);
    TDVTableCellData* body = table.Cells(1, 0);
    body->Clear();
    body->AddNL(QStringLiteral("plain"), 0, 0);
    for (int i = 0; i < 8; ++i)
        body->AddNL(QStringLiteral("spaced %1").arg(i), 0, spacedNo);
    const int pages = Format();
    auto* info = dynamic_cast<TDVTablePrintInfo*>(Print->MainData()->DrawItems()[0]);
    ASSERT_NE(info, nullptr);
    std::string headings;
    for (int k = 0; k < info->PartsList.Count(); ++k) {
        ASSERT_NE(info->Part(k), nullptr);
        headings += std::to_string(info->Part(k)->FHeadingHeight) + " ";
        EXPECT_LE(info->Part(k)->Height, 400) << "piece " << k;
    }
    for (int p = 1; p <= pages; ++p)
        EXPECT_LE(Page(p).DocumentHeight, 400) << "page " << p;
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(headings, "350 0 0 ");
}

TEST_F(TablePrintTest, AFirstPieceRepeatsItsHeadingOnlyWithRoomForItsFootnotesAndABodyLine)
{
    // A borderless table of three rows at the top of a 400 px page: a heading row of Lines lines
    // whose cell holds a footnote of 9 lines, body rows of 10 lines. The heading rows' footnotes go
    // on the first piece's page, so they count against the heading there: where the heading, its
    // footnotes and a line of the body do not fit, the heading row is cut as body, and a piece
    // continuing it does not repeat it above itself. Each piece: its heading height, its height,
    // its rows; each page: its content height and what it uses with its footnotes.
    struct Case
    {
        int Lines;
        const char* Pieces;
        const char* Pages;
    };
    const Case cases[] = {
        {20, "202 298 1-1 | 202 310 1-2", "298/400 310/310"},
        {29, "0 291 0-0 | 292 391 1-1 | 292 391 2-2", "291/393 391/391 391/391"},
        {30, "0 290 0-0 | 0 209 0-2", "290/290 209/311"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lines);
        View->Clear();
        TDVTableItemInfo& table = AddTable(3, 1);
        MakeBorderless(table, 0);
        table.WriteHeadingRowCount(1);
        for (int r = 0; r < 3; ++r) {
            TDVTableCellData* cell = table.Cells(r, 0);
            cell->Clear();
            for (int i = 0; i < (r == 0 ? c.Lines : 10); ++i)
                cell->AddNL(QStringLiteral("line %1").arg(i), 0, 0);
        }
        AddFootnote(*table.Cells(0, 0), 9);
        const int pages = Format();
        ASSERT_EQ(Print->MainData()->TextAreaHeight(), 400);
        std::string used;
        for (int p = 1; p <= pages; ++p) {
            int height = Page(p).DocumentHeight;
            if (const TDVFootnoteRefList* notes = Page(p).FootnoteDVDataList.get()) {
                height += Print->dv->NoteSeparatorHeight;
                for (int k = 0; k < notes->Count(); ++k)
                    height += notes->Items(k)->DocumentHeight();
            }
            used += (p > 1 ? " " : "") + std::to_string(Page(p).DocumentHeight) + "/" + std::to_string(height);
        }
        auto* info = dynamic_cast<TDVTablePrintInfo*>(Print->MainData()->DrawItems()[0]);
        ASSERT_NE(info, nullptr);
        std::string pieces;
        for (int k = 0; k < info->PartsList.Count(); ++k) {
            const TDVTablePrintPart* piece = info->Part(k);
            ASSERT_NE(piece, nullptr);
            pieces += (k > 0 ? " | " : "") + std::to_string(piece->FHeadingHeight) + " " + std::to_string(piece->Height)
                + " " + std::to_string(piece->FirstRow()) + "-" + std::to_string(piece->LastRow());
        }
        EXPECT_EQ(pieces, c.Pieces);
        EXPECT_EQ(used, c.Pages);
    }
}

TEST_F(TablePrintTest, CellFootnotesOfLinesKeptAlthoughTheyDoNotFitAreEachPlacedOnce)
{
    // Lead lines, then a table of Rows rows, rows split, without borders. The cells of its last row
    // hold a line and a footnote of the given lines: a cell whose first line cannot fit where the
    // piece begins still keeps that line on the page, and the footnotes of the line come with it
    // as far as the page has room for them (the others print on the page after it, one that no
    // page would hold with its band stays); a row whose footnotes leave one of its cells no room
    // moves to the next page with them.
    const int largeStyle = AddTallNarrowStyle();
    struct Case
    {
        const char* Name;
        int Lead, Rows;
        std::vector<int> Notes;
        bool Large;
        // Each page: its content's height, then the heights of its footnotes.
        const char* Pages;
    };
    const Case cases[] = {
        {"a line of 500 pixels at the top of the page", 0, 1, {1}, true, "481: 12"},
        {"a line of 500 pixels below other lines", 3, 1, {1}, true, "30: | 481: 12"},
        {"notes taking the whole room at the top of a page", 0, 1, {25, 25}, false, "12: 252 | 0: 252"},
        {"a note taking more than the room of its row", 10, 2, {35, 1}, false, "110: | 12: 352 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        View->Clear();
        AddLines(c.Lead);
        TDVTableItemInfo& table = AddTable(c.Rows, int(c.Notes.size()));
        MakeBorderless(table, 0);
        for (int col = 0; col < int(c.Notes.size()); ++col) {
            for (int row = 0; row + 1 < c.Rows; ++row)
                SetText(table, row, col, QStringLiteral("cell"), 0);
            SetText(table, c.Rows - 1, col, c.Large ? QStringLiteral("x") : QStringLiteral("cell"), c.Large ? largeStyle : 0);
            AddFootnote(*table.Cells(c.Rows - 1, col), c.Notes[size_t(col)]);
        }
        EXPECT_EQ(FormatPagesAndNotes(), c.Pages);
    }
}

TEST_F(TablePrintTest, ARowMovedBelowACellContinuedOverPiecesKeepsEveryCellAndFootnote)
{
    // Two rows of three cells, rows split, no borders. The first cell is merged over both rows and
    // runs over three pages (Tall lines of 10 pixels); the second holds a line and ends on the
    // first page; the third runs to the second page and ends low on it (Lines lines, the last one
    // spaced out below). Row 1 cannot start under it: it starts the third page with both its own
    // cells (the middle one three lines tall, or a line with a footnote) and the rest of the
    // merged cell. A footnote there cuts the second piece again, with the room it takes (none, when
    // the row has none) and without cutting the merged cell twice.
    struct Case
    {
        const char* Name;
        int Padding, Tall, Lines, SpaceAfter;
        bool Note;
        // Each page: its content's height, then the heights of its footnotes.
        const char* Pages;
    };
    const Case cases[] = {
        {"a cell of three lines", 0, 81, 79, 5, false, "400: | 400: | 29:"},
        {"a cell with a footnote", 0, 100, 79, 5, true, "400: | 394: | 209: 12"},
        {"a cell with a footnote under a row that leaves no room", 3, 100, 77, 13, true, "400: | 400: | 225: 12"},
    };
    const int spaced = AddParaStyle({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        View->Clear();
        Sheet.ParaStyles()[spaced].SpaceAfter = c.SpaceAfter;
        TDVTableItemInfo& table = AddTable(2, 3);
        MakeBorderless(table, c.Padding);
        table.MergeCells(0, 0, 1, 2, true, false);
        const auto fill = [&](int Row, int Col, int Lines, int LastParaNo) -> TDVTableCellData& {
            TDVTableCellData& cell = *table.Cells(Row, Col);
            cell.Clear();
            for (int i = 0; i < Lines; ++i)
                cell.AddNL(QStringLiteral("x"), 0, i + 1 == Lines ? LastParaNo : 0);
            return cell;
        };
        fill(0, 0, c.Tall, 0);
        fill(0, 1, 1, 0);
        fill(0, 2, c.Lines, spaced);
        TDVTableCellData& middle = fill(1, 1, c.Note ? 1 : 3, 0);
        if (c.Note)
            AddFootnote(middle, 1);
        fill(1, 2, 1, 0);
        EXPECT_EQ(FormatPagesAndNotes(), c.Pages);
    }
}

TEST_F(TablePrintTest, ACellPageIsMadeAsItWasMeasuredWithItsFootnotesRoom)
{
    // A one-cell table, rows split, no borders, its cell holding Lines lines and then a table of
    // two one-line rows, rows split, whose first cell holds a footnote of NoteLines lines. Where
    // that row and its note do not fit under the lines, the inner table moves to the next page
    // with its note; the note is not placed under the whole cell on a page it runs over. A note
    // taller than any page takes its line along, and the piece shows that line whole.
    struct Case
    {
        const char* Name;
        int Lines, NoteLines;
        // Each page: its content's height, then the heights of its footnotes.
        const char* Pages;
    };
    const Case cases[] = {
        {"a note that fits under the lines", 20, 15, "219: 152"},
        {"a note that does not", 20, 25, "400: | 19: 252"},
        {"a note taller than the page, placed with its line", 20, 45, "400: | 12: 452 | 8:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        View->Clear();
        TDVTableItemInfo& table = AddTable(1, 1);
        MakeBorderless(table, 0);
        TDVTableCellData& cell = *table.Cells(0, 0);
        cell.Clear();
        for (int i = 0; i < c.Lines; ++i)
            cell.AddNL(QStringLiteral("x"), 0, 0);
        auto inner = std::make_unique<TDVTableItemInfo>(2, 1, &cell);
        MakeBorderless(*inner, 0);
        for (int r = 0; r < 2; ++r) {
            inner->Cells(r, 0)->Clear();
            inner->Cells(r, 0)->AddNL(QStringLiteral("y"), 0, 0);
        }
        AddFootnote(*inner->Cells(0, 0), c.NoteLines);
        cell.AddItem(QString(), std::move(inner));
        EXPECT_EQ(FormatPagesAndNotes(), c.Pages);
    }
}

TEST_F(TablePrintTest, APieceEndingBeforeARowHoldsTheCellMergedDownIntoIt)
{
    // Three rows of two cells, rows split, no borders: 38 lines in row 0, then a cell of two lines
    // merged over rows 1 and 2 beside a line, and below that line one too tall to start under it.
    // The first piece ends before row 2 and holds both lines of the merged cell.
    const int tall = AddTallNarrowStyle();
    TDVTableItemInfo& table = AddTable(3, 2);
    MakeBorderless(table, 0);
    table.MergeCells(1, 0, 1, 2, true, false);
    TDVTableCellData& first = *table.Cells(0, 0);
    first.Clear();
    for (int i = 0; i < 38; ++i)
        first.AddNL(QStringLiteral("x"), 0, 0);
    SetText(table, 0, 1, QStringLiteral("x"), 0);
    SetText(table, 1, 0, QStringLiteral("x"), 0);
    table.Cells(1, 0)->AddNL(QStringLiteral("y"), 0, 0);
    SetText(table, 1, 1, QStringLiteral("x"), 0);
    SetText(table, 2, 1, QStringLiteral("x"), tall);
    EXPECT_EQ(FormatPagesAndNotes(), "398: | 481:");
}

TEST_F(TablePrintTest, HeadingRowsAreRepeatedOnlyWithRoomForABodyLineAndItsFootnotes)
{
    // A table of a heading row of 30 lines and a body row of one line with a footnote of NoteLines
    // lines, rows split, no borders. The heading is repeated above the body line only where the
    // line and its footnote fit below it; else the heading row is laid out as body and the line
    // follows on the next page with its note, without the heading (with 9 note lines, the room
    // the note takes first leaves the heading's last line to the next page too).
    const struct
    {
        int NoteLines;
        // Each page: its content's height, then the heights of its footnotes.
        const char* Pages;
    } cases[] = {{5, "311: 52"}, {8, "299: | 11: 82"}, {9, "299: | 20: 92"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.NoteLines);
        View->Clear();
        TDVTableItemInfo& table = AddTable(2, 1);
        MakeBorderless(table, 0);
        table.WriteHeadingRowCount(1);
        TDVTableCellData& heading = *table.Cells(0, 0);
        heading.Clear();
        for (int i = 0; i < 30; ++i)
            heading.AddNL(QStringLiteral("x"), 0, 0);
        SetText(table, 1, 0, QStringLiteral("x"), 0);
        AddFootnote(*table.Cells(1, 0), c.NoteLines);
        EXPECT_EQ(FormatPagesAndNotes(), c.Pages);
    }
}
