// Seeded random sessions with the cell editor: clicks into cells, typing, Tab and arrows, Shift+arrow selections, drags from the editor, row and column inserts and deletes, merges, unmerges, splits and clearing, undo and redo from the host and from the cell, closing and reopening; in left-to-right and right-to-left documents; the grid stays whole and the editor over a real cell, reading as the document reads, throughout, and undoing everything gives back the starting document byte for byte, redoing everything the final one.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/tables/grid/table_rows.h"

#include <QApplication>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CellEditorRandomTest : public CellEditorTest
{
protected:
    // A whole grid, an open editor exactly over the cell of its own at its row and column, and no
    // drag left running.
    ::testing::AssertionResult Whole() const
    {
        const TDVTableItemInfo& table = Table();
        if (::testing::AssertionResult grid = CoveredOnce(table); !grid)
            return grid;
        const int rows = table.RowCount(), cols = table.ColCount();
        std::ostringstream fault;
        if (const TDVTableInplaceEdit* editor = CellEditor()) {
            const int r = editor->Row(), c = editor->Col();
            if (r < 0 || r >= rows || c < 0 || c >= cols || table.Cells(r, c) != editor->Cell())
                fault << "the editor at " << r << "," << c << " is not over the cell there; ";
            else if (editor->Table() != &table)
                fault << "the editor belongs to another table; ";
            else if (editor->Cell()->ItemCount() != 0)
                fault << "the edited cell holds items of its own; ";
            if (!editor->isVisible())
                fault << "the editor is hidden; ";
            if (editor->BiDiMode() != Edit->BiDiMode())
                fault << "the editor reads in another direction than the document; ";
            if (editor->Busy())
                fault << "the editor is still busy with a drag; ";
            int left = 0, top = 0;
            const TDVTableCellData* cell = editor->Cell();
            if (cell && Data().GetItemClientCoords(table.GetMyItemNo(), left, top)) {
                const int extra = cell->GetExtraVOffs();
                const QRect over(left + cell->Left(), top + cell->Top() + extra, cell->Width(), cell->Height() - extra);
                if (editor->geometry() != over)
                    fault << "the editor lies at (" << editor->x() << ", " << editor->y() << ") " << editor->width()
                          << " x " << editor->height() << ", its cell at (" << over.x() << ", " << over.y() << ") "
                          << over.width() << " x " << over.height() << "; ";
            }
        }
        if (Data().CaptureMouseItem())
            fault << "the host still captures the mouse; ";
        if (!fault.str().empty())
            return ::testing::AssertionFailure() << fault.str();
        return ::testing::AssertionSuccess();
    }

    // Undo (redo) from the host until nothing is left, also in an open cell editor.
    void UndoAll(bool Redo)
    {
        for (int guard = 0; guard < 5000; ++guard) {
            TCustomDocViewEdit* editor = CellEditor() ? static_cast<TCustomDocViewEdit*>(CellEditor()) : Edit.get();
            const bool more = Redo ? (Edit->RedoAction() != dvutNone || editor->RedoAction() != dvutNone)
                                   : (Edit->UndoAction() != dvutNone || editor->UndoAction() != dvutNone);
            if (!more)
                return;
            if (Redo)
                RedoNow();
            else
                UndoNow();
        }
        ADD_FAILURE() << "undo or redo never ran dry";
    }

    quint64 Time = 100000;
};

TEST_F(CellEditorRandomTest, ARandomSessionKeepsTheGridWholeAndUndoesAndRedoesExactly)
{
    const TGrid grids[] = {TGrid::Plain, TGrid::Merged, TGrid::Covered, TGrid::Nested};
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const TGrid grid = grids[(seed - 1) % 4];
        const bool rightToLeft = seed > 4;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << GridName(grid) << " grid"
                                        << (rightToLeft ? ", right to left" : ""));
        Edit->SetBiDiMode(rightToLeft ? dvbdRightToLeft : dvbdLeftToRight);
        Build(grid);
        Edit->setFocus();
        const QByteArray start = DVF();
        std::mt19937 random(seed);
        const auto pick = [&](int Count) { return Count <= 0 ? 0 : int(random() % unsigned(Count)); };
        std::string log;
        for (int step = 0; step < 300; ++step) {
            TDVTableItemInfo& table = Table();
            const int op = pick(22);
            log += std::to_string(op) + " ";
            switch (op) {
            case 0:
            case 1: {
                // A click in a cell: into the open editor when it is over that cell.
                int row = 0, col = 0;
                table.Rows().GetMainCell(pick(table.RowCount()), pick(table.ColCount()), row, col);
                const QPoint point = CellPoint(row, col);
                Time += 10000;
                if (TDVTableInplaceEdit* editor = CellEditor(); editor && editor->geometry().contains(point))
                    Click(point - editor->pos(), Time, editor->viewport());
                else
                    Click(point, Time);
                QApplication::processEvents();
                break;
            }
            case 2:
            case 3:
                if (CellEditor())
                    Type(QString(QChar('a' + pick(26))) + QChar('a' + pick(26)));
                break;
            case 4:
                if (CellEditor())
                    Key(pick(2) ? Qt::Key_Tab : Qt::Key_Backtab, pick(2) ? Qt::NoModifier : Qt::ShiftModifier);
                break;
            case 5: {
                static const int arrows[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
                Key(arrows[pick(4)], pick(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
                break;
            }
            case 6:
                table.InsertRows(pick(table.RowCount() + 1), 1 + pick(2), pick(table.RowCount() + 1) - 1, false);
                break;
            case 7:
                if (table.RowCount() > 1)
                    table.DeleteRows(pick(table.RowCount()), 1, false);
                break;
            case 8:
                table.InsertCols(pick(table.ColCount() + 1), 1 + pick(2), pick(table.ColCount() + 1) - 1, false);
                break;
            case 9:
                if (table.ColCount() > 1)
                    table.DeleteCols(pick(table.ColCount()), 1, false);
                break;
            case 10:
                UndoNow();
                break;
            case 11:
                RedoNow();
                break;
            case 12:
                if (CellEditor())
                    Key(Qt::Key_Z, Qt::ControlModifier);
                break;
            case 13:
                if (CellEditor())
                    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                break;
            case 14:
                table.CloseInplaceEditor(true);
                QApplication::processEvents();
                break;
            case 15: {
                int row = 0, col = 0;
                table.Rows().GetMainCell(pick(table.RowCount()), pick(table.ColCount()), row, col);
                table.CreateInplace(-1, row, col, false, pick(2) == 0, pick(2) == 0, false, false);
                break;
            }
            case 16:
                // Closed for an operation and back with the same selection.
                table.SaveInplace();
                table.RestoreInplace();
                break;
            case 17:
                // A drag from inside the editor to a cell: text selected there, or cells beyond it.
                if (TDVTableInplaceEdit* editor = CellEditor()) {
                    int row = 0, col = 0;
                    table.Rows().GetMainCell(pick(table.RowCount()), pick(table.ColCount()), row, col);
                    const QPoint from = editor->pos() + QPoint(2, 2), to = CellPoint(row, col);
                    EditorMouse(editor, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
                    EditorMouse(editor, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
                    // The release goes where the press went, even to an editor that gave way.
                    EditorMouse(editor, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
                }
                break;
            case 18:
            case 19:
            case 20:
            case 21: {
                // Merging, unmerging, splitting or clearing a small block of cells.
                table.Select(pick(table.RowCount()), pick(table.ColCount()), pick(3) - 1, pick(3) - 1);
                if (op == 18 && table.CanMergeSelectedCells(true))
                    table.MergeSelectedCells(true);
                else if (op == 19)
                    table.UnmergeSelectedCells(pick(2) == 0, pick(2) == 0);
                else if (op == 20 && pick(2) == 0)
                    table.SplitSelectedCellsVertically(2);
                else if (op == 20)
                    table.SplitSelectedCellsHorizontally(2);
                else if (op == 21 && table.CanDeletePartiallySelected())
                    table.DeletePartiallySelected();
                break;
            }
            }
            // What the step posted runs before the next one, as the event loop of a real session does.
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            ASSERT_TRUE(Whole()) << "step " << step << ", operations " << log;
        }
        // The newest state: steps undone last are redone first.
        UndoAll(true);
        Table().CloseInplaceEditor(true);
        QApplication::processEvents();
        const QByteArray final = DVF();
        UndoAll(false);
        ASSERT_TRUE(Whole()) << "after undoing all, operations " << log;
        EXPECT_TRUE(DVF() == start) << "undo: operations " << log;
        UndoAll(true);
        ASSERT_TRUE(Whole()) << "after redoing all, operations " << log;
        EXPECT_TRUE(DVF() == final) << "redo: operations " << log;
    }
}

} // namespace
