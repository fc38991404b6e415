// Table layout with fixed character boxes: table widths for pixel, percent and automatic tables, column shares, spanned cells, row heights and the layout cache.
#include "table_fixture.h"

#include <random>

namespace {

std::vector<int> Values(const TDVIntegerList& List)
{
    return List.Values();
}

} // namespace

// Defaults: padding 1, spacing 2 between cells and inside the border, no borders: a table of N
// columns is its content plus 4 × N + 2 pixels wide.
TEST_F(TableTest, TableWidthsFollowBestWidthsAtAnyAvailableWidth)
{
    const struct
    {
        const char* Name;
        int TableWidth;
        std::vector<int> CellWidths;
        int DocWidth;
        int Expected;
    } cases[] = {
        {"two fixed columns", 0, {100, 50}, 100, 160},
        {"two fixed columns, wide document", 0, {100, 50}, 1000, 160},
        {"pixel table", 300, {0, 0}, 100, 300},
        {"half the width", -50, {0, 0}, 600, 300},
        {"automatic: the whole width", 0, {0, 0}, 400, 400},
        {"one free column", 0, {100, 0}, 500, 500},
    };
    for (const auto& c : cases) {
        TDVTableItemInfo table(1, int(c.CellWidths.size()), &Doc);
        table.WriteBestWidth(c.TableWidth);
        for (size_t i = 0; i < c.CellWidths.size(); ++i)
            table.Cells(0, int(i))->SetBestWidth(c.CellWidths[i]);
        table.CalcTableWidths(c.DocWidth, table.Fmt(), false, true, &Doc.Canvas);
        EXPECT_EQ(table.Fmt().FWidth, c.Expected) << c.Name;
        long long sum = 4LL * int(c.CellWidths.size()) + 2;
        for (int w : table.Fmt().ColWidths.Values())
            sum += w;
        EXPECT_EQ(sum, c.Expected) << c.Name;
    }
}

TEST_F(TableTest, TablesWithoutRowsAreTheirBordersAndSpacing)
{
    TDVTableItemInfo table(0, 0, &Doc);
    table.WriteBorderWidth(1);
    table.WriteBorderVSpacing(3);
    table.CalcTableWidths(400, table.Fmt(), false, true, &Doc.Canvas);
    EXPECT_EQ(table.Fmt().FWidth, 6);
    EXPECT_EQ(table.Fmt().FHeight, 8);
    EXPECT_EQ(table.CalcMinWidth(nullptr, &Doc.Canvas, true), 6);
}

TEST_F(TableTest, APercentColumnTakesItsShareAndTheFreeColumnsSplitTheRest)
{
    TDVTableItemInfo table(1, 3, &Doc);
    table.Cells(0, 0)->SetBestWidth(-50);
    // Cells area 393, of which the percent column wants 196 less its padding.
    table.CalcTableWidths(401, table.Fmt(), false, true, &Doc.Canvas);
    EXPECT_EQ(Values(table.Fmt().ColWidths), (std::vector<int>{194, 96, 97}));
    EXPECT_EQ(table.Fmt().FWidth, 401);
}

TEST_F(TableTest, AContentWiderThanTheAreaMakesTheTableItsMinimumWidth)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    // A merged first row of one 10-character word over a row of a 7-character word and nothing.
    table.MergeCells(0, 0, 2, 1, true, false);
    SetText(table, 0, 0, QStringLiteral("abcdefghij"));
    SetText(table, 1, 0, QStringLiteral("abcdefg"));
    EXPECT_EQ(table.CalcMinWidth(nullptr, &Doc.Canvas, true), 106);
    Doc.AreaWidth = 50;
    Doc.Format(false);
    EXPECT_EQ(table.Fmt().FWidth, 106);
    // The narrow column grew toward an equal share; the wider one kept its width.
    EXPECT_EQ(Values(table.Fmt().ColWidths), (std::vector<int>{70, 26}));
    // Boxes (padding included) start after the border spacing and the gap between cells.
    EXPECT_EQ(Values(table.Fmt().ColStarts), (std::vector<int>{2, 76}));
    EXPECT_EQ(table.Cells(0, 0)->Width(), 104 - 2);
}

TEST_F(TableTest, RowHeightsComeFromContentsWithTenForEmptyRows)
{
    TDVTableItemInfo& table = AddTable(3, 2);
    table.Cells(0, 0)->Clear();
    table.Cells(0, 1)->Clear();
    SetText(table, 1, 0, QStringLiteral("a"));
    table.Cells(1, 1)->AddNL(QStringLiteral("b"), 0, 0);
    table.Cells(2, 1)->SetBestHeight(25);
    Doc.Format(false);
    EXPECT_EQ(Values(table.Fmt().RowHeights), (std::vector<int>{10, 20, 25}));
    EXPECT_EQ(Values(table.Fmt().RowStarts), (std::vector<int>{2, 16, 40}));
    // Rows and spacing: 2 + (1 + 10 + 1) + 2 + (1 + 20 + 1) + 2 + (1 + 25 + 1) + 2.
    EXPECT_EQ(table.Fmt().FHeight, 69);
    EXPECT_EQ(table.Cells(1, 0)->Top(), 16);
    EXPECT_EQ(table.Cells(1, 0)->Height(), 22);
}

TEST_F(TableTest, AMergedCellTallerThanItsRowsSharesTheMissingHeightByRowHeight)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    table.MergeCells(0, 0, 1, 2, true, false);
    for (int i = 0; i < 5; ++i)
        table.Cells(0, 0)->AddNL(QStringLiteral("x"), 0, 0);
    SetText(table, 0, 1, QStringLiteral("a"));
    for (int i = 0; i < 2; ++i)
        table.Cells(1, 1)->AddNL(QStringLiteral("b"), 0, 0);
    Doc.Format(false);
    // The merged cell needs 60 + 2; the rows of 10 and 30 give 46 with their gap, 16 short.
    EXPECT_EQ(Values(table.Fmt().RowHeights), (std::vector<int>{14, 42}));
    EXPECT_EQ(table.Cells(0, 0)->Height(), 14 + 2 + 42 + 4);
    EXPECT_GE(table.Cells(0, 0)->Height() - 2, table.Cells(0, 0)->DocumentHeight());
}

TEST_F(TableTest, ASecondLayoutAtTheSameWidthIsKeptUntilTheTableChanges)
{
    TDVTableItemInfo& table = AddTable(1, 1);
    Doc.Format(false);
    const int height = table.Fmt().FHeight;
    // Text added behind the table's back: the cache keeps the old layout.
    table.Cells(0, 0)->AddNL(QStringLiteral("more"), 0, 0);
    Doc.Format(false);
    EXPECT_EQ(table.Fmt().FHeight, height);
    table.Changed();
    Doc.Format(false);
    EXPECT_EQ(table.Fmt().FHeight, height + 10);
}

// A layout is kept while the width it was made for comes again, also for a table wider than its
// target and one whose columns decide; content changed behind the table's back shows after
// Changed(), or at another width, as in a table built afresh.
TEST_F(TableTest, LayoutsAreKeptForTheirTargetAndMadeAfreshAfterAChange)
{
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Make;
        bool FollowsWidth;
    } cases[] = {
        {"percent", [](TDVTableItemInfo& t) { t.WriteBestWidth(-50); }, true},
        {"automatic", [](TDVTableItemInfo&) {}, true},
        {"wider than its target",
            [](TDVTableItemInfo& t) {
                t.WriteBestWidth(-10);
                SetText(t, 1, 1, QStringLiteral("abcdefghij"));
            },
            true},
        {"columns decide",
            [](TDVTableItemInfo& t) {
                t.Cells(0, 0)->SetBestWidth(100);
                t.Cells(0, 1)->SetBestWidth(50);
            },
            false},
    };
    const auto change = [](TDVTableItemInfo& t) { t.Cells(0, 0)->AddNL(QStringLiteral("abcdefghijklmnop"), 0, 0); };
    const auto layout = [](TDVTableItemInfo& t) {
        const TDVTableItemFormattingInfo& f = t.Fmt();
        return std::vector<std::vector<int>>{{f.FWidth, f.FHeight}, Values(f.ColWidths), Values(f.RowHeights)};
    };
    // The layout of a table made with the change from the start, at the document's width.
    const auto fresh = [&](const auto& c) {
        TTableDocument doc(&Sheet);
        doc.SetBackend(Backend);
        doc.Flags = Doc.Flags;
        doc.Margin = 0;
        doc.AreaWidth = Doc.AreaWidth;
        auto table = std::make_unique<TDVTableItemInfo>(2, 2, &doc);
        TDVTableItemInfo& t = *table;
        c.Make(t);
        change(t);
        doc.AddItem(QString(), std::move(table));
        doc.Format(false);
        return layout(t);
    };
    for (const auto& c : cases) {
        Doc.Clear();
        Doc.AreaWidth = 400;
        TDVTableItemInfo& table = AddTable(2, 2);
        c.Make(table);
        Doc.Format(false);
        const auto first = layout(table);
        change(table);
        Doc.Format(false);
        EXPECT_EQ(layout(table), first) << c.Name;
        table.Changed();
        Doc.Format(false);
        EXPECT_EQ(layout(table), fresh(c)) << c.Name;
        EXPECT_NE(layout(table), first) << c.Name;

        // Changed behind its back again, then laid out at another width.
        SetText(table, 1, 0, QStringLiteral("abcdefghijklmnopqrst"));
        const auto before = layout(table);
        Doc.AreaWidth = 300;
        Doc.Format(false);
        if (c.FollowsWidth) {
            EXPECT_GE(table.Fmt().ColWidths[0], 200) << c.Name;
        } else {
            EXPECT_EQ(layout(table), before) << c.Name;
        }
    }
}

TEST_F(TableTest, HugeBestWidthsDoNotWrapAround)
{
    TDVTableItemInfo table(1, 3, &Doc);
    for (int c = 0; c < 3; ++c)
        table.Cells(0, c)->SetBestWidth(1000000000);
    table.CalcTableWidths(400, table.Fmt(), false, true, &Doc.Canvas);
    EXPECT_GT(table.Fmt().FWidth, 0);
    EXPECT_GT(table.CalcMinWidth(nullptr, &Doc.Canvas, true), 0);
    for (int s : table.Fmt().ColStarts.Values())
        EXPECT_GE(s, 0);
}

// Whatever a table's paddings, border widths and spacings say (set from code, any sign and size),
// checked on random tables against the boxes alone: the table is no less than nothing high and
// wide; every cell's content area (its box less its paddings) holds its document, lies inside the
// table, and meets no other cell's content area nor its border.
TEST_F(TableTest, CellsKeepTheirContentToThemselvesWhateverTheTablesSpacingsPaddingsAndBordersSay)
{
    std::mt19937 random(97);
    const int values[] = {-2147483647 - 1, -32767, -100, -10, -3, -1, 0, 1, 2, 5, 40};
    const auto any = [&] { return values[random() % std::size(values)]; };
    for (int round = 0; round < 150; ++round) {
        Doc.Clear();
        const int rows = 1 + int(random() % 4), cols = 1 + int(random() % 3);
        TDVTableItemInfo& table = AddTable(rows, cols);
        table.WriteCellHPadding(any());
        table.WriteCellVPadding(any());
        table.WriteBorderWidth(any());
        table.WriteCellBorderWidth(any());
        table.WriteCellHSpacing(any());
        table.WriteCellVSpacing(any());
        table.WriteBorderHSpacing(any());
        table.WriteBorderVSpacing(any());
        if (random() % 3 == 0 && (rows > 1 || cols > 1))
            table.MergeCells(0, 0, 1 + int(random() % cols), 1 + int(random() % rows), true, false);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (TDVTableCellData* cell = table.Cells(r, c)) {
                    cell->Clear();
                    for (int lines = int(random() % 4); lines >= 0; --lines)
                        cell->AddNL(QStringLiteral("word"), 0, 0);
                }
        Doc.Format(false);
        const std::string where = "round " + std::to_string(round);
        const int hPad = table.CellHPadding(), vPad = table.CellVPadding(), border = table.CellBorderWidth();
        ASSERT_GE(hPad, 0) << where;
        ASSERT_GE(vPad, 0) << where;
        ASSERT_GE(border, 0) << where;
        const QRect whole(0, 0, table.Fmt().FWidth, table.Fmt().FHeight);
        ASSERT_GE(whole.width(), 0) << where;
        ASSERT_GE(whole.height(), 0) << where;
        ASSERT_EQ(Doc.DrawItems().Count(), 1) << where;
        EXPECT_EQ(Doc.DrawItems()[0]->Height, whole.height()) << where;
        struct TPlaced
        {
            QRect Content, Bordered;
        };
        std::vector<TPlaced> placed;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (TDVTableCellData* cell = table.Cells(r, c)) {
                    const QRect box(cell->Left(), cell->Top(), cell->Width(), cell->Height());
                    const QRect content = box.adjusted(hPad, vPad, -hPad, -vPad);
                    EXPECT_GE(content.width(), 0) << where;
                    EXPECT_GE(content.height(), cell->DocumentHeight()) << where << " cell " << r << "," << c;
                    EXPECT_TRUE(whole.contains(content) || content.isEmpty()) << where << " cell " << r << "," << c;
                    placed.push_back({content, box.adjusted(-border, -border, border, border)});
                }
        for (size_t a = 0; a < placed.size(); ++a)
            for (size_t b = 0; b < placed.size(); ++b) {
                if (a == b || placed[a].Content.isEmpty())
                    continue;
                EXPECT_FALSE(placed[a].Content.intersects(placed[b].Content)) << where << " cells " << a << ", " << b;
                // A border runs round the box: its frame, not the box inside it, may not meet content.
                const QRect frame = placed[b].Bordered;
                const QRect inside = frame.adjusted(border, border, -border, -border);
                const QRect met = placed[a].Content.intersected(frame);
                EXPECT_TRUE(met.isEmpty() || inside.contains(met)) << where << " cells " << a << ", " << b;
            }
    }
}
