// Page splitting of tables over stand-in printable cell documents (lines of 10 device pixels, footnotes of a given height): when a table may be cut, the pieces, their cut lines and heading rows, footnotes, and printing a piece.
#include "table_fixture.h"

#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/print/table_print_info.h"

#include <QRandomGenerator>

#include <limits>
#include <map>

namespace {

// The printable document of a cell: one line of 10 device pixels per paragraph, paginated in order
// (a page takes at least one line, as pagination does); a line may carry a footnote whose height the
// page must hold too.
class TFakeCellPrint : public TDVTableCellPrintData
{
public:
    std::vector<int> Lines;
    std::map<int, int> Footnotes;
    // Pages made: their first line and number of lines.
    std::vector<std::pair<int, int>> Pages;
    int Pos = 0;
    std::vector<std::pair<int, QPoint>>* Drawn = nullptr;

    void Format(bool) override { }
    int DocumentHeight() const override
    {
        int h = 0;
        for (int l : Lines)
            h += l;
        return h;
    }
    bool FormatNextPage(int& AMaxHeight, TDVFootnoteRefList*&, bool FootnotesChangeHeight) override
    {
        if (Finished())
            return false;
        int sum = 0, count = 0;
        while (Pos + count < int(Lines.size())) {
            const int line = Pos + count;
            const int note = FootnotesChangeHeight && Footnotes.count(line) ? Footnotes[line] : 0;
            if (count > 0 && sum + Lines[size_t(line)] > AMaxHeight - note)
                break;
            sum += Lines[size_t(line)];
            AMaxHeight -= note;
            ++count;
        }
        Pages.emplace_back(Pos, count);
        Pos += count;
        FEndAt = sum;
        return true;
    }
    bool Finished() const override { return Pos >= int(Lines.size()); }
    bool HasPages() const override { return !Pages.empty(); }
    int CurPageNo() const override { return int(Pages.size()); }
    int EndAt() const override { return FEndAt; }
    void UnformatLastPage(TDVFootnoteRefList*&, int&, bool) override
    {
        if (Pages.empty())
            return;
        Pos = Pages.back().first;
        Pages.pop_back();
    }
    void ResetPages(TDVFootnoteRefList*&, int&, bool, bool) override
    {
        Pages.clear();
        Pos = 0;
    }
    bool CanPlaceFirstPageHere(int& Height, bool, const TDVScreenAndDevice&, bool, bool) override
    {
        return Lines.empty() || Pos >= int(Lines.size()) || Lines[size_t(Pos)] <= Height;
    }
    int PageContentHeight(int Page) const override
    {
        if (Page < 1 || Page > int(Pages.size()))
            return -1;
        int h = 0;
        for (int i = 0; i < Pages[size_t(Page - 1)].second; ++i)
            h += Lines[size_t(Pages[size_t(Page - 1)].first + i)];
        return h;
    }
    int NoteSeparatorHeight() const override { return 2; }
    int FootnoteHeightAt(int) override { return 0; }
    int NextDrawItem() const override { return 0; }
    IDVPrintLayout* PrintLayout() override { return nullptr; }
    TCustomDVFormattedData* PrintDocument() override { return nullptr; }
    void AddAllFootnotes(TDVFootnoteRefList*&, int&, bool) override { }
    void DecHeightByFootnotes(int&, bool&) override { }
    void RemoveAllFootnotes(TDVFootnoteRefList*&, int&, bool) override { }
    void DrawPage(TDVTableCellData&, int Page, TCanvas&, bool, bool) override
    {
        if (Drawn)
            Drawn->emplace_back(Page, QPoint(Left + DX, Top + DY));
    }
    bool SavePageAsDVF(QIODevice&, int) override { return true; }

private:
    int FEndAt = 0;
};

// One piece as the test sees it: first and last row, whether its last row ends, the cut lines.
struct TPiece
{
    int First, Last;
    bool Finished;
    std::vector<int> Top, Bottom;
    int Height;
};

} // namespace

class TablePrintTest : public TableTest
{
protected:
    TablePrintTest()
    {
        Sad.ppixScreen = Sad.ppiyScreen = Sad.ppixDevice = Sad.ppiyDevice = 96;
        DVSetTableCellPrintFactory([this](TDVTableCellData& Cell, TCustomDVData*, const TDVScreenAndDevice&) {
            auto fake = std::make_unique<TFakeCellPrint>();
            for (int i = 0; i < Cell.ItemCount(); ++i)
                if (Cell.IsParaStart(i) && !Cell.GetItemTextR(i).isEmpty())
                    fake->Lines.push_back(10);
            fake->Drawn = &Drawn;
            Fakes.push_back(fake.get());
            return fake;
        });
    }
    ~TablePrintTest() override { DVSetTableCellPrintFactory(nullptr); }

    // A table whose cells hold the given numbers of one-line paragraphs, row by row.
    TDVTableItemInfo& Table(const std::vector<std::vector<int>>& Lines)
    {
        TDVTableItemInfo& table = AddTable(int(Lines.size()), int(Lines[0].size()));
        for (size_t r = 0; r < Lines.size(); ++r)
            for (size_t c = 0; c < Lines[r].size(); ++c) {
                TDVTableCellData* cell = table.Cells(int(r), int(c));
                cell->Clear();
                for (int i = 0; i < Lines[r][c]; ++i)
                    cell->AddNL(QStringLiteral("x"), 0, 0);
            }
        return table;
    }
    // The printing draw item of a table, laid out for 400 device pixels.
    TDVTablePrintInfo& Printing(TDVTableItemInfo& T)
    {
        Fakes.clear();
        Item = T.CreatePrintingDrawItem(&Doc, Sad);
        auto& info = static_cast<TDVTablePrintInfo&>(*Item);
        int hShift = 0, desc = 0;
        T.OnDocWidthChange(400, &info, true, Doc.Canvas, &Doc, &Sad, hShift, desc, false, false);
        return info;
    }
    // Cuts the table into pages of PageHeight, each piece starting at the top of a page.
    std::vector<TPiece> Cut(TDVTablePrintInfo& Info, int PageHeight, bool Footnotes = false)
    {
        std::vector<TPiece> pieces;
        if (!Info.InitSplit(Sad))
            return pieces;
        TDVFootnoteRefList* list = nullptr;
        bool more = true;
        for (int guard = 0; more && guard < 1000; ++guard) {
            int maxHeight = PageHeight;
            more = Info.SplitAt(PageHeight, Sad, true, list, maxHeight, Footnotes);
            MaxHeights.push_back(maxHeight);
            int index = Info.PartsList.Count() - 1;
            while (index >= 0 && !Info.PartsList[index])
                --index;
            const TDVTablePrintPart* p = Info.Part(index);
            pieces.push_back({p->FirstRow(), p->LastRow(), p->FRowFinished,
                p->FTableTopCutLine ? p->FTableTopCutLine->Values() : std::vector<int>{},
                p->FTableBottomCutLine ? p->FTableBottomCutLine->Values() : std::vector<int>{}, p->Height});
        }
        return pieces;
    }

    TDVScreenAndDevice Sad;
    std::unique_ptr<TDVDrawLineInfo> Item;
    std::vector<TFakeCellPrint*> Fakes;
    std::vector<std::pair<int, QPoint>> Drawn;
    std::vector<int> MaxHeights;
};

// Whether a table may be cut: rows may split, or a body row after the first starts a page; and
// not when its heading rows are all its rows.
TEST_F(TablePrintTest, TablesAreCutOnlyWhenRowsMaySplitOrABodyRowStartsAPage)
{
    const struct
    {
        const char* Name;
        bool RowsSplit;
        int Heading;
        int BreakRow;
        bool Splits;
    } cases[] = {
        {"rows split", true, 0, -1, true},
        {"heading rows are all rows", true, 3, -1, false},
        {"no splitting", false, 0, -1, false},
        {"a break before the first body row", false, 1, 1, false},
        {"a break before a later row", false, 1, 2, true},
    };
    for (const auto& c : cases) {
        Doc.Clear();
        TDVTableItemInfo& table = Table({{1}, {1}, {1}, {1}});
        table.SetPrintOptions(c.RowsSplit ? TDVTablePrintOptions{dvtoRowsSplit} : TDVTablePrintOptions{});
        table.WriteHeadingRowCount(c.Heading);
        if (c.BreakRow >= 0)
            table.Rows().Row(c.BreakRow)->PageBreakBefore = true;
        if (c.Heading == 3)
            table.Rows().Row(3)->PageBreakBefore = false;
        TDVTablePrintInfo& info = Printing(table);
        if (c.Heading == 3)
            info.FHeadingRowCount = 4;
        EXPECT_EQ(info.InitSplit(Sad), c.Splits) << c.Name;
    }
}

// The rows after the heading rows and the first body row are the ones whose page breaks count,
// also with a heading row count as large or as small as an int goes.
TEST_F(TablePrintTest, PageBreaksCountAfterTheFirstBodyRowWhateverTheHeadingRowCount)
{
    const struct
    {
        int Heading;
        bool Counted;
    } cases[] = {
        {1, true},
        {2, false},
        {3, false},
        {-1, true},
        {std::numeric_limits<int>::max(), false},
        {std::numeric_limits<int>::min(), true},
    };
    TDVTableItemInfo& table = Table({{1}, {1}, {1}, {1}});
    table.Rows().Row(2)->PageBreakBefore = true;
    for (const auto& c : cases) {
        table.WriteHeadingRowCount(c.Heading);
        EXPECT_EQ(table.HasPageBreakInRows(-1, -1), c.Counted) << c.Heading;
    }
}

// Rows of three lines on pages of 50 pixels: a row that does not fit is cut, and the cell whose
// content goes on names its next page in the cut lines.
TEST_F(TablePrintTest, RowsTallerThanTheRoomAreCutWithTheirCellsPagesInTheCutLines)
{
    TDVTableItemInfo& table = Table({{3}, {3}, {3}, {3}});
    TDVTablePrintInfo& info = Printing(table);
    EXPECT_EQ(info.Fmt->RowStarts.Values(), (std::vector<int>{2, 36, 70, 104}));
    const std::vector<TPiece> pieces = Cut(info, 50);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].First, 0);
    EXPECT_EQ(pieces[0].Last, 1);
    EXPECT_FALSE(pieces[0].Finished);
    EXPECT_EQ(pieces[0].Bottom, (std::vector<int>{2}));
    EXPECT_EQ(pieces[0].Height, 50);
    EXPECT_EQ(pieces[1].First, 1);
    EXPECT_EQ(pieces[1].Last, 2);
    EXPECT_EQ(pieces[1].Top, (std::vector<int>{2}));
    EXPECT_EQ(pieces[1].Bottom, (std::vector<int>{2}));
    EXPECT_EQ(pieces[2].First, 2);
    EXPECT_EQ(pieces[2].Last, 3);
    EXPECT_TRUE(pieces[2].Finished);
    EXPECT_EQ(pieces[2].Height, 48);
    EXPECT_EQ(info.PartsList.Count(), 3);
    // The continuing pieces are complex page breaks for the editor's marks.
    EXPECT_TRUE(info.Part(1)->IsComplexSoftPageBreak(nullptr));
    EXPECT_EQ(info.Part(1)->GetSoftPageBreakInfo(), 1);
    EXPECT_FALSE(info.Part(0)->IsComplexSoftPageBreak(nullptr));
}

// A row whose first lines cannot start on the page goes whole to the next one, unless it is the
// piece's first row.
TEST_F(TablePrintTest, ARowThatCannotStartMovesWholeToTheNextPage)
{
    TDVTableItemInfo& table = Table({{2}, {2}, {1}});
    table.Cells(1, 0)->SetBestHeight(15);
    TDVTablePrintInfo& info = Printing(table);
    // After row 0 (ending at 25) there are 10 pixels, less than row 1's best height and padding.
    const std::vector<TPiece> pieces = Cut(info, 39);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].First, 0);
    EXPECT_EQ(pieces[0].Last, 0);
    EXPECT_TRUE(pieces[0].Finished);
    EXPECT_EQ(pieces[1].First, 1);
}

TEST_F(TablePrintTest, HeadingRowsAreRepeatedOnEveryPiece)
{
    TDVTableItemInfo& table = Table({{1, 1}, {3, 1}, {3, 1}, {3, 1}});
    table.WriteHeadingRowCount(1);
    TDVTablePrintInfo& info = Printing(table);
    EXPECT_EQ(info.FHeadingRowCount, 1);
    const std::vector<TPiece> pieces = Cut(info, 60);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].First, 1);
    for (const TPiece& p : pieces)
        EXPECT_GE(p.First, 1);
    // Printing the second piece draws the heading row's cells first, at the top of the piece.
    Drawn.clear();
    QImage image(420, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    table.Print(canvas, 10, 20, 410, false, false, Sad, &info, 1, dvcmColor, &Doc);
    ASSERT_GE(Drawn.size(), 3u);
    EXPECT_EQ(Drawn[0].first, 1);
    EXPECT_EQ(Drawn[0].second.y(), 20 + info.Fmt->RowStarts[0] + 1);
    EXPECT_EQ(Drawn[2].second.y(), 20 + info.Part(1)->FRowStarts[0] + 1);
    EXPECT_EQ(table.PrintCell(), nullptr);
}

// A merged cell whose content ended on an earlier page goes on with its rows, printed empty.
TEST_F(TablePrintTest, AMergedCellFinishedEarlierContinuesEmpty)
{
    TDVTableItemInfo& table = Table({{1, 3}, {0, 3}, {0, 1}});
    table.MergeCells(0, 0, 1, 3, true, false);
    TDVTablePrintInfo& info = Printing(table);
    const std::vector<TPiece> pieces = Cut(info, 45);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].First, 1);
    EXPECT_TRUE(pieces[1].Top.empty());
    // The second piece prints the merged cell's box from its first row on, but only the other
    // cell's content.
    QImage image(420, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    Drawn.clear();
    table.Print(canvas, 0, 0, 400, false, false, Sad, &info, 1, dvcmColor, &Doc);
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].first, 1);
}

// Heading rows that leave no room on a page are not repeated: the table still goes on.
TEST_F(TablePrintTest, HeadingRowsTallerThanThePageAreNotRepeated)
{
    TDVTableItemInfo& table = Table({{7}, {1}, {1}, {7}, {3}});
    table.WriteHeadingRowCount(1);
    TDVTablePrintInfo& info = Printing(table);
    const std::vector<TPiece> pieces = Cut(info, 75);
    ASSERT_FALSE(pieces.empty());
    ASSERT_LT(pieces.size(), 10u);
    EXPECT_EQ(pieces.front().First, 0);
    EXPECT_EQ(pieces.back().Last, 4);
    for (int k = 0; k < info.PartsList.Count(); ++k)
        EXPECT_EQ(info.Part(k)->FHeadingHeight, 0) << k;
}

// A piece on a page without room for the heading rows leaves them out; the pieces before it keep
// them, and still print them.
TEST_F(TablePrintTest, HeadingRowsLeftOutOfOnePieceStayOnThePiecesBefore)
{
    TDVTableItemInfo& table = Table({{2}, {3}, {3}, {3}});
    table.WriteHeadingRowCount(1);
    TDVTablePrintInfo& info = Printing(table);
    ASSERT_TRUE(info.InitSplit(Sad));
    TDVFootnoteRefList* list = nullptr;
    int maxHeight = 70;
    // Low on a page with room for the heading row and a row; then a page too small for the heading.
    ASSERT_TRUE(info.SplitAt(70, Sad, false, list, maxHeight, false));
    maxHeight = 20;
    info.SplitAt(20, Sad, true, list, maxHeight, false);
    EXPECT_GT(info.Part(0)->FHeadingHeight, 0);
    EXPECT_EQ(info.Part(1)->FHeadingHeight, 0);
    EXPECT_EQ(info.FHeadingRowCount, 1);
    // The first piece prints the heading row's cell first.
    Drawn.clear();
    QImage image(420, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    table.Print(canvas, 0, 0, 400, false, false, Sad, &info, 0, dvcmColor, &Doc);
    ASSERT_FALSE(Drawn.empty());
    EXPECT_EQ(Drawn[0].second.y(), info.Fmt->RowStarts[0] + 1);
}

// A footnote in a row needs room: the piece is cut again from its first row with that much less.
TEST_F(TablePrintTest, FootnotesInCellsTakeRoomFromThePage)
{
    TDVTableItemInfo& table = Table({{2}, {2}});
    TDVTablePrintInfo& info = Printing(table);
    Fakes[1]->Footnotes[1] = 15;
    const std::vector<TPiece> pieces = Cut(info, 80, true);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].Finished);
    EXPECT_EQ(pieces[0].Height, 48);
    EXPECT_EQ(MaxHeights[0], 80 - 15);
    // Without footnotes changing heights nothing is taken.
    TDVTablePrintInfo& again = Printing(table);
    Fakes[1]->Footnotes[1] = 15;
    MaxHeights.clear();
    Cut(again, 80, false);
    EXPECT_EQ(MaxHeights[0], 80);
}

TEST_F(TablePrintTest, IgnoringContentHeightCellsTakeTheirBestHeight)
{
    TDVTableItemInfo& table = Table({{5}, {1}});
    table.SetOptions(table.Options() + dvtoIgnoreContentHeight);
    table.Cells(0, 0)->SetBestHeight(20);
    TDVTablePrintInfo& info = Printing(table);
    EXPECT_EQ(info.Fmt->RowHeights.Values(), (std::vector<int>{20, 10}));
    const std::vector<TPiece> pieces = Cut(info, 1000);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(Fakes[0]->Pages.size() <= 1u);
}

// However tables and pages come, every piece places at least one row or one cell page, every row
// is printed, and the cutting ends.
TEST_F(TablePrintTest, CuttingAlwaysAdvances)
{
    QRandomGenerator random(49);
    for (int round = 0; round < 60; ++round) {
        Doc.Clear();
        const int rows = 1 + random.bounded(6), cols = 1 + random.bounded(3);
        std::vector<std::vector<int>> lines(size_t(rows), std::vector<int>(size_t(cols), 0));
        for (auto& row : lines)
            for (int& n : row)
                n = random.bounded(8);
        TDVTableItemInfo& table = Table(lines);
        if (rows > 2 && random.bounded(2))
            table.MergeCells(random.bounded(rows - 1), 0, 1, 2, true, false);
        if (random.bounded(3) == 0)
            table.WriteHeadingRowCount(1);
        if (random.bounded(3) == 0) {
            int mr, mc;
            table.Rows().GetMainCell(rows - 1, 0, mr, mc)->SetBestHeight(random.bounded(80));
        }
        TDVTablePrintInfo& info = Printing(table);
        const int page = 25 + random.bounded(60);
        const std::vector<TPiece> pieces = Cut(info, page);
        ASSERT_LT(pieces.size(), 1000u) << "round " << round;
        if (pieces.empty())
            continue;
        EXPECT_EQ(pieces.front().First, info.Part(0)->FHeadingHeight > 0 ? info.FHeadingRowCount : 0) << round;
        EXPECT_EQ(pieces.back().Last, rows - 1) << round;
        for (size_t i = 1; i < pieces.size(); ++i) {
            const int next = pieces[i - 1].Last + (pieces[i - 1].Finished ? 1 : 0);
            EXPECT_EQ(pieces[i].First, next) << round << " piece " << i;
            EXPECT_TRUE(pieces[i].Last > pieces[i - 1].Last || !pieces[i - 1].Finished || pieces[i].First > pieces[i - 1].Last)
                << round;
        }
    }
}

// A printed table whose content, or whose own width, asks for more than the width it is given ran
// off the page. Its columns are scaled to that width instead, in proportion, and each cell's
// printable document is laid out at its narrower width; a table whose content cannot be that
// narrow without cutting words is laid out at its narrowest and printed scaled down to the width.
TEST_F(TablePrintTest, APrintedTableNeverPassesTheWidthItIsGiven)
{
    struct TCase
    {
        const char* Name;
        int Cols;
        int Letters;    // of the widest cell's word, in the first column
        int BestWidth;
    };
    for (const TCase& c : {TCase{"content", 6, 12, 0}, TCase{"pixels", 3, 1, 700}, TCase{"percent", 3, 1, -150},
             TCase{"content and pixels", 5, 20, 300}}) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        TDVTableItemInfo& table = AddTable(1, c.Cols);
        table.WriteBestWidth(c.BestWidth);
        for (int col = 0; col < c.Cols; ++col)
            SetText(table, 0, col, QString(col == 0 ? c.Letters : 6, u'w'));
        Doc.Format(false);
        TDVTablePrintInfo& info = Printing(table);
        const TDVTableItemFormattingInfo& fmt = *info.Fmt;
        EXPECT_EQ(info.Width, 400);
        EXPECT_EQ(info.PrintedSmaller(), c.Letters > 6);
        EXPECT_EQ(info.ToPage(fmt.FWidth), 400);
        const int last = c.Cols - 1;
        EXPECT_LE(info.ToPage(fmt.ColStarts[last] + fmt.ColWidths[last] + table.CellHPadding() + table.CellBorderWidth()
                      + table.BorderWidth()),
            400);
        for (int col = 1; col < c.Cols; ++col)
            EXPECT_GT(fmt.ColWidths[col], 0);
        if (c.Letters > 6) {
            EXPECT_GT(fmt.ColWidths[0], fmt.ColWidths[1]) << "the widest content keeps the widest column";
        }
        // The printable documents are laid out at their columns' widths.
        ASSERT_EQ(fmt.Rows->size(), size_t(c.Cols));
        for (int col = 0; col < c.Cols; ++col) {
            ASSERT_NE((*fmt.Rows)[size_t(col)], nullptr);
            EXPECT_LE((*fmt.Rows)[size_t(col)]->Width, fmt.ColWidths[col] + 1);
        }
    }
}
