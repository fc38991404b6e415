// The edge cases of table operations in an editor: bad indexes change nothing, the cut count, merged content through undo and redo, the records of property setters, the selection bounds over a merged cell, undo switched off, styles and style templates over selected cells (one step, the table laid out again, one change told).
#include "richtext/edit/undo/modify_props_records.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_cell.h"
#include "tests/richtext/tables/edit/table_edit_fixture.h"
#include "tests/richtext/tables/table_fixture.h"

namespace {

using TableOperationCasesTest = TableEditTest;

// Gives the text of a cell as one string, with a bar between items, as in "a|b|c|d" for a cell
// holding four one-letter items.
std::string CellText(const TDVTableCellData& Cell)
{
    return DocumentText(Cell);
}

TEST_F(TableOperationCasesTest, BadIndexesRaiseAndLeaveNoTraceWhileACountPastTheEndIsCut)
{
    // The merged grid has 4 rows and 4 columns with a 2 x 2 cell at (1, 1). Cell (2, 2) is
    // therefore covered by it, and 4 is the first row or column index outside the grid.
    TDVTableItemInfo& table = Build(TGrid::Merged);
    const QByteArray before = DVF();
    const std::vector<std::pair<const char*, std::function<void()>>> bad = {
        {"insert rows past the end", [&] { table.InsertRows(5, 1, -1, false); }},
        {"insert rows copying a row that is not there", [&] { table.InsertRows(0, 1, 4, false); }},
        {"insert rows before row -1", [&] { table.InsertRows(-1, 1, -1, false); }},
        {"insert a negative count", [&] { table.InsertRows(0, -1, -1, false); }},
        {"insert columns past the end", [&] { table.InsertCols(5, 1, -1, false); }},
        {"insert columns copying column -2", [&] { table.InsertCols(0, 1, -2, false); }},
        {"delete more rows than there are", [&] { table.DeleteRows(0, 5, false); }},
        {"delete row 4", [&] { table.DeleteRows(4, 1, false); }},
        {"delete no row", [&] { table.DeleteRows(1, 0, false); }},
        {"delete more columns than there are", [&] { table.DeleteCols(0, 5, false); }},
        {"delete column -1", [&] { table.DeleteCols(-1, 1, false); }},
        {"unmerge past the grid", [&] { table.UnmergeCells(3, 3, 2, 1, true, true); }},
        {"clear a cell outside the grid", [&] { table.ClearCells({0, 4}, {0, 0}); }},
        {"a property of a covered cell", [&] { table.SetCellColor(clRed, 2, 2); }},
        {"a property outside the grid", [&] { table.SetCellHint(QStringLiteral("x"), 0, 4); }},
        {"the alignment of row 4", [&] { table.SetRowVAlign(dvcBottom, 4); }},
        {"resize column 4", [&] { table.ResizeCol(4, 10, false); }},
        {"resize row -1", [&] { table.ResizeRow(-1, 10); }},
        {"a cell editor on column 4", [&] { table.CreateInplace(-1, 0, 4, false, true, false, false, true); }},
        {"a cell editor on row -1", [&] { table.CreateInplace(-1, -1, 0, false, true, false, false, true); }},
    };
    // The calls run one after another on the same table and are compared with the one saved
    // document. This works only because each leaves nothing behind: a trace left by one would make
    // those after it fail as well.
    for (const auto& [name, run] : bad) {
        SCOPED_TRACE(name);
        EXPECT_THROW(run(), EDocViewError);
        EXPECT_EQ(DVF(), before);
        EXPECT_EQ(UndoGroups(), 0);
    }
    // Past the first row a count beyond the grid is cut to the rows that are there.
    table.DeleteRows(1, 4, false);
    // Three rows stand from row 1 on, so the count of 4 is cut to 3 and only row 0 is left. The
    // cut deletion is one undo group, and a single undo brings back the three rows.
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(UndoGroups(), 1);
    UndoNow();
    EXPECT_EQ(DVF(), before);
}

// A bad index raises before the cell editor closes: the editor stays in its cell with its
// selection, and the table and the history are as they were.
TEST_F(TableOperationCasesTest, ABadIndexLeavesTheCellEditorAsItWas)
{
    // These calls take the table as an argument because the grid is built anew for each, unlike
    // the calls above that share one table.
    const std::vector<std::pair<const char*, std::function<void(TDVTableItemInfo&)>>> bad = {
        {"insert rows past the end", [](TDVTableItemInfo& T) { T.InsertRows(5, 1, -1, false); }},
        {"insert rows copying row 4", [](TDVTableItemInfo& T) { T.InsertRows(0, 1, 4, true); }},
        {"insert a negative count of rows", [](TDVTableItemInfo& T) { T.InsertRows(1, -2, 0, false); }},
        {"insert columns before column -1", [](TDVTableItemInfo& T) { T.InsertCols(-1, 1, -1, false); }},
        {"insert columns copying column -2", [](TDVTableItemInfo& T) { T.InsertCols(0, 1, -2, true); }},
        {"delete row 4", [](TDVTableItemInfo& T) { T.DeleteRows(4, 1, true); }},
        {"delete five rows from row 0", [](TDVTableItemInfo& T) { T.DeleteRows(0, 5, true); }},
        {"delete no column", [](TDVTableItemInfo& T) { T.DeleteCols(1, 0, true); }},
        {"delete column -1", [](TDVTableItemInfo& T) { T.DeleteCols(-1, 1, true); }},
    };
    for (const auto& [name, run] : bad) {
        SCOPED_TRACE(name);
        TDVTableItemInfo& table = Build(TGrid::Merged);
        // The editor opens on row 1, column 1, which is the merged cell. It has to be opened for
        // each case, as the new grid comes without one.
        table.CreateInplace(-1, 1, 1, false, true, false, false, false);
        TDVTableInplaceEdit* editor = table.InplaceEditor();
        ASSERT_NE(editor, nullptr);
        TDVEditDVData* cell = editor->EditDVData();
        // A selection of letters, from offset 1 to 3, rather than a caret at an end: an editor
        // that was closed and opened again, or whose caret was moved, would not show these bounds.
        cell->SetSelectionBounds(0, 1, 0, 3);
        // Saved after the editor is open, so that the comparison below sees only what the refused
        // call does, and not what opening the editor may do.
        const QByteArray before = DVF();
        EXPECT_THROW(run(table), EDocViewError);
        // The very same editor object must still be there. The check stops the test on failure,
        // because the lines below read through the editor and cell pointers taken before the call,
        // which would dangle if the editor had been replaced.
        ASSERT_EQ(table.InplaceEditor(), editor);
        EXPECT_EQ(editor->Row(), 1);
        EXPECT_EQ(editor->Col(), 1);
        int startNo, startOffs, endNo, endOffs;
        cell->GetSelectionBounds(startNo, startOffs, endNo, endOffs, false);
        EXPECT_EQ(std::vector<int>({startNo, startOffs, endNo, endOffs}), std::vector<int>({0, 1, 0, 3}));
        EXPECT_EQ(DVF(), before);
        EXPECT_EQ(UndoGroups(), 0);
    }
}

// Follows four one-letter cells through a merge, its undo and its redo. The letters are put
// straight into the cells before the merge, so the one undo below takes back the merge and leaves
// the letters in place.
TEST_F(TableOperationCasesTest, MergedLettersComeApartOnUndoAndTogetherOnRedo)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const char* letters[2][2] = {{"a", "b"}, {"c", "d"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // The cell is emptied first so that the letter is its only item. Otherwise the text of
            // the merged cell would hold more than the four letters.
            table.Cells(r, c)->Clear();
            table.Cells(r, c)->AddNL(QString::fromLatin1(letters[r][c]), 0, 0);
        }
    Format();
    // Two columns and two rows from (0, 0) become one cell. The contents are gathered row by row,
    // a and b from the first row and then c and d from the second.
    table.MergeCells(0, 0, 2, 2, true, true);
    EXPECT_EQ(CellText(*table.Cells(0, 0)), "a|b|c|d");
    UndoNow();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // A covered place holds a null pointer, so undo has to put a cell back at three of
            // these four places. The check stops the test before a null is read through.
            ASSERT_NE(table.Cells(r, c), nullptr);
            EXPECT_EQ(CellText(*table.Cells(r, c)), letters[r][c]);
            EXPECT_EQ(table.Cells(r, c)->ColSpan(), 1);
        }
    RedoNow();
    EXPECT_EQ(CellText(*table.Cells(0, 0)), "a|b|c|d");
    // After redo the place is covered again, which shows as a null pointer.
    EXPECT_EQ(table.Cells(1, 1), nullptr);
}

// The kinds of records in the last undo group.
std::vector<std::string> LastGroup(TDVEditDVData& Data)
{
    std::vector<std::string> result;
    // The newest group is the last in the list. The list must hold at least one group, as with
    // none the index would be -1.
    TDVUndoInfos* group = Data.UndoList->Items(Data.UndoList->Count() - 1);
    // The names come out in the order the records stand in the group. Records that are not integer
    // properties are listed too, as "bracket" or "other", so a comparison with property names
    // alone also proves that the group holds nothing else.
    for (int i = 0; i < group->Count(); ++i) {
        TDVUndoInfo* info = group->Items(i);
        if (auto* property = dynamic_cast<TDVUndoModifyItemIntProperty*>(info))
            result.push_back(property->PropertyName.toStdString());
        else if (dynamic_cast<TDVUndoModifyItemTerminator*>(info))
            result.push_back("bracket");
        else
            result.push_back("other");
    }
    return result;
}

TEST_F(TableOperationCasesTest, PropertySettersRecordOneChangeEachAndNothingForTheCurrentValue)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.WriteBorderWidth(3);
    EXPECT_EQ(LastGroup(Data()), std::vector<std::string>{"BorderWidth"});
    table.WriteBorderWidth(3);
    // Still one group: writing the width of 3 that the table already has adds no record.
    EXPECT_EQ(UndoGroups(), 1);

    // Both paddings in one group, undone together.
    table.WriteCellPadding(4);
    EXPECT_EQ(UndoGroups(), 2);
    // One call makes two records, horizontal before vertical, with no bracket around them.
    EXPECT_EQ(LastGroup(Data()), (std::vector<std::string>{"CellHPadding", "CellVPadding"}));
    UndoNow();
    EXPECT_EQ(table.CellHPadding(), 1);
    EXPECT_EQ(table.CellVPadding(), 1);
    RedoNow();
    EXPECT_EQ(table.CellPadding(), 4);

    // Two values set on the same cell stay two steps: the undo returns to "first" and not to the
    // hint the cell had before both.
    table.SetCellHint(QStringLiteral("first"), 1, 1);
    table.SetCellHint(QStringLiteral("second"), 1, 1);
    UndoNow();
    EXPECT_EQ(table.Cells(1, 1)->Hint(), QStringLiteral("first"));
    RedoNow();
    EXPECT_EQ(table.Cells(1, 1)->Hint(), QStringLiteral("second"));
}

TEST_F(TableOperationCasesTest, UndoOfACellPropertyFindsTheCellThatStandsThereNow)
{
    // The colour is set on a cell that a later undone and redone deletion made anew.
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // Three undo groups are not needed here: the colour is the first step and the deletion of its
    // row the second, so undoing the deletion puts a newly made cell at (2, 1).
    table.SetCellColor(clRed, 2, 1);
    const QByteArray red = DVF();
    table.DeleteRows(2, 1, false);
    UndoNow();
    EXPECT_EQ(DVF(), red);
    // This undo reverts the colour. Its record was made for the cell that the deletion removed, so
    // it must reach the cell by its place in the table, not through the old object.
    UndoNow();
    EXPECT_EQ(table.Cells(2, 1)->Color(), clNone);
    // Only the colour is redone. The deletion is still waiting in the redo history, which is why
    // the document equals the one saved before it.
    RedoNow();
    EXPECT_EQ(DVF(), red);
}

TEST_F(TableOperationCasesTest, SelectionBoundsTakeInTheMergedCellAtACorner)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    table.Select(0, 0, 1, 1);
    // Values that no selection can give, so that bounds left unfilled would be noticed.
    int top = -1, left = -1, cols = -1, rows = -1;
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    // The last two arguments of the selection are offsets from its first cell, so it runs from (0,
    // 0) to (1, 1). The cell at (1, 1) reaches to (2, 2), which widens the bounds to 3 columns and
    // 3 rows.
    EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({0, 0, 3, 3}));
    EXPECT_TRUE(table.IsCellSelected(2, 2));
    EXPECT_FALSE(table.IsCellSelected(3, 0));
    table.Deselect();
    // Without a selection the bounds are refused, and merging is a call without effect that leaves
    // no undo group.
    EXPECT_FALSE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_FALSE(table.CanMergeSelectedCells(true));
    table.MergeSelectedCells(true);
    EXPECT_EQ(UndoGroups(), 0);
}

TEST_F(TableOperationCasesTest, WithUndoSwitchedOffOperationsChangeAndRecordNothing)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    // A limit of 0 keeps no undo groups at all, while the operations below still have to work on
    // the table.
    Edit->SetUndoLimit(0);
    table.InsertRows(1, 1, 0, false);
    table.DeleteCols(0, 1, true);
    // The arguments are the first row and column, then the columns and the rows. After one row
    // more and one column less, 3 columns by 5 rows is the whole table.
    table.UnmergeCells(0, 0, 3, 5, true, true);
    table.WriteBorderWidth(2);
    table.SetCellColor(clRed, 0, 0);
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.BorderWidth(), 2);
    EXPECT_EQ(table.Cells(0, 0)->Color(), clRed);
    EXPECT_EQ(UndoGroups(), 0);
}

} // namespace

namespace {

TEST_F(TableOperationCasesTest, StylesOverCellsSkipRefusedAndUnchangedCells)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // The styles every cell has already: nothing changes, nothing is recorded.
    table.ApplyToCells(dvscParaStyle, 0, false);
    EXPECT_EQ(UndoGroups(), 0);

    // One cell, (1, 2), refuses the edit. The others must still take the style.
    table.OnCellEditing = [](TDVTableItemInfo*, int Row, int Col, bool, bool& AllowEdit) {
        AllowEdit = !(Row == 1 && Col == 2);
    };
    table.ApplyToCells(dvscParaStyle, 1, false);
    // The style goes over all the cells that accept it as one group, so the single undo below
    // returns cell (3, 3) to style 0.
    EXPECT_EQ(UndoGroups(), 1);
    EXPECT_EQ(table.Cells(1, 2)->GetItem(0)->ParaNo, 0);
    EXPECT_EQ(table.Cells(3, 3)->GetItem(0)->ParaNo, 1);
    UndoNow();
    EXPECT_EQ(table.Cells(3, 3)->GetItem(0)->ParaNo, 0);
}

} // namespace

namespace {

TEST_F(TableOperationCasesTest, RowsFilledByAProgramEmptyOnUndoAndFillAgainOnRedo)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const QByteArray start = DVF();
    // Two empty rows go in at row 1, with -1 for no row to copy from. Insertion and filling are
    // meant to be two separate steps, so the document is saved between them.
    table.InsertRows(1, 2, -1, false);
    Format();
    const QByteArray inserted = DVF();
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < table.ColCount(); ++c) {
            // The cells are filled directly, behind the back of the undo history. The call to
            // DoAfterFillingRows further down is what turns the filling into a step that can be
            // undone.
            table.Cells(r, c)->Clear();
            table.Cells(r, c)->AddNL(QStringLiteral("new"), 0, 0);
        }
    // The filling is a change the editor tells of, once.
    int changes = 0;
    // The handler is set only around that call, so changes told by the insertion are not counted.
    // It refers to a local counter and is taken off again right after.
    Edit->OnChange = [&] { ++changes; };
    table.DoAfterFillingRows(1, 2);
    Edit->OnChange = nullptr;
    EXPECT_EQ(changes, 1);
    Format();
    const QByteArray filled = DVF();
    // One group for the insertion and one for the filling. The first undo therefore leaves the two
    // rows standing empty, and the second takes them out.
    EXPECT_EQ(UndoGroups(), 2);
    UndoNow();
    EXPECT_EQ(DVF().toStdString(), inserted.toStdString());
    UndoNow();
    EXPECT_EQ(DVF().toStdString(), start.toStdString());
    RedoNow();
    RedoNow();
    EXPECT_EQ(DVF(), filled);
    EXPECT_EQ(CellText(*table.Cells(2, 3)), "new");
}

} // namespace

namespace {

TEST_F(TableOperationCasesTest, InsertingAroundTheSelectionCopiesItsEdgeAndSelectsTheNewLines)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    // Without a selection (or an edited cell) nothing happens but a beep.
    const QByteArray before = DVF();
    const int beeps = Beeps;
    table.InsertRowsBelow(1);
    table.InsertColsLeft(1);
    table.DeleteSelectedRows();
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(UndoGroups(), 0);
    // Sound is switched on in the style sheet before the call that is expected to beep.
    Sheet.UseSound = true;
    table.InsertRowsAbove(1);
    EXPECT_GT(Beeps, beeps);

    // The selection (1, 1) is the merged 2 x 2 cell: the row below goes in at 3 and copies row 2.
    table.Select(1, 1, 0, 0);
    // The colour marks row 2 as the one to copy. If the new row copied row 1, where the selected
    // cell starts, its first cell would not be red.
    table.SetCellColor(clRed, 2, 0);
    table.InsertRowsBelow(1);
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.Cells(3, 0)->Color(), clRed);
    int top, left, cols, rows;
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    // The selection moves to the new line: row 3 from column 0, 4 columns wide and 1 row high.
    // That is what lets the next call delete exactly this row.
    EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({3, 0, 4, 1}));
    table.DeleteSelectedRows();
    EXPECT_EQ(table.RowCount(), 4);
    // The row that was pushed down to 4 is back at 3, without the colour.
    EXPECT_EQ(table.Cells(3, 0)->Color(), clNone);
}

} // namespace

namespace {

TEST_F(TableOperationCasesTest, StyleTemplatesGoOverTheSelectedCellsAsOneStep)
{
    TDVStyleTemplate& heading = Sheet.StyleTemplates().Add();
    heading.TextStyle().Size = 14;
    // Only the properties named as valid are taken from a template, here the size for text and the
    // alignment for paragraphs.
    heading.ValidTextProperties = {dvfiSize};
    heading.ParaStyle().Alignment = dvaCenter;
    heading.ValidParaProperties1 = DVParaProperties1Of(dvpiAlignment);
    const int tmpl = Sheet.StyleTemplates().Count() - 1;
    const struct
    {
        const char* Name;
        std::function<void()> Apply;
        // Chooses the check below: the alignment of the paragraph style if set, the size of the
        // text style if not.
        bool Para;
    } cases[] = {
        {"paragraph template", [&] { Edit->ApplyParaStyleTemplate(tmpl); }, true},
        {"text template", [&] { Edit->ApplyTextStyleTemplate(tmpl, false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Merged);
        table.Select(0, 0, 1, 1);
        // The merged cell at (1, 1) widens the selection to (0, 0)-(2, 2).
        EXPECT_TRUE(RoundTrip(c.Apply));
        // Every cell is compared, not just the selected ones, so a template that spills into row 3
        // or column 3 fails as surely as one that misses a cell. Covered places are null and are
        // passed over.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                if (const TDVTableCellData* cell = table.Cells(r, col)) {
                    const TCustomDVItemInfo* item = cell->GetItem(0);
                    const bool inside = r <= 2 && col <= 2;
                    if (c.Para)
                        EXPECT_EQ(Sheet.ParaStyles()[item->ParaNo].Alignment == dvaCenter, inside) << r << "," << col;
                    else
                        EXPECT_EQ(Sheet.TextStyles()[item->StyleNo].Size == 14, inside) << r << "," << col;
                }
    }
}

} // namespace

namespace {

TEST_F(TableOperationCasesTest, StylesOverSelectedCellsLayTheTableOutAgainAndTellOfTheChange)
{
    // A 40-point text style, a paragraph style with 30 pixels above each paragraph, and a
    // template that brings the big text.
    const int big = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Size = 40;
    // Fills the list up to two paragraph styles, so that the spaced one added next gets index 2 or
    // higher and is never style 0 or 1.
    while (Sheet.ParaStyles().Count() < 2)
        Sheet.ParaStyles().Add();
    const int spaced = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().SpaceBefore = 30;
    TDVStyleTemplate& heading = Sheet.StyleTemplates().Add();
    heading.TextStyle().Size = 40;
    heading.ValidTextProperties = {dvfiSize};
    const int tmpl = Sheet.StyleTemplates().Count() - 1;
    const struct
    {
        const char* Name;
        std::function<void()> Apply;
    } cases[] = {
        {"text style", [&] { Edit->ApplyTextStyle(big); }},
        {"paragraph style", [&] { Edit->ApplyParaStyle(spaced); }},
        {"text template", [&] { Edit->ApplyTextStyleTemplate(tmpl, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        table.Select(0, 0, 3, 3);
        // Measured before the style is applied. The checks after it need the growth, and the undo
        // must return to this exact height.
        const int height = Data().DocumentHeight();
        int changes = 0;
        Edit->OnChange = [&] { ++changes; };
        c.Apply();
        // Sixteen cells change, but the editor tells of it once.
        EXPECT_EQ(changes, 1);
        // Each of the 4 rows must grow by more than 25 pixels on average, 100 in all. The 30
        // pixels above each paragraph alone give 4 x 30 = 120, so a table not laid out again
        // cannot pass.
        EXPECT_GT(Data().DocumentHeight(), height + 4 * 25);
        SaveScreenshot(Edit->grab().toImage(),
            QStringLiteral("cells_%1.png").arg(QString::fromLatin1(c.Name).replace(' ', '_')));
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        // Undone, the table is laid out small again.
        Edit->OnChange = nullptr;
        UndoNow();
        EXPECT_EQ(Data().DocumentHeight(), height);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    }
}

} // namespace

namespace {

// The column case in numbers: (1, 0) spans columns 0 and 1, and (0, 2) spans rows 0 and 1. A new
// column 1 copied from column 2 would bring a cell at (0, 1) reaching down to (1, 1), which the
// widened cell of row 1 already covers. The copy has to stop at row 0. The row case is the same
// with rows and columns exchanged.
TEST_F(TableOperationCasesTest, ACopiedSpanStopsWhereAnotherCellSpansTheInsertedLine)
{
    // In the 4 × 4 grid: one cell spans two columns across the new column (or two rows across the
    // new row), and the copied line holds a cell spanning into that row (column).
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Merge;
        std::function<void(TDVTableItemInfo&)> Insert;
    } cases[] = {
        {"column", [](TDVTableItemInfo& T) { T.MergeCells(1, 0, 2, 1, true, true); T.MergeCells(0, 2, 1, 2, true, true); },
            [](TDVTableItemInfo& T) { T.InsertCols(1, 1, 2, false); }},
        {"row", [](TDVTableItemInfo& T) { T.MergeCells(0, 1, 1, 2, true, true); T.MergeCells(2, 0, 2, 1, true, true); },
            [](TDVTableItemInfo& T) { T.InsertRows(1, 1, 2, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        c.Merge(table);
        Format();
        // The grid must be sound before the insertion, or the check after it would blame the wrong
        // operation.
        ASSERT_TRUE(CoveredOnce(table));
        EXPECT_TRUE(RoundTrip([&] { c.Insert(table); }));
        EXPECT_TRUE(CoveredOnce(table));
    }
    // The copy keeps the span where nothing is in its way.
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // Here no cell crosses the new column, so the copy of (0, 2) arrives at (0, 1) with both of
    // its rows.
    table.MergeCells(0, 2, 1, 2, true, true);
    table.InsertCols(1, 1, 2, false);
    EXPECT_TRUE(CoveredOnce(table));
    ASSERT_NE(table.Cells(0, 1), nullptr);
    EXPECT_EQ(table.Cells(0, 1)->RowSpan(), 2);
}

} // namespace
