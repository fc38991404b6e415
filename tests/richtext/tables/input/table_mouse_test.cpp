// The mouse over a table in an editor, driven through the editor's viewport: drags select cell rectangles, also from inside an open cell editor, edge presses select rows and columns, a right click keeps the selection, and cursors over edges and rules.
#include "tests/richtext/tables/input/table_input_fixture.h"

#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include <QApplication>

namespace {

using TableMouseTest = TableInputTest;

TEST_F(TableMouseTest, ADragAcrossCellsSelectsTheRectangleOfTheirMainCells)
{
    struct TCase
    {
        TGrid Grid;
        int FromRow, FromCol, ToRow, ToCol;
        // The order is that of the values GetNormalizedSelectionBounds fills in: columns come
        // before rows. The first case, (0, 0) to (1, 2), therefore expects 3 and then 2.
        int Top, Left, Cols, Rows;
    };
    // The second case drags up and to the left, and the bounds still start at the smaller row and
    // column. In the last one (2, 2) lies in the merged cell that begins at (1, 1), so rows 1 to 3
    // and columns 0 to 2 are selected: top 1, left 0, 3 by 3.
    const TCase cases[] = {
        {TGrid::Plain, 0, 0, 1, 2, 0, 0, 3, 2},
        {TGrid::Plain, 3, 3, 1, 1, 1, 1, 3, 3},
        // The corner (1, 1) is the top-left of a 2 x 2 merged cell: the rectangle takes it whole.
        {TGrid::Merged, 0, 0, 1, 1, 0, 0, 3, 3},
        {TGrid::Merged, 3, 0, 2, 2, 1, 0, 3, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << GridName(c.Grid) << " " << c.FromRow << "," << c.FromCol << " to "
                                        << c.ToRow << "," << c.ToCol);
        TDVTableItemInfo& table = Build(c.Grid);
        // CellPoint takes the middle of the main cell, so for a covered position such as (2, 2) in
        // Merged the drag ends in the middle of the merged cell.
        Drag(CellPoint(c.FromRow, c.FromCol), CellPoint(c.ToRow, c.ToCol));
        // No valid bounds are -1, so a value left unset shows up in the comparison.
        int top = -1, left = -1, cols = -1, rows = -1;
        ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
        EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({c.Top, c.Left, c.Cols, c.Rows}));
        EXPECT_TRUE(table.State().Contains(dvtsSelExists));
        EXPECT_FALSE(table.MakingSelection());
        // The table holds the editor's selection, and the mouse is free again.
        EXPECT_EQ(Data().PartialSelectedItem(), &table);
        EXPECT_EQ(Data().CaptureMouseItem(), nullptr);
    }
}

TEST_F(TableMouseTest, APressAndReleaseInOneCellSelectsNothingAndAMoveBackShrinksTheSelection)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // Start and end are the same point, but Drag still sends its two moves with the button down.
    // Moves within one cell must not begin a selection.
    Drag(CellPoint(1, 1), CellPoint(1, 1));
    EXPECT_FALSE(table.State().Contains(dvtsSelExists));
    Press(CellPoint(1, 1));
    Move(CellPoint(2, 2));
    EXPECT_TRUE(table.State().Contains(dvtsSelExists));
    // The button is still down, so the table must hold the mouse to receive the moves that follow.
    EXPECT_EQ(Data().CaptureMouseItem(), &table);
    // Back in the cell of the press the selection is gone before the release: it follows the
    // current cell and does not merely grow.
    Move(CellPoint(1, 1));
    EXPECT_FALSE(table.State().Contains(dvtsSelExists));
    Release(CellPoint(1, 1));
    EXPECT_EQ(Data().CaptureMouseItem(), nullptr);
}

TEST_F(TableMouseTest, PressesAtTheLeftAndTopEdgesSelectARowOrAColumnAndNothingBetweenColumns)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const TDVTableItemFormattingInfo& fmt = table.Fmt();
    struct TCase
    {
        const char* Name;
        QPoint At; // relative to the table
        bool Selects;
        int Top, Left, Cols, Rows;
    };
    // Half a row's height below its start, and likewise for the column below, keeps the press well
    // away from the rules between rows and columns, where it could mean something else.
    const int middleRow2 = fmt.RowStarts[2] + fmt.RowHeights[2] / 2;
    const int middleCol1 = fmt.ColStarts[1] + fmt.ColWidths[1] / 2;
    // A 1 in the x or y coordinate puts the point one pixel inside the table's left or top edge.
    // The third point is one pixel before the start of column 2, between two columns; its four
    // zeros are not compared.
    const TCase cases[] = {
        {"left edge at row 2", QPoint(1, middleRow2), true, 2, 0, 4, 1},
        {"top edge at column 1", QPoint(middleCol1, 1), true, 0, 1, 1, 4},
        {"top edge between columns 1 and 2", QPoint(fmt.ColStarts[2] - 1, 1), false, 0, 0, 0, 0},
    };
    // Column rules are not dragged here, so that the press between columns is an edge press only.
    table.SetOptions(TDVTableOptions{dvtoEditing, dvtoRowSelect, dvtoColSelect});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removes what the case before selected. Otherwise the press between the columns would
        // find the old column selection and seem to have made one.
        table.Deselect();
        // Press and release are sent apart, because the selection and the mouse capture are
        // checked while the button is down.
        Press(TablePoint(c.At));
        int top = -1, left = -1, cols = -1, rows = -1;
        EXPECT_EQ(table.GetNormalizedSelectionBounds(false, top, left, cols, rows), c.Selects);
        if (c.Selects) {
            EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({c.Top, c.Left, c.Cols, c.Rows}));
            // The table keeps the mouse until the release.
            EXPECT_EQ(Data().CaptureMouseItem(), &table);
        }
        Release(TablePoint(c.At));
        EXPECT_EQ(Data().CaptureMouseItem(), nullptr);
        EXPECT_EQ(table.GetNormalizedSelectionBounds(false, top, left, cols, rows), c.Selects) << "after the release";
    }
    // Without the options the edges select nothing.
    table.SetOptions(TDVTableOptions{dvtoEditing});
    table.Deselect();
    // The same two points that selected row 2 and column 1 above, so the missing options are the
    // one thing that can make the difference.
    Click(TablePoint(QPoint(1, middleRow2)));
    Click(TablePoint(QPoint(middleCol1, 1)));
    EXPECT_FALSE(table.State().Contains(dvtsSelExists));
}

TEST_F(TableMouseTest, ARightClickInsideTheSelectionKeepsItAndALeftClickStartsAnew)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    // Asks for rows and columns 0 and 1, but the merged cell at (1, 1) reaches to row and column
    // 2. The selection grows to 3 by 3, which is what the loop expects.
    table.Select(0, 0, 1, 1);
    int top, left, cols, rows;
    // One point in a single cell and one in the merged cell, both inside the selection. The second
    // click also shows that the first left it whole.
    for (const QPoint& p : {CellPoint(0, 0), CellPoint(2, 2)}) {
        Click(p, Qt::RightButton);
        ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
        EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({0, 0, 3, 3}));
        EXPECT_TRUE(table.State().Contains(dvtsSelExists));
    }
    // Row 3 and column 3 lie outside the selected 3 by 3 block, and a plain click there drops the
    // selection without making a new one.
    Click(CellPoint(3, 3));
    EXPECT_FALSE(table.State().Contains(dvtsSelExists));
}

TEST_F(TableMouseTest, TheCursorMarksEdgesAndRulesAndTheArrowElsewhere)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // The last case points 2 pixels into column 1, which is padding just because the padding is 4.
    // The table has to be formatted again before the positions are read, or they would be those of
    // the old layout.
    table.WriteCellPadding(4);
    Format();
    const TDVTableItemFormattingInfo& fmt = table.Fmt();
    const int middleRow1 = fmt.RowStarts[1] + fmt.RowHeights[1] / 2;
    const int middleCol1 = fmt.ColStarts[1] + fmt.ColWidths[1] / 2;
    // The selection cursors are registered by the first press on a table.
    Click(CellPoint(3, 3));
    const std::pair<QPoint, int> cases[] = {
        {QPoint(1, middleRow1), 104},
        {QPoint(middleCol1, 1), 105},
        {QPoint(fmt.ColStarts[2] - 1, middleRow1), crHSplit},
        {QPoint(middleCol1, fmt.RowStarts[2] - 1), crVSplit},
        // The padding of a cell is no part of its document.
        {QPoint(fmt.ColStarts[1] + 2, middleRow1), crArrow},
    };
    for (const auto& [at, expected] : cases) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        // No button is held, so this is hovering: the cursor is chosen by the place alone and no
        // rule is dragged.
        Move(TablePoint(at), Qt::NoButton);
        EXPECT_TRUE(Shows(expected));
    }
    // The two selection cursors are pictures of their own.
    EXPECT_EQ(CursorFor(104).shape(), Qt::BitmapCursor);
    // Both have the shape BitmapCursor, so the shape cannot tell them apart and the pixels have to
    // be compared.
    EXPECT_NE(CursorFor(104).pixmap().toImage(), CursorFor(105).pixmap().toImage());
}

TEST_F(TableMouseTest, ACellSelectionMadeByTheMousePaintsItsCellsInTheSelectionColour)
{
    Sheet.SelColor = clHighlight;
    TDVTableItemInfo& table = Build(TGrid::Merged);
    table.WriteBorderWidth(1);
    table.WriteCellBorderWidth(1);
    Format();
    // The selection is painted in SelColor while the editor has the focus; without it the pixels
    // counted here would have the inactive colour.
    Edit->setFocus(Qt::OtherFocusReason);
    // Grabs the viewport once and returns the count with the image it was taken from, so the saved
    // picture is the one that was measured.
    auto selected = [&] {
        const QImage image = Edit->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == ToQColor(clHighlight).rgb();
        return std::make_pair(n, image);
    };
    // Shows that the colour appears nowhere else in the view, so that later counts are selection
    // pixels alone.
    EXPECT_EQ(selected().first, 0);
    Press(CellPoint(0, 1));
    Move(CellPoint(2, 2));
    const auto [during, image] = selected();
    Release(CellPoint(2, 2));
    SaveScreenshot(image, QStringLiteral("table_mouse_selection.png"));
    // Columns 1 and 2 of rows 0 to 2: the merged cell and two cells of row 0.
    EXPECT_GT(during, 3 * 20);
    // The release ends the drag but must not change what is painted, so the count has to match the
    // one taken with the button down.
    EXPECT_EQ(selected().first, during);
}

} // namespace

namespace {

TEST_F(TableMouseTest, ADragStartedInsideTheOpenCellEditorSelectsTextThereOrCellsBeyondIt)
{
    for (const bool toOtherCell : {false, true}) {
        SCOPED_TRACE(toOtherCell ? "into another cell" : "inside the cell");
        TDVTableItemInfo& table = Build(TGrid::Merged);
        table.CreateInplace(-1, 1, 1, false, true, false, false, false);
        TDVTableInplaceEdit* editor = table.InplaceEditor();
        ASSERT_NE(editor, nullptr);
        // Three pixels in from the editor's corner. The point is in the viewport's coordinates,
        // like CellPoint, so the start and either end of the drag can go through the same helper.
        const QPoint start = editor->pos() + QPoint(3, 3);
        EditorMouse(editor, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        EXPECT_TRUE(editor->Busy());
        EXPECT_EQ(Data().CaptureMouseItem(), &table);
        // No operation may close a busy editor.
        EXPECT_THROW(table.SaveInplace(), EDVTableInplaceError);
        EXPECT_EQ(table.InplaceEditor(), editor);

        // The far corner of the same editor, less 3 pixels, keeps the drag inside the cell; the
        // middle of (3, 3) takes it out.
        const QPoint end = toOtherCell ? CellPoint(3, 3) : editor->pos() + QPoint(editor->width() - 3, editor->height() - 3);
        EditorMouse(editor, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        // Leaving the cell turns a text selection into a cell selection: the table closes the
        // editor and carries on the drag itself. Inside the cell the editor stays and selects its
        // text.
        if (toOtherCell) {
            EXPECT_EQ(table.InplaceEditor(), nullptr);
            EXPECT_TRUE(table.MakingSelection());
        } else {
            EXPECT_EQ(table.InplaceEditor(), editor);
            EXPECT_TRUE(editor->EditDVData()->SelectionExists(false, false)) << "the text of the cell is selected";
        }
        // The release comes where the press went, to the editor, freed or not yet.
        EditorMouse(editor, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(table.MakingSelection());
        EXPECT_EQ(Data().CaptureMouseItem(), nullptr);
        QApplication::processEvents();
        int top = -1, left = -1, cols = -1, rows = -1;
        if (toOtherCell) {
            EXPECT_EQ(table.InplaceEditor(), nullptr);
            ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
            // From the merged cell at (1, 1) to (3, 3): rows 1 to 3 and columns 1 to 3.
            EXPECT_EQ(std::vector<int>({top, left, cols, rows}), std::vector<int>({1, 1, 3, 3}));
            EXPECT_TRUE(table.State().Contains(dvtsSelExists));
        } else {
            ASSERT_EQ(table.InplaceEditor(), editor);
            EXPECT_FALSE(editor->Busy());
            EXPECT_FALSE(table.State().Contains(dvtsSelExists));
            EXPECT_TRUE(editor->EditDVData()->SelectionExists(false, false));
            // Free again: an operation closes it.
            EXPECT_NO_THROW(table.SaveInplace());
            EXPECT_EQ(table.InplaceEditor(), nullptr);
        }
    }
}

TEST_F(TableMouseTest, AMoveWithoutTheButtonEndsADragWhoseReleaseWentElsewhere)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.CreateInplace(-1, 1, 1, false, true, false, false, false);
    TDVTableInplaceEdit* editor = table.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    const QPoint start = editor->pos() + QPoint(3, 3);
    EditorMouse(editor, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(editor->Busy());
    // The move reports no button held although no release was sent, which is how the editor learns
    // that the drag is over. It must leave the busy state and give up the mouse, but stay open.
    EditorMouse(editor, QEvent::MouseMove, start + QPoint(4, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(editor->Busy());
    EXPECT_FALSE(editor->EditDVData()->State.Contains(dvstMakingSelection));
    EXPECT_EQ(Data().CaptureMouseItem(), nullptr);
    EXPECT_EQ(table.InplaceEditor(), editor);
    // The same call throws while the editor is busy, so its passing here shows that the abandoned
    // drag no longer blocks operations on the table.
    EXPECT_NO_THROW(table.SaveInplace());
}

} // namespace
