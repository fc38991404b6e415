// Grid operations over cells that hold numbered paragraphs and sequence fields, undone and redone in an editor: merged cells come apart and together again, cleared cells listed more than once come back, a style over selected cells keeps document order, deleting every column leaves what deleting every row leaves, and the numbers are those of a fresh load after every step.
#include "tests/richtext/tables/edit/numbered_table_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "tests/richtext/tables/table_fixture.h"

namespace {

using NumberedGridUndoTest = NumberedTableTest;

// Merges rectangular blocks for each cell content and leaves the comparing of undo and redo to
// NumberedRoundTrip. The table is left in its merged state, which the last check reads.
TEST_F(NumberedGridUndoTest, MergedNumberedCellsComeApartOnUndoAndTogetherOnRedo)
{
    const struct
    {
        const char* Name;
        int Rows, Cols;
        // The order follows MergeCells, with the column span before the row span: {0, 0, 1, 3} is
        // one column wide and three rows deep, starting at cell (0, 0).
        int Top, Left, ColSpan, RowSpan;
    } merges[] = {
        {"the two cells of row 0", 2, 2, 0, 0, 2, 1},
        {"a 2 x 2 block", 2, 2, 0, 0, 2, 2},
        {"three rows of column 0", 3, 2, 0, 0, 1, 3},
        {"two rows of column 1", 2, 2, 0, 1, 1, 2},
        {"the last two cells of row 1", 2, 3, 1, 1, 2, 1},
        {"a 2 x 2 block in the middle of a 3 x 3 table", 3, 3, 1, 1, 2, 2},
    };
    for (const TCellContent content :
        {TCellContent::ListAndField, TCellContent::FieldOnly, TCellContent::ListOnly, TCellContent::Plain})
        for (const auto& m : merges) {
            SCOPED_TRACE(testing::Message() << m.Name << ", " << ContentName(content));
            TDVTableItemInfo& table = BuildNumbered(m.Rows, m.Cols, content);
            NumberedRoundTrip([&] { table.MergeCells(m.Top, m.Left, m.ColSpan, m.RowSpan, true, true); });
            // Reads through the reference taken before the round trip, so undo and redo have to
            // keep the same table object in the document.
            EXPECT_EQ(table.Cells(m.Top, m.Left)->ColSpan(), m.ColSpan);
        }
}

TEST_F(NumberedGridUndoTest, ClearedCellsListedMoreThanOnceComeBackOnUndo)
{
    const struct
    {
        const char* Name;
        // Parallel lists: entry i names the cell (Rows[i], Cols[i]), so {0, 1} with {1, 2} means
        // (0, 1) and (1, 2). Both lists of a case need the same length.
        std::vector<int> Rows, Cols;
    } clears[] = {
        {"one cell listed twice", {1, 1}, {1, 1}},
        {"one cell listed three times among others", {0, 1, 0, 2, 0}, {0, 1, 0, 2, 0}},
        {"two cells each listed twice", {2, 0, 0, 2}, {1, 1, 1, 1}},
        // (0, 1) is covered by the cell merged at (0, 0).
        {"a covered position before a cell", {0, 1}, {1, 2}},
        {"a covered position and its cell, twice", {0, 0, 0}, {1, 0, 1}},
    };
    for (const auto& c : clears) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = BuildNumbered(3, 3, TCellContent::ListAndField);
        table.MergeCells(0, 0, 2, 1, true, true);
        Format();
        // Drops the setup merge from the undo list, so that the round trip starts with clearing
        // the cells as its only step.
        Data().UndoList->Clear();
        NumberedRoundTrip([&] { table.ClearCells(c.Rows, c.Cols); });
        // Cells gives null for a position covered by a merged cell, so (0, 1) is skipped here; its
        // text belongs to (0, 0).
        for (size_t i = 0; i < c.Rows.size(); ++i)
            if (const TDVTableCellData* cell = table.Cells(c.Rows[i], c.Cols[i])) {
                EXPECT_EQ(DocumentText(*cell), "") << c.Rows[i] << ", " << c.Cols[i];
            }
    }
}

// Select takes a start cell and the offsets to the opposite corner, not counts: (0, 0, 1, 0) is
// column 0 of both rows, and (1, 0, 0, 1) is row 1 across both columns. The last argument of
// ApplyToCells limits the style to that selection.
TEST_F(NumberedGridUndoTest, AStyleOverNumberedCellsKeepsThemInDocumentOrder)
{
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Apply;
    } cases[] = {
        {"a paragraph style over the selected cells",
            [](TDVTableItemInfo& T) { T.Select(0, 0, 1, 0); T.ApplyToCells(dvscParaStyle, 1, true); }},
        {"a text style over the selected cells",
            [](TDVTableItemInfo& T) { T.Select(0, 0, 1, 0); T.ApplyToCells(dvscTextStyle, 1, true); }},
        {"a paragraph style over every cell", [](TDVTableItemInfo& T) { T.ApplyToCells(dvscParaStyle, 1, false); }},
        {"a paragraph style over a selected row",
            [](TDVTableItemInfo& T) { T.Select(1, 0, 0, 1); T.ApplyToCells(dvscParaStyle, 1, true); }},
    };
    for (const TCellContent content : {TCellContent::ListOnly, TCellContent::ListAndField})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << ", " << ContentName(content));
            TDVTableItemInfo& table = BuildNumbered(2, 2, content);
            NumberedRoundTrip([&] { c.Apply(table); });
            if (content == TCellContent::ListOnly) {
                // The four cells show 2. to 5. without fields; 1. 1 and 6. 2 come from the
                // numbered paragraphs around the table. A restyled cell put back at the wrong
                // place in the list would break the rising order.
                EXPECT_EQ(Numbers(), "1. 1 2. 3. 4. 5. 6. 2");
                // The file name is built from the case name alone, so taking the picture for one
                // content only keeps the other from overwriting it.
                SaveScreenshot(Edit->grab().toImage(),
                    QStringLiteral("numbered_%1.png").arg(QString::fromLatin1(c.Name).replace(' ', '_')));
            }
        }
}

TEST_F(NumberedGridUndoTest, DeletingEveryColumnLeavesTheTableAsDeletingEveryRowDoes)
{
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Delete;
    } deletions[] = {
        {"every column at once", [](TDVTableItemInfo& T) { T.DeleteCols(0, T.ColCount(), true); }},
        {"the selected columns, all of them", [](TDVTableItemInfo& T) { T.Select(0, 0, 0, T.ColCount() - 1); T.DeleteSelectedCols(); }},
        {"every column, with a cell editor open", [](TDVTableItemInfo& T) {
             T.CreateInplace(-1, 1, 1, false, true, false, false, false);
             T.DeleteCols(0, T.ColCount(), false);
         }},
    };
    for (const TGrid grid : {TGrid::Plain, TGrid::Merged, TGrid::Covered})
        for (const auto& d : deletions) {
            SCOPED_TRACE(testing::Message() << d.Name << ", " << GridName(grid));
            // Deletes all four rows first to get the reference document; the grid is then built
            // afresh for the column deletion, which must save to the same bytes.
            Build(grid).DeleteRows(0, 4, true);
            Format();
            const QByteArray rowsGone = DVF();
            TDVTableItemInfo& table = Build(grid);
            NumberedRoundTrip([&] { d.Delete(table); });
            EXPECT_EQ(DVF().toStdString(), rowsGone.toStdString());
            // Deleting columns has to bring the row count to zero too, otherwise rows without
            // cells would remain.
            EXPECT_EQ(table.RowCount(), 0);
            EXPECT_EQ(table.ColCount(), 0);
            EXPECT_EQ(table.InplaceEditor(), nullptr);
            // What comes later meets a whole table: no row of no cells is made.
            EXPECT_THROW(table.InsertRows(0, 1, -1, false), EDocViewError);
            // Unlike the row insertion, this does not raise: with no rows there are no cells to
            // add, and the saved document stays the same.
            table.InsertCols(0, 1, -1, false);
            EXPECT_EQ(table.RowCount(), 0);
            EXPECT_EQ(DVF().toStdString(), rowsGone.toStdString());
            // A single undo must bring back the deleted columns, so neither insertion into the
            // empty table may have recorded a step of its own.
            UndoNow();
            EXPECT_EQ(table.RowCount(), 4);
            EXPECT_TRUE(CoveredOnce(table));
        }
}

} // namespace
