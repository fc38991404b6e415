// Every table operation in an editor is one undo group whose undo gives back the document's DVF byte for byte and whose redo gives the DVF after it, over plain, merged, covered and nested grids.
#include "tests/richtext/tables/edit/table_edit_fixture.h"

#include <QImage>

#include <set>

namespace {

// Leaving Unchanged out gives an empty set, which means the operation must change the document on
// every grid. A grid listed there turns the expectation round: the operation still runs on it, but
// the DVF has to stay as it was.
struct TOperationCase
{
    const char* Name;
    std::function<void(TDVTableItemInfo&)> Run;
    // The grids the operation leaves as they are (nothing to do, or a refused merge).
    std::set<TGrid> Unchanged = {};
};

// For the unmerge cases: these two grids hold no merged cell, so unmerging them has nothing to do,
// while Merged and Covered must change.
const std::set<TGrid> WithoutMergedCells{TGrid::Plain, TGrid::Nested};
// For the two cases that delete empty rows and empty columns. Covered is the one grid left out, so
// it alone is expected to lose lines.
const std::set<TGrid> WithoutEmptyLines{TGrid::Plain, TGrid::Merged, TGrid::Nested};

// The caller owns the picture. The cases pass Picture(...).get() straight into a call, so the
// graphic lives until the end of that statement and is destroyed once the table's method has
// returned.
std::unique_ptr<TDVBitmapGraphic> Picture(Qt::GlobalColor Color)
{
    // A QImage made from a size has undefined pixels, so the fill has to follow. Without it the
    // DVF of the picture cases could differ from run to run.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Color);
    return std::make_unique<TDVBitmapGraphic>(image);
}

const std::vector<TOperationCase>& Operations()
{
    // The list is built once, on the first call, and shared by all four grids. The lambdas capture
    // nothing and work out positions from the table they are given: appending a row to a 4-row
    // table inserts at 4 and copies row 3. Some ranges overrun on purpose: columns 2 to 10 are
    // asked for where a 4-column table has just 2 and 3.
    static const std::vector<TOperationCase> cases = {
        {"insert rows, defaults", [](TDVTableItemInfo& T) { T.InsertRows(1, 2, -1, false); }},
        {"insert row copying the row below", [](TDVTableItemInfo& T) { T.InsertRows(2, 1, 2, false); }},
        {"insert row copying the row above", [](TDVTableItemInfo& T) { T.InsertRows(2, 1, 1, true); }},
        {"append a row copying the last", [](TDVTableItemInfo& T) { T.InsertRows(T.RowCount(), 1, T.RowCount() - 1, false); }},
        {"insert columns, defaults", [](TDVTableItemInfo& T) { T.InsertCols(2, 2, -1, false); }},
        {"insert column copying column 1", [](TDVTableItemInfo& T) { T.InsertCols(2, 1, 1, false); }},
        {"append a column copying the last", [](TDVTableItemInfo& T) { T.InsertCols(T.ColCount(), 1, T.ColCount() - 1, false); }},
        {"delete a middle row", [](TDVTableItemInfo& T) { T.DeleteRows(2, 1, true); }},
        {"delete row 1 keeping heights", [](TDVTableItemInfo& T) { T.DeleteRows(1, 1, false); }},
        {"delete every row", [](TDVTableItemInfo& T) { T.DeleteRows(0, T.RowCount(), false); }},
        {"delete rows past the end (cut)", [](TDVTableItemInfo& T) { T.DeleteRows(1, T.RowCount(), true); }},
        {"delete columns 1 and 2", [](TDVTableItemInfo& T) { T.DeleteCols(1, 2, true); }},
        {"delete the first column", [](TDVTableItemInfo& T) { T.DeleteCols(0, 1, false); }},
        {"delete columns past the end (cut)", [](TDVTableItemInfo& T) { T.DeleteCols(2, 9, false); }},
        {"delete empty rows", [](TDVTableItemInfo& T) { T.DeleteEmptyRows(); }, WithoutEmptyLines},
        {"delete empty columns", [](TDVTableItemInfo& T) { T.DeleteEmptyCols(); }, WithoutEmptyLines},
                // A merge that would cut a merged cell is refused.
        {"merge a 2 x 2 block", [](TDVTableItemInfo& T) { T.MergeCells(0, 0, 2, 2, true, true); }, {TGrid::Merged, TGrid::Covered}},
        {"merge a row", [](TDVTableItemInfo& T) { T.MergeCells(3, 0, 4, 1, true, true); }, {TGrid::Covered}},
        {"merge keeping widths", [](TDVTableItemInfo& T) { T.MergeCells(0, 2, 2, 1, true, false); }, {TGrid::Covered}},
        {"unmerge everything", [](TDVTableItemInfo& T) { T.UnmergeCells(0, 0, 4, 4, true, true); }, WithoutMergedCells},
        {"unmerge columns only", [](TDVTableItemInfo& T) { T.UnmergeCells(0, 0, 4, 4, false, true); }, WithoutMergedCells},
        {"unmerge rows only", [](TDVTableItemInfo& T) { T.UnmergeCells(0, 0, 4, 4, true, false); }, WithoutMergedCells},
        {"split a cell into 3 columns", [](TDVTableItemInfo& T) { T.Select(1, 1, 0, 0); T.SplitSelectedCellsVertically(3); }},
        {"split a cell into 3 rows", [](TDVTableItemInfo& T) { T.Select(1, 1, 0, 0); T.SplitSelectedCellsHorizontally(3); }},
        {"split every cell into 2 columns", [](TDVTableItemInfo& T) { T.Select(0, 0, 3, 3); T.SplitSelectedCellsVertically(2); }},
        {"split every cell into 2 rows", [](TDVTableItemInfo& T) { T.Select(0, 0, 3, 3); T.SplitSelectedCellsHorizontally(2); }},
        {"clear cells", [](TDVTableItemInfo& T) { T.ClearCells({0, 1, 3}, {0, 1, 3}); }},
        {"delete the selected cells' content", [](TDVTableItemInfo& T) { T.Select(0, 0, 1, 1); T.DeletePartiallySelected(); }},
        {"paragraph style over every cell", [](TDVTableItemInfo& T) { T.ApplyToCells(dvscParaStyle, 1, false); }},
        {"text style over the selected cells", [](TDVTableItemInfo& T) { T.Select(0, 0, 1, 1); T.ApplyToCells(dvscTextStyle, 1, true); }},
        {"paragraph style, nothing selected", [](TDVTableItemInfo& T) { T.ApplyToCells(dvscParaStyle, 1, true); },
            {TGrid::Plain, TGrid::Merged, TGrid::Covered, TGrid::Nested}},
        {"border width", [](TDVTableItemInfo& T) { T.WriteBorderWidth(3); }},
        {"cell padding", [](TDVTableItemInfo& T) { T.WriteCellPadding(4); }},
        {"table colour", [](TDVTableItemInfo& T) { T.WriteColor(clYellow); }},
        {"table visible borders", [](TDVTableItemInfo& T) { T.SetTableVisibleBorders(false, true, false, true); }},
        {"table picture", [](TDVTableItemInfo& T) { T.WriteBackgroundImage(Picture(Qt::red).get()); }},
        {"cell colour", [](TDVTableItemInfo& T) { T.SetCellColor(clRed, 1, 1); }},
        {"cell hint", [](TDVTableItemInfo& T) { T.SetCellHint(QStringLiteral("hint"), 0, 0); }},
        {"cell visible borders", [](TDVTableItemInfo& T) { T.SetCellVisibleBorders(false, true, false, false, 0, 1); }},
        {"cell picture", [](TDVTableItemInfo& T) { T.SetCellBackgroundImage(Picture(Qt::blue).get(), 1, 0); }},
        {"row alignment", [](TDVTableItemInfo& T) { T.SetRowVAlign(dvcBottom, 1); }},
        {"cell best width (resize)", [](TDVTableItemInfo& T) { T.SetCellBestWidth(77, 0, 0); }},
        {"cell percent width (resize)", [](TDVTableItemInfo& T) { T.SetCellBestWidth(-30, 0, 3); }},
        {"cell best height (resize)", [](TDVTableItemInfo& T) { T.SetCellBestHeight(40, 0, 0); }},
    };
    return cases;
}

// Joins the table editing fixture with a grid parameter, so the test body reads its grid from
// GetParam() and runs once for each value instantiated below.
class TableOperationUndoTest : public TableEditTest, public ::testing::WithParamInterface<TGrid>
{
};

TEST_P(TableOperationUndoTest, EveryOperationIsOneGroupThatUndoAndRedoRestoreExactly)
{
    // All operations run inside one test per grid, so a failure has to leave the loop running.
    // That is why the checks here are EXPECT_EQ and ADD_FAILURE, not ASSERT macros.
    for (const TOperationCase& operation : Operations()) {
        SCOPED_TRACE(operation.Name);
        // The try block sits inside the loop. An exception that left the test body would end the
        // test and skip the operations still to come for this grid.
        try {
            // The grid is built again for each operation, so none of them sees the edits or the
            // history of the one before.
            TDVTableItemInfo& table = Build(GetParam());
            // RoundTrip's result has to say whether a change was expected. For "merge a 2 x 2
            // block" on Merged the set holds the grid, count is 1 and false is expected; on Plain
            // count is 0 and true is expected.
            EXPECT_EQ(RoundTrip([&] { operation.Run(table); }), operation.Unchanged.count(GetParam()) == 0);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// The last argument names each run after its grid in place of a bare index. GoogleTest accepts
// just letters, digits and underscores there, and the names must differ, so GridName has to keep
// to that for a new grid.
INSTANTIATE_TEST_SUITE_P(Grids, TableOperationUndoTest,
    ::testing::Values(TGrid::Plain, TGrid::Merged, TGrid::Covered, TGrid::Nested),
    [](const ::testing::TestParamInfo<TGrid>& Info) { return std::string(GridName(Info.param)); });

} // namespace
