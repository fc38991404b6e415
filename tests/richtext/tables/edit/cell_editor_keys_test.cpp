// Keys in a cell editor: Tab, Shift+Tab and Ctrl+Tab, a row added by Tab in the last cell, arrows leaving before and after the table and entering it from around it, Shift+arrows selecting cells.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/model/support/doc_view_error.h"

namespace {

// Opens a cell editor at a chosen cell, or puts the caret beside the table, sends one key and
// checks which cell is being edited, on which side of its text the caret stands, or where the
// host's caret went. Position and CaretAtEdge turn the editor's state into comparable results.
// With no editor open the position is (-1, -1), so a comparison fails instead of dereferencing
// null; CaretAtEdge has no such guard, so the position is asserted before it is called.
std::pair<int, int> Position(const TDVTableInplaceEdit* Editor)
{
    return Editor ? std::pair{Editor->Row(), Editor->Col()} : std::pair{-1, -1};
}

// Whether the editor's caret stands before its first item (AtStart) or after its last.
::testing::AssertionResult CaretAtEdge(TDVTableInplaceEdit* Editor, bool AtStart)
{
    TDVEditDVData* data = Editor->EditDVData();
    const int last = data->ItemCount() - 1;
    const int itemNo = AtStart ? 0 : last;
    // Offsets are asked of the document because the value before or after an item depends on that
    // item, so 0 and the text length would not do.
    const int offs = AtStart ? data->GetOffsBeforeItem(0) : data->GetOffsAfterItem(last);
    if (data->GetCurItemNo() == itemNo && data->GetOffsetInCurItem() == offs)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the caret is at " << data->GetCurItemNo() << ":"
                                         << data->GetOffsetInCurItem() << ", not " << itemNo << ":" << offs;
}

// Tab goes along the row and wraps, (0, 3) to (1, 0), while cells covered by a merge are passed
// over: from (2, 0) the next two belong to the cell at (1, 1), so the caret lands in (2, 3).
// Moving forward puts the caret at the start of the text, moving back at its end.
TEST_F(CellEditorTest, TabAndShiftTabMoveBetweenCellsOverMergedAreas)
{
    struct TCase
    {
        int Row, Col;
        Qt::KeyboardModifiers Modifiers;
        std::pair<int, int> To;
        bool CaretAtStart;
    };
    // Merged: a 2 x 2 cell at (1, 1).
    const TCase cases[] = {
        {0, 0, Qt::NoModifier, {0, 1}, true},
        {0, 3, Qt::NoModifier, {1, 0}, true},
        {1, 1, Qt::NoModifier, {1, 3}, true},
        {2, 0, Qt::NoModifier, {2, 3}, true},
        {1, 3, Qt::ShiftModifier, {1, 1}, false},
        {1, 0, Qt::ShiftModifier, {0, 3}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Row << "," << c.Col << " shift " << (c.Modifiers != Qt::NoModifier));
        Build(TGrid::Merged);
        Table().CreateInplace(-1, c.Row, c.Col, false, true, false, false, false);
        // Qt reports Shift+Tab as Key_Backtab, so the shifted cases must send that key code rather
        // than Key_Tab.
        Key(c.Modifiers ? Qt::Key_Backtab : Qt::Key_Tab, c.Modifiers);
        ASSERT_EQ(Position(CellEditor()), c.To);
        EXPECT_TRUE(CaretAtEdge(CellEditor(), c.CaretAtStart));
    }
}

TEST_F(CellEditorTest, CtrlTabTypesATabCharacterInTheCell)
{
    Build(TGrid::Plain);
    // With two spaces to a tab, the character typed at the start of "1,1" shows up as two leading
    // spaces.
    Sheet.SpacesInTab = 2;
    Table().CreateInplace(-1, 1, 1, false, true, false, false, false);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Position(CellEditor()), std::pair(1, 1));
    EXPECT_EQ(CellText(1, 1), QStringLiteral("  1,1"));
}

TEST_F(CellEditorTest, TabInTheLastCellAddsARowAsOneUndoGroup)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const QByteArray before = DVF();
    const int groups = UndoGroups();
    table.CreateInplace(-1, 3, 3, false, true, false, false, false);
    Key(Qt::Key_Tab);
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(Position(CellEditor()), std::pair(4, 0));
    // Adding the row and moving into it must add a single group, since the one Undo below has to
    // take the whole row away.
    EXPECT_EQ(UndoGroups(), groups + 1);
    // The new row copies the last one's attributes.
    EXPECT_EQ(table.Cells(4, 3)->BestWidth(), table.Cells(3, 3)->BestWidth());
    Edit->Undo();
    QApplication::processEvents();
    Format();
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(DVF().toStdString(), before.toStdString());

    // Without the setting, Tab in the last cell beeps and stays.
    DVTableTabAddsRow() = false;
    table.CreateInplace(-1, 3, 3, false, true, false, false, false);
    // Counted after the editor is open, so that only a beep caused by the key makes the
    // difference.
    const int beeps = Beeps;
    Key(Qt::Key_Tab);
    // The setting is not part of the table, so it is put back as soon as the key has been handled;
    // left off, it would change what Tab does in later tests.
    DVTableTabAddsRow() = true;
    EXPECT_EQ(table.RowCount(), 4);
    EXPECT_EQ(Position(CellEditor()), std::pair(3, 3));
    EXPECT_EQ(Beeps, beeps + 1);
}

// A table that a row more would take past 100,000 cells gets none: Tab in its last cell beeps and
// stays, and inserting a row is refused with the table's error.
TEST_F(CellEditorTest, TabInTheLastCellOfATableAtTheCellLimitBeepsAndStays)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // The 4 rows of the grid and 24,996 more make 25,000, which at 4 columns is exactly 100,000
    // cells: the limit is reached but not passed.
    table.InsertRows(4, 24996, 3, false);
    Format();
    ASSERT_EQ(table.RowCount() * table.ColCount(), 100000);
    // The document and the group count are taken after the big insertion, so the checks at the end
    // show that neither refused attempt changed the table or left an undo step.
    const QByteArray before = DVF();
    const int groups = UndoGroups();
    table.CreateInplace(-1, 24999, 3, false, true, false, false, false);
    const int beeps = Beeps;
    Key(Qt::Key_Tab);
    EXPECT_EQ(Beeps, beeps + 1);
    EXPECT_EQ(table.RowCount(), 25000);
    EXPECT_EQ(Position(CellEditor()), std::pair(24999, 3));
    EXPECT_THROW(table.InsertRowsBelow(1), EDocViewError);
    EXPECT_EQ(table.RowCount(), 25000);
    EXPECT_EQ(UndoGroups(), groups);
    EXPECT_EQ(DVF(), before);
}

TEST_F(CellEditorTest, ArrowsLeaveTheTableBeforeOrAfterIt)
{
    struct TCase
    {
        int Row, Col;
        bool AtEnd;
        int KeyCode;
        // Offset in the table item where the host's caret must end: 0 is before the table, 1 after
        // it.
        int Offs;
    };
    const TCase cases[] = {
        {0, 0, false, Qt::Key_Left, 0},
        {0, 2, false, Qt::Key_Up, 0},
        {3, 1, true, Qt::Key_Down, 1},
        {3, 3, true, Qt::Key_Right, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Row << "," << c.Col << " key " << c.KeyCode);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        // The caret starts at the edge of the text that the key moves towards, so a single press
        // has to leave the cell.
        table.CreateInplace(-1, c.Row, c.Col, false, !c.AtEnd, c.AtEnd, false, false);
        Key(c.KeyCode);
        EXPECT_EQ(CellEditor(), nullptr);
        EXPECT_EQ(Data().GetCurItemNo(), TableItemNo());
        EXPECT_EQ(Data().GetOffsetInCurItem(), c.Offs);
    }
    // Inside the table the arrows move to the neighbouring cell.
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.CreateInplace(-1, 1, 1, false, false, true, false, false);
    Key(Qt::Key_Down);
    EXPECT_EQ(Position(CellEditor()), std::pair(2, 1));
    Key(Qt::Key_Up);
    EXPECT_EQ(Position(CellEditor()), std::pair(1, 1));
}

TEST_F(CellEditorTest, ShiftArrowAtTheEdgeOfTheTextSelectsCellsAndComesBack)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // The caret is at the end of the text, so Shift+Right has no character left to select and
    // extends to the next cell instead.
    table.CreateInplace(-1, 1, 1, false, false, true, false, false);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(CellEditor(), nullptr);
    int top, left, cols, rows;
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    // The order is top, left, columns, rows: cell (1, 1) and its right neighbour give 1, 1, 2, 1,
    // and Shift+Down then makes the rows 2.
    EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({1, 1, 2, 1}));
    // The table takes the arrows now.
    table.KeyDown(Qt::Key_Down, true);
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({1, 1, 2, 2}));
    // Up drops the second row and Left the second column, which shrinks the selection back to the
    // cell it started from.
    table.KeyDown(Qt::Key_Up, true);
    table.KeyDown(Qt::Key_Left, true);
    // Back to the one cell: the editor returns there.
    EXPECT_FALSE(table.PartiallySelected());
    EXPECT_EQ(Position(CellEditor()), std::pair(1, 1));
}

// A step into a covered cell yields the cell that covers it, so right from (2, 0) gives (1, 1). A
// step out of a merged cell clears its full height: down from (1, 1), two rows high, gives (3, 1).
TEST_F(CellEditorTest, GetCellToStepsOverMergedCellsAndStopsAtTheEdges)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    struct TCase
    {
        int Row, Col;
        TDVCellDirection Dir;
        bool Found;
        int NewRow, NewCol;
    };
    const TCase cases[] = {
        {1, 0, dvcdUp, true, 0, 0},
        {0, 3, dvcdRight, true, 1, 0},
        {2, 0, dvcdRight, true, 1, 1},
        {0, 1, dvcdDown, true, 1, 1},
        {1, 1, dvcdDown, true, 3, 1},
        {3, 3, dvcdRight, false, -1, -1},
        {0, 0, dvcdLeft, false, -1, -1},
        {3, 2, dvcdDown, false, -1, -1},
    };
    for (const TCase& c : cases) {
        int r = -1, col = -1;
        EXPECT_EQ(table.GetCellTo(c.Row, c.Col, c.Dir, r, col, true, false), c.Found) << c.Row << c.Col << c.Dir;
        // The target is compared only for a step that was found; the -1 pairs in the table are
        // placeholders.
        if (c.Found) {
            EXPECT_EQ(std::pair(r, col), std::pair(c.NewRow, c.NewCol)) << c.Row << c.Col << c.Dir;
        }
    }
}

} // namespace

namespace {

TEST_F(CellEditorTest, ArrowsFromAroundTheTableEnterTheCellTheyReach)
{
    struct TCase
    {
        const char* Name;
        TGrid Grid;
        int ItemNo; // 0 "before", 1 the table, 2 "after"
        int Offs;
        int KeyCode;
        std::pair<int, int> To;
        bool CaretAtStart;
    };
    // Covered: row 3 and column 2 hold no cell of their own; (3, 3) is covered by (2, 3).
    const TCase cases[] = {
        {"right from before the table", TGrid::Plain, 1, 0, Qt::Key_Right, {0, 0}, true},
        {"left from after the table", TGrid::Plain, 1, 1, Qt::Key_Left, {3, 3}, false},
        {"left into a covered corner", TGrid::Covered, 1, 1, Qt::Key_Left, {2, 3}, false},
        // Text offsets count from 1: offset 3 stands after two characters, over column 0.
        {"down from the line above", TGrid::Plain, 0, 3, Qt::Key_Down, {0, 0}, true},
        {"up from the line below", TGrid::Covered, 2, 3, Qt::Key_Up, {2, 0}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(c.Grid);
        Edit->setFocus();
        // Equal start and end make an empty selection, which is just a caret at that place in the
        // host.
        Data().SetSelectionBounds(c.ItemNo, c.Offs, c.ItemNo, c.Offs);
        // No cell editor is open here, so Key sends the press to the host, and the host has to
        // hand the caret to the table.
        Key(c.KeyCode);
        ASSERT_EQ(Position(CellEditor()), c.To);
        EXPECT_TRUE(CaretAtEdge(CellEditor(), c.CaretAtStart));
    }
}

TEST_F(CellEditorTest, TheCaretPassesOverATableItCannotEnter)
{
    // Between two columns from above, and a table without editing from either side.
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const TDVTableItemFormattingInfo& fmt = table.Fmt();
    // Middle of the space between columns 0 and 1. If column 0 started at 10 with width 50 and
    // column 1 at 66, it would be 10 + 50 + 6 / 2 = 63.
    const int gap = fmt.ColStarts[0] + fmt.ColWidths[0] + (fmt.ColStarts[1] - fmt.ColStarts[0] - fmt.ColWidths[0]) / 2;
    // The space must be at least 2 wide: with 1, the halving gives 0 and the point would fall on
    // the edge of column 0.
    ASSERT_GT(fmt.ColStarts[1], fmt.ColStarts[0] + fmt.ColWidths[0] + 1);
    EXPECT_FALSE(table.EnterItem(dvedTop, gap));
    EXPECT_FALSE(table.EnterItem(dvedBottom, gap));
    // One unit inside column 2 is enough to enter, and coming from below opens the last row, hence
    // (3, 2).
    EXPECT_TRUE(table.EnterItem(dvedBottom, fmt.ColStarts[2] + 1));
    EXPECT_EQ(Position(CellEditor()), std::pair(3, 2));
    table.CloseInplaceEditor(true);

    // A refused editor, and a table without editing.
    table.OnCellEditing = [](TDVTableItemInfo*, int, int, bool, bool& AllowEdit) { AllowEdit = false; };
    EXPECT_FALSE(table.EnterItem(dvedLeft, 0));
    EXPECT_EQ(CellEditor(), nullptr);
    // The handler is removed so that the refusals below can come only from the missing editing
    // option.
    table.OnCellEditing = nullptr;
    table.SetOptions(table.Options() - TDVTableOptions{dvtoEditing});
    Edit->setFocus();
    Data().SetSelectionBounds(1, 0, 1, 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(Data().GetCurItemNo(), 1);
    // The caret went from offset 0 to 1 of the same item, crossing the whole table in one press.
    EXPECT_EQ(Data().GetOffsetInCurItem(), 1);
    EXPECT_FALSE(table.EnterItem(dvedLeft, 0));
}

} // namespace
