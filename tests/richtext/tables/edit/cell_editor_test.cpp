// The cell editor: a click in a cell opens it over the cell, typing goes into the cell and the table grows with it, closing puts the content and the selection back, and operations close and reopen it.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/model/document/doc_parameters.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>

#include <string>
#include <utility>
#include <vector>

namespace {

// Drives a rich-text host holding one table through the life of its in-place cell editor: opening
// by click or by CreateInplace, typing, closing, and the operations that close, move or reopen it.
// Tests start from a grid made by Build and act on the host, the table or the editor. They then
// compare three views of the state: the geometry, the saved DVF bytes and the editor pointers kept
// by table and host. An open editor holds the cell's items, so text is read through CellText and
// cell items are read directly once it has closed. Posted events have to be processed before many
// results can be checked.
TEST_F(CellEditorTest, AClickInACellOpensTheEditorExactlyOverIt)
{
    // The merged cell at (1, 1) holds the items of four cells, "1,1", "1,2", "2,1" and "2,2",
    // which CellText joins into "1,11,22,12,2".
    TDVTableItemInfo& table = Build(TGrid::Merged);
    const QByteArray before = DVF();
    // The second argument is the press's timestamp in milliseconds. The next click comes at 5000,
    // so the two are not taken for a double click.
    Click(CellPoint(1, 1), 1000);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), Edit->viewport());
    // The host finds it as its in-place editor; commands go to it.
    EXPECT_EQ(Edit->InplaceEditor(), editor);
    EXPECT_EQ(Edit->TopLevelEditor(), editor);
    int left = 0, top = 0;
    // Gives the table's origin in the viewport. Cell positions are relative to it, so the expected
    // rectangle is the sum of both. GetExtraVOffs moves the top down and is taken off the height,
    // which keeps the bottom edge on the cell's bottom.
    Data().GetItemClientCoords(TableItemNo(), left, top);
    const TDVTableCellData* cell = table.Cells(1, 1);
    EXPECT_EQ(editor->geometry(),
        QRect(left + cell->Left(), top + cell->Top() + cell->GetExtraVOffs(), cell->Width(),
            cell->Height() - cell->GetExtraVOffs()));
    // The content moved into the editor; the document reads and saves it as before.
    EXPECT_EQ(cell->ItemCount(), 0);
    // The cell itself has no items at this point, so this text can only come from the editor's
    // document.
    EXPECT_EQ(CellText(1, 1), QStringLiteral("1,11,22,12,2"));
    EXPECT_EQ(DVF().toStdString(), before.toStdString());

    // A click in another cell moves the editor; the first cell has its content back.
    Click(CellPoint(3, 0), 5000);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->Row(), 3);
    // All four items of the merged cell have to return as separate items; the joined text alone
    // would not show whether they had been run together.
    EXPECT_EQ(table.Cells(1, 1)->ItemCount(), 4);
    EXPECT_EQ(CellText(1, 1), QStringLiteral("1,11,22,12,2"));
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
}

// Checks the layout at two moments: while the editor is open and the cell is empty, and after the
// content is back. The DVF is compared only after closing.
TEST_F(CellEditorTest, OpeningAndClosingLeavesTheLayoutAndTheDocumentAsTheyWere)
{
    for (const TGrid grid : {TGrid::Plain, TGrid::Merged, TGrid::Covered, TGrid::Nested}) {
        SCOPED_TRACE(GridName(grid));
        TDVTableItemInfo& table = Build(grid);
        const std::string layout = LayoutDump();
        const QByteArray before = DVF();
        const int width = table.Fmt().FWidth, height = table.Fmt().FHeight;
        table.CreateInplace(-1, 0, 0, false, true, false, false, false);
        ASSERT_NE(CellEditor(), nullptr);
        // Lays out with the editor open. The cell has no items now, so the table keeps its size
        // only if the edited cell is measured by what the editor holds.
        Format();
        EXPECT_EQ(table.Fmt().FWidth, width);
        EXPECT_EQ(table.Fmt().FHeight, height);
        table.CloseInplaceEditor(true);
        EXPECT_EQ(CellEditor(), nullptr);
        EXPECT_EQ(Edit->InplaceEditor(), nullptr);
        Format();
        EXPECT_EQ(LayoutDump(), layout);
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
    }
}

TEST_F(CellEditorTest, TypingGoesIntoTheCellAndTheHostReportsTheChange)
{
    Build(TGrid::Plain);
    int changes = 0;
    Edit->OnChange = [&] { ++changes; };
    // With the fifth argument true and the sixth false the caret starts before the text, so typing
    // "ab" into "2,1" gives "ab2,1". The tests that type at the end pass the two the other way
    // round.
    Table().CreateInplace(-1, 2, 1, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    Type(QStringLiteral("ab"));
    EXPECT_EQ(CellText(2, 1), QStringLiteral("ab2,1"));
    // One change for each typed character, raised on the host although the keys went to the cell
    // editor.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(Edit->Modified());
    Table().CloseInplaceEditor(true);
    EXPECT_EQ(Table().Cells(2, 1)->GetItemTextW(0), QStringLiteral("ab2,1"));
    // The document saves the typed text (Unicode text is stored as UTF-16).
    const QString typed = QStringLiteral("ab2,1");
    // Five UTF-16 units make ten bytes, hence size() * 2. The search runs on raw bytes in the
    // machine's own byte order.
    EXPECT_TRUE(DVF().contains(QByteArray(reinterpret_cast<const char*>(typed.utf16()), typed.size() * 2)));
}

// Uses the address of a drawing item as proof that a cell was not laid out again, then compares
// the result of these partial layouts with a full one.
TEST_F(CellEditorTest, TheTableGrowsWithTheCellAndCellsOfUnchangedWidthKeepTheirLines)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.CreateInplace(-1, 1, 0, false, false, true, false, false);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    const int rowHeight = table.Cells(1, 0)->Height();
    const int tableHeight = table.Fmt().FHeight;
    // Taken before typing and later only compared, never read through: a new layout of this cell
    // would put another object in its place.
    const TDVDrawLineInfo* kept = table.Cells(3, 3)->DrawItems()[0];
    // Spaces let the text wrap inside the fixed column: the row grows by lines.
    Type(QStringLiteral(" aa bb cc dd ee ff"));
    EXPECT_GT(table.Cells(1, 0)->Height(), rowHeight);
    // The table grows by just what the edited cell grew, so no other row may change height. If the
    // cell goes from one line to three, the table gains those two lines.
    EXPECT_EQ(table.Fmt().FHeight - tableHeight, table.Cells(1, 0)->Height() - rowHeight);
    // The editor follows its cell.
    int left = 0, top = 0;
    Data().GetItemClientCoords(TableItemNo(), left, top);
    const TDVTableCellData* cell = table.Cells(1, 0);
    EXPECT_EQ(editor->geometry(),
        QRect(left + cell->Left(), top + cell->Top() + cell->GetExtraVOffs(), cell->Width(),
            cell->Height() - cell->GetExtraVOffs()));
    // Cells in columns whose width did not change were not laid out again.
    EXPECT_EQ(table.Cells(3, 3)->DrawItems()[0], kept);
    // What was left is what a full layout gives.
    table.CloseInplaceEditor(true);
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
}

// Records the boxes, the editor's rectangle and the control's position after typing, forces a
// fresh measurement, and expects the same numbers. This catches a partial layout that leaves some
// cell, or a widget inside one, at its old place.
TEST_F(CellEditorTest, ACellGrowingByAWordWiderThanItsColumnLeavesTheLayoutAFreshOneWouldGive)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // A control in a cell below the edited one moves down with its row.
    table.Cells(3, 2)->AddControlEx(QByteArray(), std::make_unique<QWidget>(), 0, dvvaBaseline);
    Format();
    // Has to run after the layout that puts the control on the viewport and before a cell editor
    // opens, since the editor is a child of the viewport too. An empty list gives null here, which
    // the next line catches.
    QWidget* control = Edit->viewport()->findChildren<QWidget*>().value(0);
    ASSERT_NE(control, nullptr);
    const int controlTop = control->y();
    const int colWidth = table.Cells(0, 1)->Width();
    table.CreateInplace(-1, 1, 1, false, false, true, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    // The word goes to a line of its own and is wider than the column's best width: the cell
    // grows, and its column widens, which lays out every cell of that column again.
    Type(QStringLiteral(" wwwwwwwwwwwwwwww"));
    // The neighbour in the same row still has its single line, so the difference between the two
    // heights is what the typed line added.
    const int grown = table.Cells(1, 1)->Height() - table.Cells(1, 0)->Height();
    // Measured on the cell in row 0, which was not edited: its width changes only when the whole
    // column widens.
    EXPECT_GT(table.Cells(0, 1)->Width(), colWidth);
    // Writes each cell's place and size, then the table's, as one string, so that a single
    // comparison covers the grid and a failure shows which cell differs. Positions without a cell
    // are skipped.
    const auto boxes = [&table] {
        std::string text;
        for (int r = 0; r < table.RowCount(); ++r)
            for (int c = 0; c < table.ColCount(); ++c)
                if (const TDVTableCellData* cell = table.Cells(r, c))
                    text += QStringLiteral("(%1,%2) %3 %4 %5 %6; ")
                                .arg(r)
                                .arg(c)
                                .arg(cell->Left())
                                .arg(cell->Top())
                                .arg(cell->Width())
                                .arg(cell->Height())
                                .toStdString();
        return text + std::to_string(table.Fmt().FWidth) + " x " + std::to_string(table.Fmt().FHeight);
    };
    const std::string typed = boxes();
    const QRect editorBounds = CellEditor()->geometry();
    const int movedControlTop = control->y();
    EXPECT_GE(movedControlTop - controlTop, grown);
    // A layout that measures every cell afresh, with the editor still open, changes nothing.
    table.Changed();
    Format();
    EXPECT_EQ(boxes(), typed);
    EXPECT_EQ(CellEditor()->geometry(), editorBounds);
    EXPECT_EQ(control->y(), movedControlTop);
    table.CloseInplaceEditor(true);
}

// Follows the caret rectangle of the host's document, which is null while hidden, through opening,
// typing, moving to another cell and closing. The host must have real focus for this, so the
// window is shown and activated first.
TEST_F(CellEditorTest, TheHostsCaretIsHiddenWhileACellEditorIsOpenAndComesBackWhenItCloses)
{
    // The editor opens by a click or by the table, moves on by Tab, and closes by the table or by
    // leaving the cell with an arrow key.
    struct TCase
    {
        const char* Name;
        bool ByClick;
        bool LeaveByArrow;
    };
    for (const TCase c : {TCase{"click, close", true, false}, TCase{"open, arrow out", false, true}}) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        Edit->show();
        Edit->activateWindow();
        QApplication::setActiveWindow(Edit.get());
        Edit->setFocus(Qt::OtherFocusReason);
        // Lets the activation and focus events arrive before the caret is placed.
        QApplication::processEvents();
        // Start and end are the same position, which gives a caret and no selected text.
        Data().SetSelectionBounds(0, 1, 0, 1);
        Data().ChangeCaret(false, false, false, false);
        // Without a visible caret at the start, the later checks that it is hidden would pass for
        // nothing.
        ASSERT_FALSE(Data().CaretRect().isNull());
        if (c.ByClick)
            Click(CellPoint(3, 3), 1000);
        else
            table.CreateInplace(-1, 3, 3, false, false, true, false, false);
        QApplication::processEvents();
        ASSERT_NE(CellEditor(), nullptr);
        EXPECT_TRUE(CellEditor()->hasFocus());
        EXPECT_TRUE(Data().CaretRect().isNull()) << "opened";
        // The caret has moved, not vanished: the editor's document shows one while the host's does
        // not.
        EXPECT_FALSE(CellEditor()->EditDVData()->CaretRect().isNull());
        // Typing and moving to the next cell keep it hidden.
        Type(QStringLiteral("x"));
        EXPECT_TRUE(Data().CaretRect().isNull()) << "typed";
        // Shift+Tab goes one cell back, from column 3 to column 2 of the same row.
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_NE(CellEditor(), nullptr);
        EXPECT_EQ(CellEditor()->Col(), 2);
        EXPECT_TRUE(Data().CaretRect().isNull()) << "moved";
        if (c.LeaveByArrow) {
            // From the last row down out of the table: the caret stands after it.
            table.CreateInplace(-1, 3, 3, false, false, true, false, false);
            Key(Qt::Key_Down);
        } else {
            // The other case closes from the last cell by arrow key; this one closes from wherever
            // Shift+Tab led, through the table.
            table.CloseInplaceEditor(true);
        }
        QApplication::processEvents();
        EXPECT_EQ(CellEditor(), nullptr);
        EXPECT_TRUE(Edit->hasFocus());
        EXPECT_FALSE(Data().CaretRect().isNull()) << "closed";
    }
}

// The two presses land on different widgets, the host's viewport first and the new editor's
// viewport second, so the time of the press that opened the editor has to count for the second
// one.
TEST_F(CellEditorTest, ASecondPressWithinTheDoubleClickTimeIsADoubleClickInTheEditor)
{
    struct TCase
    {
        quint64 Delay;
        bool Double;
    };
    const int interval = QApplication::doubleClickInterval();
    // With an interval of 400 ms the delays are 200, a double click, and 410, two single clicks.
    for (const TCase c : {TCase{quint64(interval / 2), true}, TCase{quint64(interval + 10), false}}) {
        SCOPED_TRACE(c.Delay);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        // Replaces the cell's text with one plain word, so that a double click has a word to
        // select.
        table.Cells(2, 2)->Clear();
        table.Cells(2, 2)->AddNL(QStringLiteral("word"), 0, 0);
        // The new text needs a layout before CellPoint can give a position in it.
        Format();
        int doubles = 0;
        Edit->OnDVDblClick = [&](const TDVRawByteString&, int) { ++doubles; };
        const QPoint point = CellPoint(2, 2);
        Click(point, 10000);
        TDVTableInplaceEdit* editor = CellEditor();
        ASSERT_NE(editor, nullptr);
        // The point is in the host viewport's coordinates and the editor is a child of that
        // viewport, so mapFromParent gives the same spot on the screen.
        Click(editor->mapFromParent(point), 10000 + c.Delay, editor->viewport());
        QApplication::processEvents();
        EXPECT_EQ(editor->SelectionExists(), c.Double);
        EXPECT_EQ(doubles, c.Double ? 1 : 0) << "the double click reaches the host's handler";
        // The handler holds a reference to this pass's counter, which goes out of scope here.
        Edit->OnDVDblClick = nullptr;
    }
}

// Follows one selection from the editor into the cell and back into a new editor. SaveInplace
// closes the editor and remembers its cell; RestoreInplace opens it there again.
TEST_F(CellEditorTest, TheSelectionIsKeptThroughCloseAndRestore)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    table.CreateInplace(-1, 1, 1, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    CellEditor()->EditDVData()->SetSelectionBounds(0, 1, 0, 3);
    table.SaveInplace();
    EXPECT_EQ(CellEditor(), nullptr);
    // The cell keeps the selection the editor had.
    int sn, so, en, eo;
    // The four numbers are start item, start offset, end item and end offset, the same order
    // SetSelectionBounds takes.
    table.Cells(1, 1)->GetSelectionBounds(sn, so, en, eo, false);
    EXPECT_EQ(std::vector<int>({sn, so, en, eo}), std::vector<int>({0, 1, 0, 3}));
    table.RestoreInplace();
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->Row(), 1);
    EXPECT_EQ(CellEditor()->Col(), 1);
    CellEditor()->EditDVData()->GetSelectionBounds(sn, so, en, eo, false);
    EXPECT_EQ(std::vector<int>({sn, so, en, eo}), std::vector<int>({0, 1, 0, 3}));
    // Restoring twice does nothing more.
    table.CloseInplaceEditor(true);
    table.RestoreInplace();
    EXPECT_EQ(CellEditor(), nullptr);
}

// Starts each case at row 2, column 1, deletes, and expects an editor over the cell that now
// stands at the adjusted position.
TEST_F(CellEditorTest, TheEditorIsReopenedAfterRowAndColumnDeletes)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Delete;
        // Where the editor should be afterwards. A deletion before the cell shifts it: row 2 less
        // one gives 1. When the edited row itself goes, the next row takes index 2. When rows 2
        // and 3 both go, index 2 no longer exists and the last remaining row, 1, is taken.
        // Deleting columns 1 and 2 leaves the old column 3 at index 1.
        int Row, Col;
    };
    const TCase cases[] = {
        {"a row above", [](TDVTableItemInfo& T) { T.DeleteRows(0, 1, true); }, 1, 1},
        {"a row below", [](TDVTableItemInfo& T) { T.DeleteRows(3, 1, true); }, 2, 1},
        {"the edited row", [](TDVTableItemInfo& T) { T.DeleteRows(2, 1, true); }, 2, 1},
        {"the last rows with the edited one", [](TDVTableItemInfo& T) { T.DeleteRows(2, 2, true); }, 1, 1},
        {"a column to the left", [](TDVTableItemInfo& T) { T.DeleteCols(0, 1, true); }, 2, 0},
        {"the edited column", [](TDVTableItemInfo& T) { T.DeleteCols(1, 2, true); }, 2, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        table.CreateInplace(-1, 2, 1, false, true, false, false, false);
        ASSERT_NE(CellEditor(), nullptr);
        c.Delete(table);
        ASSERT_NE(CellEditor(), nullptr);
        EXPECT_EQ(CellEditor()->Row(), c.Row);
        EXPECT_EQ(CellEditor()->Col(), c.Col);
        // The host must point at the current editor, not at the one the deletion closed.
        EXPECT_EQ(Edit->InplaceEditor(), CellEditor());
    }
    // Every row gone: no editor.
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.CreateInplace(-1, 0, 0, false, true, false, false, false);
    table.DeleteRows(0, 4, true);
    EXPECT_EQ(CellEditor(), nullptr);
}

TEST_F(CellEditorTest, ReadingTheGridFromAStreamClosesTheEditorFirst)
{
    // The whole grid replaced, and rows read in place from a start row: the stream's text is what
    // the edited cell holds afterwards, once, and no editor is left over a cell that is gone.
    struct TCase
    {
        const char* Name;
        // Save writes the grid or some rows before any typing; Load reads them back while the
        // editor is open.
        std::function<void(TDVTableItemInfo&, QIODevice&)> Save, Load;
    };
    const TCase cases[] = {
        {"the whole grid", [](TDVTableItemInfo& T, QIODevice& S) { T.SaveToStream(S); },
            [](TDVTableItemInfo& T, QIODevice& S) { T.LoadFromStream(S); }},
        {"rows from a start row", [](TDVTableItemInfo& T, QIODevice& S) { T.SaveRowsToStream(S, 2, 1); },
            [](TDVTableItemInfo& T, QIODevice& S) { T.LoadFromStreamEx(S, 2); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        const QString text = CellText(2, 1);
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // Saved before the editor opens, so the typed "ab" is not in the stream and must be gone
        // after loading.
        c.Save(table, stream);
        table.CreateInplace(-1, 2, 1, false, true, false, false, false);
        ASSERT_NE(CellEditor(), nullptr);
        Type(QStringLiteral("ab"));
        // The same buffer was just written to its end; reading has to start from the beginning.
        stream.seek(0);
        c.Load(table, stream);
        EXPECT_EQ(CellEditor(), nullptr);
        EXPECT_EQ(Edit->InplaceEditor(), nullptr);
        // Expects "2,1" alone: an editor closed after the load would put its "ab2,1" into the
        // freshly read cell.
        EXPECT_EQ(CellText(2, 1), text);
        Format();
        EXPECT_EQ(CellText(2, 1), text);
    }
}

// Sets one cell above the limit and one below it. At 12000 the editor stops at 10000 and scrolls
// by itself through NormalScrolling; at 300 it is as tall as the cell's content area and does not.
TEST_F(CellEditorTest, AnEditorIsNeverTallerThanTenThousandPixels)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.SetCellBestHeight(12000, 1, 1);
    table.SetCellBestHeight(300, 2, 1);
    Format();
    table.CreateInplace(-1, 1, 1, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->height(), 10000);
    EXPECT_TRUE(CellEditor()->NormalScrolling);
    // Opening in another cell replaces the open editor, so the height and the scrolling mode must
    // be worked out anew.
    table.CreateInplace(-1, 2, 1, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->height(), table.Cells(2, 1)->Height() - table.Cells(2, 1)->GetExtraVOffs());
    EXPECT_FALSE(CellEditor()->NormalScrolling);
}

TEST_F(CellEditorTest, ARefusedEditorOrAViewerOpensNothing)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    // Refuses row 1 and allows the others. The handler answers through the Allow reference.
    table.OnCellEditing = [](TDVTableItemInfo*, int Row, int, bool, bool& Allow) { Allow = Row != 1; };
    table.CreateInplace(-1, 1, 0, false, true, false, false, false);
    EXPECT_EQ(CellEditor(), nullptr);
    table.CreateInplace(-1, 2, 0, false, true, false, false, false);
    EXPECT_NE(CellEditor(), nullptr);
    // Without dvtoEditing a click opens no editor.
    table.CloseInplaceEditor(true);
    // Taking the option away stops clicks. CreateInplace is not tried here.
    table.SetOptions(table.Options() - TDVTableOptions{dvtoEditing});
    Click(CellPoint(2, 2), 1000);
    EXPECT_EQ(CellEditor(), nullptr);
}

// Collects the event's arguments in order. Opening a second editor ends the first with Clearing
// false, and CloseInplaceEditor(false) reports Clearing true, the opposite of its argument.
TEST_F(CellEditorTest, TheEndEditEventSaysWhichCellClosedAndHow)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    std::vector<std::tuple<int, int, bool>> ends;
    table.OnCellEndEdit = [&](TDVTableItemInfo*, int Row, int Col, bool Clearing) { ends.emplace_back(Row, Col, Clearing); };
    table.CreateInplace(-1, 1, 2, false, true, false, false, false);
    table.CreateInplace(-1, 3, 3, false, true, false, false, false);
    table.CloseInplaceEditor(false);
    EXPECT_EQ(ends, (std::vector<std::tuple<int, int, bool>>{{1, 2, false}, {3, 3, true}}));
    // A clearing close still puts the content back.
    EXPECT_EQ(table.Cells(3, 3)->GetItemTextW(0), QStringLiteral("3,3"));
}

TEST_F(CellEditorTest, AReleaseRequestFreesTheEditorAfterItsHandler)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.CreateInplace(-1, 1, 1, false, true, false, false, false);
    // Turns null by itself when the editor is destroyed, so it can be tested afterwards without
    // touching freed memory.
    QPointer<TDVTableInplaceEdit> editor = CellEditor();
    ASSERT_TRUE(editor);
    // postEvent takes ownership of the event and returns before it is handled.
    QCoreApplication::postEvent(editor, new TDVInplaceEvent(TDVInplaceEvent::Release, 0));
    QApplication::processEvents();
    // processEvents leaves deferred deletions in the queue, so they are sent explicitly; without
    // this the editor could still be alive at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editor);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(table.Cells(1, 1)->GetItemTextW(0), QStringLiteral("1,1"));
}

// Sends presses to the host's viewport, where both the host and a cell editor could report them,
// and expects exactly one report per press.
TEST_F(CellEditorTest, APressThatGoesToACellEditorRaisesTheHostsMouseDownOnceThroughTheEditor)
{
    Build(TGrid::Plain);
    std::vector<std::pair<Qt::MouseButton, int>> downs;
    Edit->OnDVMouseDown = [&](Qt::MouseButton Button, Qt::KeyboardModifiers, int ItemNo, int, int) {
        downs.push_back({Button, ItemNo});
    };
    struct TCase
    {
        Qt::MouseButton Button;
        int Row;
        int Col;
    };
    // The first press opens an editor, the others go to the table while one is open.
    const TCase cases[] = {{Qt::LeftButton, 0, 0}, {Qt::RightButton, 1, 1}, {Qt::LeftButton, 2, 2}};
    quint64 time = 1000;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Button << " " << c.Row << "," << c.Col);
        downs.clear();
        const QPoint at = CellPoint(c.Row, c.Col);
        const QPointF global = Edit->viewport()->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, c.Button, c.Button, Qt::NoModifier);
        // Steps the clock by five seconds, giving 6000, 11000 and 16000, so that no press pairs
        // with the one before as a double click.
        press.setTimestamp(time += 5000);
        QApplication::sendEvent(Edit->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, c.Button, Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(time + 1);
        QApplication::sendEvent(Edit->viewport(), &release);
        QApplication::processEvents();
        ASSERT_NE(CellEditor(), nullptr);
        // The reported item is the table's number in the host document, not the number of an item
        // inside the cell.
        EXPECT_EQ(downs, (std::vector<std::pair<Qt::MouseButton, int>>{{c.Button, TableItemNo()}}));
    }
}

// Calls the editor's drag methods directly and checks that the root's handlers run later, from the
// event loop, in the same order and with the root's coordinates.
TEST_F(CellEditorTest, DropsOnACellEditorAndTheEndOfItsDragsReachTheRootOnceItsHandlingIsOver)
{
    Build(TGrid::Plain);
    std::vector<std::string> raised;
    QObject dragged;
    Edit->OnDragDrop = [&](QObject* Source, int X, int Y) {
        // The question mark in the text marks a source other than the dragged object, so a wrong
        // one shows up in the comparison below.
        raised.push_back((Source == &dragged ? "drop " : "drop? ") + std::to_string(X) + "," + std::to_string(Y));
    };
    Edit->OnEndDrag = [&](QObject* Target, int X, int Y) {
        raised.push_back((Target ? "end? " : "end ") + std::to_string(X) + "," + std::to_string(Y));
    };
    Click(CellPoint(1, 2), 1000);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    editor->DragDrop(&dragged, 3, 4);
    editor->DoEndDrag(nullptr, 5, 6);
    EXPECT_TRUE(raised.empty());
    QApplication::processEvents();
    // The editor's origin in the root viewport. Editor point (3, 4) has to arrive as this origin
    // plus (3, 4), and (5, 6) likewise.
    const QPoint at = editor->viewport()->mapTo(Edit->viewport(), QPoint(0, 0));
    EXPECT_EQ(raised,
        (std::vector<std::string>{"drop " + std::to_string(at.x() + 3) + "," + std::to_string(at.y() + 4),
            "end " + std::to_string(at.x() + 5) + "," + std::to_string(at.y() + 6)}));
}

// Asks for the menu in two ways, by a right click and by the keyboard, and expects one request for
// each at the root.
TEST_F(CellEditorTest, TheContextMenuOfACellEditorIsAskedOfTheRootEditor)
{
    Build(TGrid::Plain);
    std::vector<QPoint> asked;
    Edit->OnContextPopup = [&](QPoint MousePos, bool& Handled) {
        asked.push_back(MousePos);
        // Marks the request as handled, so that no menu of the editor's own is needed.
        Handled = true;
    };
    Click(CellPoint(1, 2), 1000);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    QWidget* port = editor->viewport();
    const QPoint inEditor(4, 3);
    const QPointF global = port->mapToGlobal(QPointF(inEditor));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inEditor), global, Qt::RightButton, Qt::RightButton,
        Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(inEditor), global, Qt::RightButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(port, &release);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, inEditor, global.toPoint());
    QApplication::sendEvent(port, &key);
    // The mouse request carries the clicked point in the root viewport's coordinates. The keyboard
    // request has no mouse position and arrives as (-1, -1), although its event held a point.
    EXPECT_EQ(asked, (std::vector<QPoint>{port->mapTo(Edit->viewport(), inEditor), QPoint(-1, -1)}));
}

// The page is the document's: a fragment saved from a cell editor with the page parameters carries
// the document's page, as one saved from the document does.
TEST_F(CellEditorTest, AFragmentSavedInACellCarriesTheDocumentsPage)
{
    Build(TGrid::Plain);
    // The option and the page values are set on the host, before the cell opens; the cell editor
    // is given nothing of its own.
    Edit->DVFOptions.Include(dvfoSaveDocProperties);
    Edit->DocParameters()->PageWidth = 5.5;
    Edit->DocParameters()->LeftMargin = 0.75;
    ASSERT_NE(OpenWithFirstItemSelected(1, 1), nullptr);
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    // True saves the selection only, which is why the cell was opened with its first item
    // selected.
    ASSERT_TRUE(CellEditor()->SaveDVFToStream(saved, true));
    TDocViewEdit fresh;
    fresh.SetStyle(&Sheet);
    // The loading editor needs its own option to take the page parameters from the stream.
    fresh.DVFOptions.Include(dvfoLoadDocProperties);
    QBuffer reading;
    // The data has to be set before the buffer is opened; QBuffer ignores setData while open.
    reading.setData(saved.data());
    reading.open(QIODevice::ReadOnly);
    ASSERT_TRUE(fresh.LoadDVFFromStream(reading));
    ASSERT_TRUE(fresh.DocParametersAssigned());
    // 5.5 and 0.75 are exact in binary, so the comparison holds whatever floating-point width they
    // were stored with.
    EXPECT_EQ(double(fresh.DocParameters()->PageWidth), 5.5);
    EXPECT_EQ(double(fresh.DocParameters()->LeftMargin), 0.75);
}

} // namespace
