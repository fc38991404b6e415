// The table model and its cells: construction, paddings, covering cells, merges and their best widths, stored positions, cell content and appearance.
#include "table_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_editing.h"

#include <limits>

TEST_F(TableTest, NewTablesHoldOneEmptyParagraphPerCellAndEmptyGridsAreEmpty)
{
    TDVTableItemInfo table(&Doc);
    EXPECT_EQ(table.StyleNo, -60);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.ColCount(), 1);
    const TDVTableCellData* cell = table.Cells(0, 0);
    ASSERT_EQ(cell->ItemCount(), 1);
    EXPECT_EQ(cell->GetItem(0)->StyleNo, 0);
    EXPECT_EQ(cell->GetItem(0)->ParaNo, 0);
    EXPECT_TRUE(cell->GetItemTextR(0).isEmpty());
    // One item is present, yet both forms of the question answer no, since a lone empty item of
    // style 0 does not count as data.
    EXPECT_FALSE(cell->HasData(true));
    EXPECT_FALSE(cell->HasData(false));
    EXPECT_TRUE(table.State().Contains(dvtsJustCreated));

    TDVTableItemInfo empty(0, 0, &Doc);
    EXPECT_EQ(empty.RowCount(), 0);
    EXPECT_EQ(empty.ColCount(), 0);
    EXPECT_TRUE(empty.Rows().Empty());
    // Zero rows or columns make a valid empty grid, as above; a negative count throws from the
    // constructor, so no table object comes to exist.
    EXPECT_THROW(TDVTableItemInfo(-1, 2, &Doc), EDocViewError);

    // Readers that meet style -60 make tables.
    std::unique_ptr<TCustomDVItemInfo> made = DVCreateItemByStyleNo(&Doc, -60);
    EXPECT_NE(dynamic_cast<TDVTableItemInfo*>(made.get()), nullptr);
}

TEST_F(TableTest, CellPaddingReadsTheMeanWithHalvesToEvenAndWritesBoth)
{
    const struct
    {
        int H, V, Padding;
    } cases[] = {{2, 3, 2}, {3, 4, 4}, {1, 1, 1}, {0, 5, 2}, {5, 6, 6}};
    // A mean of 2.5 must read as 2 and 3.5 as 4, so rounding halves up fails the first case and
    // truncating fails the second. One table serves all the cases because each pass overwrites
    // both paddings.
    TDVTableItemInfo table(&Doc);
    for (const auto& c : cases) {
        table.WriteCellHPadding(c.H);
        table.WriteCellVPadding(c.V);
        EXPECT_EQ(table.CellPadding(), c.Padding) << c.H << " " << c.V;
    }
    table.WriteCellPadding(4);
    EXPECT_EQ(table.CellHPadding(), 4);
    EXPECT_EQ(table.CellVPadding(), 4);
}

TEST_F(TableTest, TheMainCellOfACoveredPositionIsTheMergedCellAtItsOwnPosition)
{
    TDVTableItemInfo table(4, 4, &Doc);
    TDVTableCellData* merged = table.Cells(1, 1);
    // Spans are passed as columns, then rows, after a position given as row, then column: this
    // merge covers rows 1 to 2 and columns 1 to 3.
    table.MergeCells(1, 1, 3, 2, true, false);
    ASSERT_EQ(merged->RowSpan(), 2);
    ASSERT_EQ(merged->ColSpan(), 3);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) {
            int mr = -1, mc = -1;
            EXPECT_EQ(table.Rows().GetMainCell(r, c, mr, mc), merged);
            EXPECT_EQ(mr, 1);
            EXPECT_EQ(mc, 1);
            // Only the top left position keeps a cell object. The covered ones hold null, so code
            // that walks the grid must test for null or ask for the main cell.
            EXPECT_EQ(table.Cells(r, c) == nullptr, r != 1 || c != 1);
        }
    int mr = -1, mc = -1;
    EXPECT_EQ(table.Rows().GetMainCell(3, 2, mr, mc), table.Cells(3, 2));
    EXPECT_EQ(mr, 3);
    EXPECT_EQ(mc, 2);
    int row = -1, col = -1;
    table.GetCellPosition(merged, row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    // The only cell of another table is not found here, and the outputs, still 1 and 1 from the
    // lookup before, must be overwritten with -1 instead of being left stale.
    TDVTableItemInfo other(&Doc);
    table.GetCellPosition(other.Cells(0, 0), row, col);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(col, -1);
}

// Merges that do nothing, merges clipped to the grid, merges refused with a beep and bad spans.
TEST_F(TableTest, MergesAreClippedRefusedOrRejected)
{
    {
        TDVTableItemInfo table(2, 2, &Doc);
        table.MergeCells(0, 0, 1, 1, true, false);
        EXPECT_EQ(table.Cells(0, 1) != nullptr, true);
        // Five columns and nine rows are cut to the 2 by 2 grid without an error or a beep.
        table.MergeCells(0, 0, 5, 9, true, false);
        EXPECT_EQ(table.Cells(0, 0)->ColSpan(), 2);
        EXPECT_EQ(table.Cells(0, 0)->RowSpan(), 2);
        // The rectangle is covered by one cell already.
        table.MergeCells(0, 0, 2, 2, true, false);
        EXPECT_EQ(Beeps, 0);
    }
    {
        TDVTableItemInfo table(3, 3, &Doc);
        table.MergeCells(1, 1, 2, 2, true, false);
        // (0, 0) .. (1, 1) would cut the merged cell.
        EXPECT_FALSE(table.CanMergeCells(0, 0, 2, 2, true));
        table.MergeCells(0, 0, 2, 2, true, false);
        // The beep comes from MergeCells alone: asking CanMergeCells first was silent. The counter
        // runs on from the block above, which left it at 0.
        EXPECT_EQ(Beeps, 1);
        EXPECT_NE(table.Cells(0, 1), nullptr);
        EXPECT_EQ(table.Cells(0, 0)->ColSpan(), 1);
        // A span of 0 or below left after clipping is an error; one that clips to nothing is not.
        EXPECT_THROW(table.MergeCells(0, 0, -1, 3, true, false), EDocViewError);
        // From row 2 only one of the three rows is left, so the rectangle is 0 columns by 1 row
        // and nothing happens. The call before it keeps all three rows beside its -1 columns, and
        // that throws.
        EXPECT_NO_THROW(table.MergeCells(2, 0, 0, 3, true, false));
    }
    {
        // Two whole columns of a two-column table: the second would have no cell of its own.
        TDVTableItemInfo table(2, 2, &Doc);
        // With false as the last argument, a merge that leaves some column without a cell of its
        // own is refused; true allows it. Two columns by one row pass in the 2 by 2 table because
        // row 1 still has a cell in each column, but fail in the one-row table.
        EXPECT_FALSE(table.CanMergeCells(0, 0, 2, 2, false));
        EXPECT_TRUE(table.CanMergeCells(0, 0, 2, 2, true));
        EXPECT_TRUE(table.CanMergeCells(0, 0, 2, 1, false));
        TDVTableItemInfo single(1, 2, &Doc);
        EXPECT_FALSE(single.CanMergeCells(0, 0, 2, 1, false));
    }
}

// Spans as large or as small as an int goes, away from the first row and column: clipped to the
// grid, doing nothing, or rejected, as smaller ones are.
TEST_F(TableTest, SpansAtTheIntLimitsAreClippedToTheGrid)
{
    // From row or column 1, start plus Max does not fit in an int, so clipping has to compare the
    // span with what is left of the grid. In a 3 by 3 table, Max from 1 becomes 2 and from 2
    // becomes 1.
    constexpr int Max = std::numeric_limits<int>::max(), Min = std::numeric_limits<int>::min();
    const struct
    {
        const char* Name;
        int Row, Col, ColSpan, RowSpan;
        int WantColSpan, WantRowSpan;  // of the cell at (Row, Col); 0: the merge is rejected
    } cases[] = {
        {"both spans to the last row and column", 1, 1, Max, Max, 2, 2},
        {"columns to the last", 2, 1, Max, 1, 2, 1},
        {"rows to the last", 1, 2, 1, Max, 1, 2},
        {"from the last column: nothing to merge", 1, 2, Max, 1, 1, 1},
        {"from the last row: nothing to merge", 2, 1, 1, Max, 1, 1},
        {"both spans at the smallest: nothing to merge", 1, 1, Min, Min, 1, 1},
        {"no columns over many rows", 1, 1, Min, Max, 0, 0},
        {"no rows over many columns", 1, 1, Max, Min, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo table(3, 3, &Doc);
        if (c.WantColSpan == 0) {
            EXPECT_THROW(table.MergeCells(c.Row, c.Col, c.ColSpan, c.RowSpan, true, false), EDocViewError);
            continue;
        }
        // A rectangle that clips to a single cell cannot be merged according to CanMergeCells, yet
        // MergeCells accepts it quietly and leaves both spans at 1.
        const bool merges = c.WantColSpan > 1 || c.WantRowSpan > 1;
        EXPECT_EQ(table.CanMergeCells(c.Row, c.Col, c.ColSpan, c.RowSpan, true), merges);
        table.MergeCells(c.Row, c.Col, c.ColSpan, c.RowSpan, true, false);
        EXPECT_EQ(table.Cells(c.Row, c.Col)->ColSpan(), c.WantColSpan);
        EXPECT_EQ(table.Cells(c.Row, c.Col)->RowSpan(), c.WantRowSpan);
        EXPECT_EQ(Beeps, 0);
    }
}

TEST_F(TableTest, MergedCellsKeepTheAbsorbedTextInRectangleOrder)
{
    TDVTableItemInfo& table = AddTable(2, 3);
    SetText(table, 0, 0, QStringLiteral("a"));
    SetText(table, 0, 2, QStringLiteral("c"));
    SetText(table, 1, 0, QStringLiteral("d"));
    SetText(table, 1, 1, QStringLiteral("e"));
    table.MergeCells(0, 0, 2, 2, true, false);
    // The cell at (0, 1) was given no text and leaves no empty paragraph between a and d. The
    // texts follow row by row, not column by column.
    EXPECT_EQ(Text(*table.Cells(0, 0)), "a|d|e");
    EXPECT_EQ(Text(*table.Cells(0, 2)), "c");
}

TEST_F(TableTest, MergedBestWidthsTakeThePercentOrTheLargestRow)
{
    // Negative widths are percentages, and one in any row of the rectangle beats all pixel widths:
    // -20 wins over the 150 of the row above it. With pixels only, each row is summed and the
    // largest sum is taken, so rows of 150 and 200 give 200.
    const struct
    {
        std::vector<std::vector<int>> Widths;
        int Expected;
    } cases[] = {
        {{{100, 50}}, 150},
        {{{-30, 80}}, -30},
        {{{100, 50}, {-20, 0}}, -20},
        {{{100, 50}, {200, 0}}, 200},
        {{{-10, -20}, {-40, 0}}, -40},
        {{{0, 0}}, 0},
    };
    for (const auto& c : cases) {
        TDVTableItemInfo table(int(c.Widths.size()), 2, &Doc);
        for (int r = 0; r < int(c.Widths.size()); ++r)
            for (int col = 0; col < 2; ++col)
                table.Cells(r, col)->SetBestWidth(c.Widths[size_t(r)][size_t(col)]);
        table.MergeCells(0, 0, 2, int(c.Widths.size()), true, true);
        EXPECT_EQ(table.Cells(0, 0)->BestWidth(), c.Expected);
    }
}

TEST(TableStoreSubDVData, ComparesRowMajor)
{
    // The arguments are row, then column: (0, 5) sorts before (1, 0) although its column is
    // greater, because the row is compared first.
    const TDVTableStoreSubDVData a(0, 5), b(1, 0), c(1, 0);
    EXPECT_LT(a.Compare(&b), 0);
    EXPECT_GT(b.Compare(&a), 0);
    EXPECT_EQ(b.Compare(&c), 0);
    const std::unique_ptr<TDVStoreSubDVData> copy = a.Duplicate();
    EXPECT_EQ(copy->Compare(&a), 0);
}

TEST_F(TableTest, CellsHaveDataWhenTheyHoldTextMoreItemsOrStyledItems)
{
    TDVTableItemInfo& table = AddTable(1, 1);
    TDVTableCellData* cell = table.Cells(0, 0);
    Sheet.TextStyles().Add();
    Sheet.TextStyles().Add();
    cell->Clear();
    // An empty item in style 2 counts as data only when the argument is true; with false, the
    // style is ignored.
    cell->AddNL(QString(), 2, 0);
    EXPECT_TRUE(cell->HasData(true));
    EXPECT_FALSE(cell->HasData(false));
    SetText(table, 0, 0, QStringLiteral("x"));
    EXPECT_TRUE(cell->HasData(true));
    EXPECT_TRUE(cell->HasData(false));
    cell->Clear();
    EXPECT_FALSE(cell->HasData(true));
    cell->AddNL(QString(), 0, 0);
    cell->AddNL(QString(), 0, 0);
    // Two empty items of style 0 count even with false: the number of items is enough, without
    // text or styling.
    EXPECT_TRUE(cell->HasData(false));
}

TEST_F(TableTest, VerticalAlignmentFallsBackToTheRowThenToMiddle)
{
    TDVTableItemInfo table(&Doc);
    TDVTableCellData* cell = table.Cells(0, 0);
    // This top comes from the row, not from the cell: once the row is set to the default alignment
    // below, the same untouched cell reads as middle.
    EXPECT_EQ(cell->GetActualVAlign(), dvcTop);
    table.Rows().Row(0)->VAlign = dvcVDefault;
    EXPECT_EQ(cell->GetActualVAlign(), dvcMiddle);
    cell->SetVAlign(dvcBottom);
    EXPECT_EQ(cell->GetActualVAlign(), dvcBottom);
}

TEST_F(TableTest, TheExtraVerticalOffsetCentresTheContentInsideThePadding)
{
    TDVTableItemInfo& table = AddTable(1, 1);
    // The layout has to run first, as the content height read below comes from it.
    Doc.Format(false);
    TDVTableCellData* cell = table.Cells(0, 0);
    const int content = cell->DocumentHeight();
    // The box is 20 pixels taller than the content, with the padding of 1 above and below
    // included. The offset counts from inside the top padding: the middle is 20 / 2 - 1 = 9 and
    // the bottom 20 - 2 = 18.
    cell->SetBoxV(0, 20 + content);
    const struct
    {
        TDVCellVAlign Align;
        int Offset;
    } cases[] = {{dvcMiddle, 10 - 1}, {dvcBottom, 20 - 2}, {dvcTop, 0}};
    for (const auto& c : cases) {
        cell->SetVAlign(c.Align);
        EXPECT_EQ(cell->GetExtraVOffs(), c.Offset) << c.Align;
    }
}

TEST_F(TableTest, TheEffectiveColourGoesFromCellToTableToParagraphToDocument)
{
    TDVTableItemInfo& table = AddTable(1, 1);
    TDVTableCellData* cell = table.Cells(0, 0);
    // Colours are set from the weakest source to the strongest and the earlier ones stay in place,
    // so each check shows that the new source overrides those already set.
    Doc.Color = clAqua;
    // The table's own colour has to be clNone for the lookup to go past it to the paragraph style
    // and the document.
    table.WriteColor(clNone);
    EXPECT_EQ(cell->GetColor(), clAqua);
    Sheet.ParaStyles()[0].Background.Color = clYellow;
    EXPECT_EQ(cell->GetColor(), clYellow);
    table.WriteColor(clLime);
    EXPECT_EQ(cell->GetColor(), clLime);
    cell->SetColor(clRed);
    EXPECT_EQ(cell->GetColor(), clRed);
    EXPECT_FALSE(table.IsCellTransparent(*cell));
}

TEST_F(TableTest, AttributesAreCopiedWithBestSizesDividedTowardZero)
{
    TDVTableItemInfo table(1, 2, &Doc);
    TDVTableCellData& source = *table.Cells(0, 0);
    source.SetBestWidth(-50);
    source.SetBestHeight(31);
    source.SetColor(clRed);
    source.SetBorderColor(clBlue);
    source.SetVAlign(dvcBottom);
    source.SetHint(QStringLiteral("hint"));
    TDVBooleanRect sides;
    sides.SetValues(false, true, false, true);
    source.SetVisibleBorders(sides);
    TDVTableCellData& target = *table.Cells(0, 1);
    // The divisors are for width, then height: -50 / 3 gives -16, where rounding down would give
    // -17, and 31 / 2 gives 15.
    target.AssignAttributesFrom(source, true, 3, 2);
    EXPECT_EQ(target.BestWidth(), -16);
    EXPECT_EQ(target.BestHeight(), 15);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.BorderColor(), clBlue);
    EXPECT_EQ(target.VAlign(), dvcBottom);
    EXPECT_EQ(target.Hint(), QStringLiteral("hint"));
    EXPECT_EQ(target.VisibleBorders(), sides);
    TDVTableCellData other(nullptr);
    // With false, the best width is not copied: it stays 0 instead of becoming -16.
    other.AssignAttributesFrom(source, false, 3, 2);
    EXPECT_EQ(other.BestWidth(), 0);
}

TEST_F(TableTest, DetachedCellsBelongToNoTableAndNumberNothing)
{
    TDVTableItemInfo& table = AddTable(1, 2);
    // PutCell hands the cell that stood there to the caller, who owns it from then on, and puts
    // null in its place.
    std::unique_ptr<TDVTableCellData> cell = table.Rows().Row(0)->PutCell(1, nullptr);
    int token = 0;
    // The address of a local int stands in for an undo record. It is only stored and compared
    // here; reading through it as a TDVUndoInfo would be invalid.
    cell->MovingToUndoList(reinterpret_cast<TDVUndoInfo*>(&token));
    EXPECT_EQ(cell->GetTable(), nullptr);
    EXPECT_EQ(cell->GetMarkers(true), nullptr);
    EXPECT_EQ(cell->GetSeqList(true), nullptr);
    EXPECT_EQ(cell->ContainerUndoItem(), reinterpret_cast<TDVUndoInfo*>(&token));
    table.Rows().Row(0)->PutCell(1, std::move(cell));
    // The local pointer is empty after the move, so the cell is reached through the table. Once
    // back in its row and told that it has left the undo list, it reports its table again.
    table.Cells(0, 1)->MovingFromUndoList();
    EXPECT_EQ(table.Cells(0, 1)->GetTable(), &table);
}
