// Grid operations: each, over a table of grids, undone step by step back to the table's stream; and the spans, widths and heights they leave.
#include "table_fixture.h"
#include "undo_holder.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/styles/style_sheet.h"

#include <array>
#include <functional>

namespace {

// Builds small tables from grid descriptions, runs grid operations on them and compares the
// table's component stream before each operation with the stream after its recorded steps are
// undone. Build puts one table into the fixture's document, and a TUndoHolder made after it
// collects the steps of what runs next. Further tests pin down the spans, best widths and best
// heights single operations leave, and drive random sequences through a check that each position
// is covered exactly once. The last one holds the grid to its limit of 100,000 cells.
struct TMergedGrid
{
    const char* Name;
    int Rows;
    int Cols;
    // Merges: row, column, column span, row span.
    std::vector<std::array<int, 4>> Merges;
};

// The second grid merges rows 1 to 2 of columns 1 to 2 and rows 0 to 2 of column 3; the third
// merges columns 0 to 2 of row 0 and rows 1 to 2 of column 3. No grid is smaller than 3 × 3,
// because the operations below use fixed positions up to row 2 and column 2.
const TMergedGrid MergedGrids[] = {
    {"plain 3 × 3", 3, 3, {}},
    {"square and column merges 4 × 4", 4, 4, {{1, 1, 2, 2}, {0, 3, 1, 3}}},
    {"a row merged 3 × 4", 3, 4, {{0, 0, 3, 1}, {1, 3, 1, 2}}},
};

// Run gets the table itself, so an operation can read the counts of the grid it meets; Name only
// labels failures.
struct TGridOperation
{
    const char* Name;
    std::function<void(TDVTableItemInfo&)> Run;
};

// Each entry runs on each of the merged grids. Adding an entry or a grid changes the number of
// pairs that record nothing, which the undo test subtracts as a constant.
const TGridOperation GridOperations[] = {
    {"insert rows in the middle, copying", [](TDVTableItemInfo& t) { t.Rows().DoInsertRows(1, 2, true, 0); }},
    {"insert a row at the end", [](TDVTableItemInfo& t) { t.Rows().DoInsertRows(t.RowCount(), 1, false, t.RowCount() - 1); }},
    {"insert a row at the top", [](TDVTableItemInfo& t) { t.Rows().DoInsertRows(0, 1, true, -1); }},
    {"insert columns in the middle, copying", [](TDVTableItemInfo& t) { t.Rows().DoInsertCols(1, 2, true, 0); }},
    {"insert a column at the end", [](TDVTableItemInfo& t) { t.Rows().DoInsertCols(t.ColCount(), 1, true, t.ColCount() - 1); }},
    {"delete a middle row", [](TDVTableItemInfo& t) { t.Rows().DoDeleteRows(1, 1, true); }},
    {"delete the first two rows", [](TDVTableItemInfo& t) { t.Rows().DoDeleteRows(0, 2, true); }},
    {"delete columns", [](TDVTableItemInfo& t) { t.Rows().DoDeleteCols(1, 2, true); }},
    {"delete the first column", [](TDVTableItemInfo& t) { t.Rows().DoDeleteCols(0, 1, false); }},
    {"merge the top left", [](TDVTableItemInfo& t) { t.MergeCells(0, 0, 2, 2, true, true); }},
    {"merge a column", [](TDVTableItemInfo& t) { t.MergeCells(1, 0, 1, 2, true, true); }},
    {"unmerge everything", [](TDVTableItemInfo& t) { t.Rows().UnmergeRect(0, 0, t.RowCount(), t.ColCount(), true, true); }},
    {"unmerge columns only", [](TDVTableItemInfo& t) { t.Rows().UnmergeRect(0, 0, t.RowCount(), t.ColCount(), true, false); }},
    {"split a cell into three columns", [](TDVTableItemInfo& t) { t.Rows().SplitCellVertically(2, 0, 3); }},
    {"split a cell into three rows", [](TDVTableItemInfo& t) { t.Rows().SplitCellHorizontally(2, 1, 3); }},
    {"split a rectangle", [](TDVTableItemInfo& t) { t.Rows().SplitCellsVertically(0, 0, 2, 2, 2); }},
    {"clear cells", [](TDVTableItemInfo& t) {
         // DoClearCells takes two parallel lists, one row and one column per cell, so the
         // positions are gathered first and no cell changes during the walk. On the plain 3 × 3
         // grid the even sums pick five cells: the corners and the centre.
         std::vector<int> rows, cols;
         t.Rows().ForEachCell([&](int r, int c, TDVTableCellData&) {
             if ((r + c) % 2 == 0) {
                 rows.push_back(r);
                 cols.push_back(c);
             }
         });
         t.Rows().DoClearCells(rows, cols);
     }},
};

} // namespace

class TableGridTest : public TableTest
{
protected:
    // A table of a grid: merged, every cell of its own holding its position as text, some sizes
    // and colours.
    TDVTableItemInfo& Build(const TMergedGrid& Grid)
    {
        // The document owns the table, so a reference returned by an earlier Build must not be
        // used after this.
        Doc.Clear();
        TDVTableItemInfo& table = AddTable(Grid.Rows, Grid.Cols);
        for (const auto& m : Grid.Merges)
            table.MergeCells(m[0], m[1], m[2], m[3], true, false);
        // Runs after the merges, so text, sizes and colours go to the cells that are left, each
        // named by its top left position.
        table.Rows().ForEachCell([&](int r, int c, TDVTableCellData& cell) {
            SetText(table, r, c, QStringLiteral("%1.%2").arg(r).arg(c));
            // Columns 0 and 2 get 30 and 90, odd columns -10, so that undo has to bring back
            // widths of both signs. Heights are 0, 20 and 40 for rows 0 to 2.
            cell.SetBestWidth(c % 2 == 0 ? 30 * (c + 1) : -10);
            cell.SetBestHeight(r * 20);
            if (r == c)
                cell.SetColor(clAqua);
        });
        return table;
    }
};

// Every step an operation records is undone by the inverse it names, last first, to the byte.
TEST_F(TableGridTest, EveryGridOperationIsUndoneToTheSameStream)
{
    // Counts the pairs that recorded something: 3 grids by 17 operations make 51, and 46 of them
    // must get as far as the increment.
    int undone = 0;
    for (const TMergedGrid& grid : MergedGrids)
        for (const TGridOperation& op : GridOperations) {
            TDVTableItemInfo& table = Build(grid);
            const QByteArray before = Stream(table);
            TUndoHolder holder(Doc);
            op.Run(table);
            // Checked before the early continue, so that it also holds for operations that record
            // no step.
            EXPECT_EQ(holder.Brackets, 0) << grid.Name << ": " << op.Name;
            if (holder.Steps.empty())
                continue;
            // A recorded step must have changed the stream; otherwise the comparison after the
            // undo would pass without proving anything.
            EXPECT_NE(Stream(table), before) << grid.Name << ": " << op.Name;
            holder.UndoAll(table);
            EXPECT_EQ(Stream(table), before) << grid.Name << ": " << op.Name;
            ++undone;
        }
    // Nothing is recorded only for the unmerges of the plain grid, the two merges the merged grids
    // refuse and the split of a covered position.
    EXPECT_EQ(undone, int(std::size(MergedGrids) * std::size(GridOperations)) - 5);
}

// Without an editor nothing is recorded and nothing is kept: the steps' cells are freed at once.
TEST_F(TableGridTest, OutsideAnEditorNothingIsRecorded)
{
    TDVTableItemInfo& table = Build(MergedGrids[1]);
    TUndoHolder holder(Doc);
    holder.Undo = false;
    table.Rows().DoDeleteRows(0, 2, true);
    table.MergeCells(0, 0, 2, 1, true, true);
    EXPECT_TRUE(holder.Steps.empty());
    // Four rows less two: the deletion is carried out, so the empty step list does not come from
    // an operation that did nothing.
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.GetUndoItemNo(), -1);
}

TEST_F(TableGridTest, InsertedColumnsWidenTheMergedCellsTheyCut)
{
    TDVTableItemInfo& table = Build({"", 2, 3, {{0, 0, 3, 1}}});
    // Column 3 is just past the merged cell, which keeps its span of 3, and the first row gets
    // cells of its own there.
    table.Rows().DoInsertCols(3, 2, false, -1);
    EXPECT_EQ(table.Cells(0, 0)->ColSpan(), 3);
    EXPECT_NE(table.Cells(0, 3), nullptr);
    // Column 1 lies inside the merged cell, so it grows from 3 to 5 and covers the new positions
    // in row 0, while row 1 gets separate cells. The columns add up to 3 + 2 + 2 = 7.
    table.Rows().DoInsertCols(1, 2, false, -1);
    EXPECT_EQ(table.Cells(0, 0)->ColSpan(), 5);
    EXPECT_EQ(table.Cells(0, 1), nullptr);
    EXPECT_EQ(table.Cells(0, 2), nullptr);
    EXPECT_NE(table.Cells(1, 1), nullptr);
    EXPECT_EQ(table.ColCount(), 7);
}

TEST_F(TableGridTest, ColumnsCopiedFromATallCellSpanItsRows)
{
    TDVTableItemInfo& table = Build({"", 3, 2, {{0, 0, 1, 3}}});
    // The copied column shares the width of its source: Build gave column 0 a width of 30, which
    // becomes 15 and 15.
    table.Rows().DoInsertCols(1, 1, true, 0);
    EXPECT_EQ(table.Cells(0, 1)->RowSpan(), 3);
    EXPECT_EQ(table.Cells(1, 1), nullptr);
    EXPECT_EQ(table.Cells(2, 1), nullptr);
    EXPECT_EQ(table.Cells(0, 1)->BestWidth(), 15);
    EXPECT_EQ(table.Cells(0, 0)->BestWidth(), 15);
}

TEST_F(TableGridTest, DeletedRowsShortenOrSplitTheCellsThatSpanThem)
{
    {
        TDVTableItemInfo& table = Build({"", 3, 2, {{0, 0, 1, 3}}});
        table.Cells(0, 0)->SetBestHeight(90);
        // The cell starts above the deleted row, so it stays and only shrinks: two of its three
        // rows remain, and 90 becomes 60.
        table.Rows().DoDeleteRows(1, 1, true);
        EXPECT_EQ(table.Cells(0, 0)->RowSpan(), 2);
        EXPECT_EQ(table.Cells(0, 0)->BestHeight(), 60);
    }
    {
        TDVTableItemInfo& table = Build({"", 3, 2, {{0, 0, 1, 3}}});
        table.Cells(0, 0)->SetColor(clRed);
        table.Cells(0, 0)->SetBestHeight(90);
        // This time the row that holds the cell goes. The two rows left get a cell with its colour
        // and two thirds of its height, but not its text.
        table.Rows().DoDeleteRows(0, 1, false);
        ASSERT_EQ(table.RowCount(), 2);
        EXPECT_EQ(table.Cells(0, 0)->RowSpan(), 2);
        EXPECT_EQ(table.Cells(0, 0)->Color(), clRed);
        EXPECT_EQ(table.Cells(0, 0)->BestHeight(), 60);
        // The merged content stayed with the deleted upper part.
        EXPECT_EQ(Text(*table.Cells(0, 0)), "");
    }
    // The rows of a 3 × 3 grid end at 2, so a deletion starting at 3 is refused, as is copying
    // from column 9 below.
    EXPECT_THROW(Build(MergedGrids[0]).Rows().DoDeleteRows(3, 1, true), EDocViewError);
    EXPECT_THROW(Build(MergedGrids[0]).Rows().DoInsertCols(1, 1, true, 9), EDocViewError);
}

TEST_F(TableGridTest, UnmergedCellsShareTheBestWidthKeepingItsSign)
{
    // Three columns share the width. Plain integer division would turn 1 and -2 into 0; the
    // expected shares keep at least 1 in size and the sign, and only 0 stays 0.
    const struct
    {
        int Width, Share;
    } cases[] = {{1, 1}, {-2, -1}, {90, 30}, {0, 0}};
    for (const auto& c : cases) {
        TDVTableItemInfo& table = Build({"", 1, 3, {{0, 0, 3, 1}}});
        table.Cells(0, 0)->SetBestWidth(c.Width);
        table.Rows().UnmergeCell(0, 0, true, false);
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(table.Cells(0, col)->BestWidth(), c.Share) << c.Width;
    }
}

TEST_F(TableGridTest, SplittingACellDividesOnlyThatCell)
{
    {
        TDVTableItemInfo& table = Build({"", 2, 1, {}});
        // The result is the number of columns added: five parts need four more, and the cell below
        // widens to span all five.
        EXPECT_EQ(table.Rows().SplitCellVertically(0, 0, 5), 4);
        EXPECT_EQ(table.ColCount(), 5);
        for (int c = 0; c < 5; ++c)
            EXPECT_NE(table.Cells(0, c), nullptr);
        EXPECT_EQ(table.Cells(1, 0)->ColSpan(), 5);
    }
    {
        TDVTableItemInfo& table = Build({"", 2, 4, {{0, 0, 4, 1}}});
        // The merged cell already spans four columns, so two parts of two columns each fit without
        // adding one.
        EXPECT_EQ(table.Rows().SplitCellVertically(0, 0, 2), 0);
        EXPECT_EQ(table.Cells(0, 0)->ColSpan(), 2);
        EXPECT_EQ(table.Cells(0, 2)->ColSpan(), 2);
        EXPECT_EQ(table.ColCount(), 4);
    }
    {
        TDVTableItemInfo& table = Build({"", 1, 2, {}});
        // Three parts need two more rows; the neighbour that is not split spans all three.
        EXPECT_EQ(table.Rows().SplitCellHorizontally(0, 1, 3), 2);
        EXPECT_EQ(table.RowCount(), 3);
        EXPECT_EQ(table.Cells(0, 0)->RowSpan(), 3);
    }
}

TEST_F(TableGridTest, ClearedCellsKeepTheLookOfTheirFirstUntaggedText)
{
    TDVTableItemInfo& table = Build(MergedGrids[0]);
    // The items below use text style 2 and paragraph style 1, so the sheet gets more styles first.
    Sheet.TextStyles().Add();
    Sheet.TextStyles().Add();
    Sheet.ParaStyles().Add();
    TDVTableCellData* cell = table.Cells(0, 0);
    cell->Clear();
    cell->AddNLTag(QStringLiteral("tagged"), 1, 1, 7);
    // Paragraph number -1 continues the paragraph of the item before, which is why the text reads
    // "taggedplain" without a "|" and the cleared cell is expected to have paragraph style 1.
    cell->AddNL(QStringLiteral("plain"), 2, -1);
    // Made after the cell is filled, so that undoing takes back the clearing alone.
    TUndoHolder holder(Doc);
    table.Rows().DoClearCells({0}, {0});
    TDVTableCellData* cleared = table.Cells(0, 0);
    ASSERT_EQ(cleared->ItemCount(), 1);
    EXPECT_EQ(cleared->GetItem(0)->StyleNo, 2);
    EXPECT_EQ(cleared->GetItem(0)->ParaNo, 1);
    EXPECT_EQ(cleared->Color(), clAqua);
    holder.UndoAll(table);
    // Compares pointers: undo must put the same cell object back, not an equal copy.
    EXPECT_EQ(table.Cells(0, 0), cell);
    EXPECT_EQ(Text(*cell), "taggedplain");
}

namespace {

// Every position covered by exactly one cell whose spans stay inside the grid.
void ExpectWhole(const TDVTableItemInfo& Table, const std::string& Where)
{
    const int rows = Table.RowCount(), cols = Table.ColCount();
    // One counter per position, row by row: in a grid of four columns, row 1, column 2 is entry 6.
    std::vector<int> covers(size_t(rows) * size_t(cols), 0);
    for (int r = 0; r < rows; ++r) {
        // A failed ASSERT leaves only this function, so callers have to look at HasFatalFailure
        // before they go on.
        ASSERT_EQ(Table.Rows().Row(r)->Count(), cols) << Where;
        for (int c = 0; c < cols; ++c)
            if (const TDVTableCellData* cell = Table.Cells(r, c)) {
                ASSERT_TRUE(cell->RowSpan() >= 1 && cell->ColSpan() >= 1) << Where;
                // Checked before counting, since a span reaching outside the grid would index past
                // the end of the counters.
                ASSERT_TRUE(r + cell->RowSpan() <= rows && c + cell->ColSpan() <= cols) << Where;
                for (int k = r; k < r + cell->RowSpan(); ++k)
                    for (int m = c; m < c + cell->ColSpan(); ++m)
                        ++covers[size_t(k) * size_t(cols) + size_t(m)];
            }
    }
    // A count of 0 is a hole no cell covers, and 2 or more means that cells overlap.
    for (size_t i = 0; i < covers.size(); ++i)
        ASSERT_EQ(covers[i], 1) << Where << ", position " << i / size_t(cols) << ":" << i % size_t(cols);
}

} // namespace

// Random sequences of grid operations with random places keep the grid whole, and undoing their
// steps, last first, gives back the stream the table had after each earlier operation.
TEST_F(TableGridTest, RandomOperationSequencesAreUndoneThroughEveryEarlierState)
{
    // A fixed seed, so that a failing sequence can be run again and matched with its log.
    unsigned seed = 2024;
    // Gives a number from 0 to Bound - 1, or 0 when Bound is not positive. It is a linear
    // congruential generator whose unsigned arithmetic wraps by design; the low 16 bits are
    // dropped because they repeat with short periods.
    const auto next = [&seed](int Bound) {
        seed = seed * 1103515245u + 12345u;
        return Bound <= 0 ? 0 : int((seed >> 16) % unsigned(Bound));
    };
    int changes = 0;
    for (int sequence = 0; sequence < 150; ++sequence) {
        TDVTableItemInfo& table = Build(MergedGrids[size_t(sequence) % std::size(MergedGrids)]);
        TUndoHolder holder(Doc);
        // Entry i of streams and of stepCounts describes the table after i operations, entry 0 the
        // table as built. Both must grow together, because the undo loop reads them by the same
        // index.
        std::vector<QByteArray> streams{Stream(table)};
        std::vector<size_t> stepCounts{0};
        std::string log = "sequence " + std::to_string(sequence) + ":";
        for (int op = 0; op < 8; ++op) {
            const int rows = table.RowCount(), cols = table.ColCount();
            const int r = next(rows), c = next(cols);
            const int kind = next(9);
            log += " " + std::to_string(kind) + "@" + std::to_string(r) + "," + std::to_string(c);
            switch (kind) {
            case 0:
                // The place runs from 0 to rows inclusive, so rows can also be appended; the last
                // argument runs from -1 to rows - 1.
                table.Rows().DoInsertRows(next(rows + 1), 1 + next(2), next(2) == 1, next(rows + 1) - 1);
                break;
            case 1:
                table.Rows().DoInsertCols(next(cols + 1), 1 + next(2), next(2) == 1, next(cols + 1) - 1);
                break;
            case 2:
                // A deletion never takes all the rows: from row 0 one row is held back, so of two
                // rows at most one goes. The columns below follow the same rule.
                if (rows > 1)
                    table.Rows().DoDeleteRows(r, 1 + next(std::min(2, rows - r - (r == 0 ? 1 : 0))), next(2) == 1);
                break;
            case 3:
                if (cols > 1)
                    table.Rows().DoDeleteCols(c, 1 + next(std::min(2, cols - c - (c == 0 ? 1 : 0))), next(2) == 1);
                break;
            case 4: {
                // The spans stop at the grid's edge: from row 1 of 4, the row span is 1 to 3.
                const int colSpan = 1 + next(cols - c), rowSpan = 1 + next(rows - r);
                if (table.CanMergeCells(r, c, colSpan, rowSpan, true))
                    table.MergeCells(r, c, colSpan, rowSpan, true, next(2) == 1);
                break;
            }
            case 5:
                table.Rows().UnmergeRect(r, c, 1 + next(rows - r), 1 + next(cols - c), next(2) == 1, next(2) == 1);
                break;
            case 6:
                // Two or three parts. The position may be covered by a merged cell, where a split
                // has nothing to do.
                table.Rows().SplitCellVertically(r, c, 2 + next(2));
                break;
            case 7:
                table.Rows().SplitCellHorizontally(r, c, 2 + next(2));
                break;
            default: {
                // Picks about half of the cells; the lists may also stay empty.
                std::vector<int> rowList, colList;
                table.Rows().ForEachCell([&](int row, int col, TDVTableCellData&) {
                    if (next(2) == 0) {
                        rowList.push_back(row);
                        colList.push_back(col);
                    }
                });
                table.Rows().DoClearCells(rowList, colList);
            }
            }
            ExpectWhole(table, log);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(holder.Brackets, 0) << log;
            streams.push_back(Stream(table));
            stepCounts.push_back(holder.Steps.size());
            // Adds 1 when the stream differs from the one before; the entry for the table as built
            // makes sure there is one.
            changes += streams.back() != streams[streams.size() - 2];
        }
        // The condition tests i and then lowers it, so with nine streams the body sees 7 down to
        // 0. The last stream is skipped, being the state the table is already in.
        for (size_t i = streams.size() - 1; i-- > 0;) {
            // An operation may have recorded several steps or none; steps are undone until as many
            // are left as there were at state i. With none to undo, the stream must match as it
            // is.
            while (holder.Steps.size() > stepCounts[i]) {
                holder.Steps.back()->Undo(table);
                holder.Steps.pop_back();
            }
            ExpectWhole(table, log + " undone to " + std::to_string(i));
            if (HasFatalFailure())
                return;
            EXPECT_EQ(Stream(table), streams[i]) << log << " undone to " << i;
        }
    }
    // Most operations changed the table, so the sequences went through many grids.
    EXPECT_GT(changes, 150 * 8 / 2);
}

// Rows and columns inserted, cells split and grids made past 100,000 cells are refused with a
// clear error before anything changes; a grid of exactly that many is made.
TEST_F(TableGridTest, GridOperationsPastTheCellLimitAreRefusedBeforeTheyChangeAnything)
{
    // Each starts from a 2 × 2 table. Inserting 49,999 rows makes 50,001 × 2 = 100,002 cells;
    // splitting one cell into 50,001 columns adds 50,000 and makes 2 × 50,002 = 100,004. With 1 <<
    // 30 rows the cell count no longer fits a 32-bit int, so the limit must hold there too.
    const TGridOperation refused[] = {
        {"rows making 100,002 cells", [](TDVTableItemInfo& t) { t.Rows().DoInsertRows(1, 49999, true, 0); }},
        {"columns making 100,002 cells", [](TDVTableItemInfo& t) { t.Rows().DoInsertCols(1, 49999, true, 0); }},
        {"rows inserted as an editing operation", [](TDVTableItemInfo& t) { t.InsertRows(2, 1 << 30, 1, false); }},
        {"a cell split into 50,001 columns", [](TDVTableItemInfo& t) { t.Rows().SplitCellVertically(0, 0, 50001); }},
        {"a cell split into 50,001 rows", [](TDVTableItemInfo& t) { t.Rows().SplitCellHorizontally(1, 1, 50001); }},
        {"two cells split into 25,001 rows each",
            [](TDVTableItemInfo& t) { t.Rows().SplitCellsHorizontally(0, 0, 25001, 2, 1); }},
        {"a grid made of 1,001 x 100", [](TDVTableItemInfo& t) { t.Rows().Reset(1001, 100); }},
    };
    for (const TGridOperation& op : refused) {
        TDVTableItemInfo& table = Build({"", 2, 2, {}});
        const QByteArray before = Stream(table);
        // Caught by hand because the message is compared as well as the type.
        try {
            op.Run(table);
            ADD_FAILURE() << op.Name << " was done";
        } catch (const EDocViewError& e) {
            EXPECT_STREQ(e.what(), "A table cannot have more than 100000 cells") << op.Name;
        }
        EXPECT_EQ(Stream(table), before) << op.Name;
    }
    EXPECT_THROW(TDVTableItemInfo(100001, 1, &Doc), EDocViewError);
    // One column of 100,000 rows is the largest table; a row more is refused.
    TDVTableItemInfo& table = Build({"", 1, 1, {}});
    // 1 + 99,999 rows of one column reach the limit exactly and are accepted.
    table.Rows().DoInsertRows(1, 99999, false, 0);
    EXPECT_EQ(table.RowCount(), 100000);
    EXPECT_THROW(table.Rows().DoInsertRows(0, 1, false, 0), EDocViewError);
    EXPECT_EQ(table.RowCount(), 100000);
}
