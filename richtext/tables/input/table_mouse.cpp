// The mouse over a table: the cell under a point, a drag that selects a rectangle of cells, presses at the left and top edges that select rows and columns, the start of a rule drag, and the cursors over edges and rules.
#include "platform/cursors.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/input/formatted_document.h"
#include "richtext/tables/table_item_impl.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

namespace {

// MouseMove hands these ids to SetCursor; the images behind them come from RegisterTableCursors.
constexpr TCursor crDVSelectRow = 104;
constexpr TCursor crDVSelectCol = 105;

// The arrows that mark the selection of a row and of a column, registered once a GUI application runs.
void RegisterTableCursors()
{
    // Stays false while there is no QGuiApplication, so a later call tries again. QPixmap and
    // QCursor need a GUI application to exist first.
    static bool registered = false;
    if (registered || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    registered = true;
    // A resource that cannot be loaded gives a null QImage, and the plain arrow is then registered
    // under the id instead.
    const QImage row(QStringLiteral(":/richtext/tables/20_select_row_cursor.png"));
    const QImage col(QStringLiteral(":/richtext/tables/21_select_col_cursor.png"));
    // The two numbers after each pixmap are its hot spot, the pixel that counts as the mouse
    // position.
    RegisterCursor(crDVSelectRow, row.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(QPixmap::fromImage(row), 15, 8));
    RegisterCursor(crDVSelectCol, col.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(QPixmap::fromImage(col), 8, 15));
}

// The right and bottom edges are excluded: Left 10 with Width 5 takes 10 to 14. A zero or negative
// size holds no point, so callers may shrink a small rectangle without checking it.
bool Inside(int X, int Y, int Left, int Top, int Width, int Height)
{
    return X >= Left && X < Left + Width && Y >= Top && Y < Top + Height;
}

// Whether the root document of Document is an editor's.
bool IsInEditorRoot(TCustomDVData* Document)
{
    // A document without an absolute root counts as its own root. A null Document ends as false,
    // since dynamic_cast of null gives null.
    TCustomDVData* root = Document ? Document->GetAbsoluteRootData() : nullptr;
    return dynamic_cast<TDVEditDVData*>(root ? root : Document) != nullptr;
}

void FocusControl(TCustomDVData* Document)
{
    if (!dynamic_cast<TDVEditDVData*>(Document))
        return;
    if (QWidget* control = FormattedDocument(Document)->GetParentControl())
        control->setFocus();
}

} // namespace

// Set by StartSelecting for a mouse drag and cleared when MouseUp handles the left button; a
// selection begun from the keyboard leaves it false.
bool TDVTableItemInfo::MakingSelection() const
{
    return F->MakingSelection;
}

// Row and Col are written only on success; on a miss the caller's values stay. The remembered
// position is checked against the present counts because rows or columns may have gone since it
// was stored.
bool TDVTableItemInfo::GetCellAt(int X, int Y, int& Row, int& Col)
{
    // The cell found last answers while the point stays inside it.
    if (F->MouseRow >= 0 && F->MouseRow < RowCount() && F->MouseCol >= 0 && F->MouseCol < ColCount()) {
        // The outermost pixel on each side is left out so that it can belong to a rule: a cell
        // with Left 20 and Width 100 answers for X from 21 to 118.
        if (const TDVTableCellData* cell = Cells(F->MouseRow, F->MouseCol);
            cell && Inside(X, Y, cell->Left() + 1, cell->Top() + 1, cell->Width() - 2, cell->Height() - 2)) {
            Row = F->MouseRow;
            Col = F->MouseCol;
            return true;
        }
    }
    if (!FindCellAt(X, Y, Row, Col))
        return false;
    F->MouseRow = Row;
    F->MouseCol = Col;
    return true;
}

// Finds the grid row and column from the laid-out starts, moves to the main cell if the place is
// merged, then checks the point against that cell's real rectangle. The result therefore names the
// main cell.
bool TDVTableItemInfo::FindCellAt(int X, int Y, int& Row, int& Col) const
{
    const TDVTableCellData* first = Cells(0, 0);
    const TDVTableItemFormattingInfo& fmt = F->Fmt;
    // Without a layout that covers the present rows and columns the starts cannot be indexed, so
    // no cell is found.
    if (!first || fmt.RowStarts.Count() < RowCount() || fmt.ColStarts.Count() < ColCount())
        return false;
    const int l = first->Left(), t = first->Top();
    // The offset of the first cell is taken as the margin on the opposite side too. With an offset
    // of 5 and a width of 200, X must lie from 6 to 193.
    if (!Inside(X, Y, l + 1, t + 1, fmt.FWidth - 2 * l - 2, fmt.FHeight - 2 * t - 2))
        return false;
    // The last row is the answer unless Y lies before the start of a following one. With starts 5,
    // 35 and 65, Y = 45 fails against 35 and passes against 65, giving row 1. A point in the
    // spacing below a row also gets that row; the check of the cell's rectangle rejects it later.
    int row = RowCount() - 1;
    for (int i = 0; i + 1 < RowCount(); ++i)
        if (Y < fmt.RowStarts[i + 1]) {
            row = i;
            break;
        }
    int col = ColCount() - 1;
    for (int i = 0; i + 1 < ColCount(); ++i)
        if (X < fmt.ColStarts[i + 1]) {
            col = i;
            break;
        }
    // row and col go in as the grid place and come back as the place of the main cell.
    const TDVTableCellData* cell = F->Rows.GetMainCell(row, col, row, col);
    if (!cell || !Inside(X, Y, cell->Left() + 1, cell->Top() + 1, cell->Width() - 2, cell->Height() - 2))
        return false;
    Row = row;
    Col = col;
    return true;
}

// Begins a selection at one cell for both mouse and keyboard. It returns false and changes nothing
// when the document forbids selection or the table has dvtoNoCellSelect.
bool TDVTableItemInfo::StartSelecting(int Row, int Col, bool FromKeyboard)
{
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    if (!document || !document->GetOptions().Contains(dvoAllowSelection) || F->Options.Contains(dvtoNoCellSelect))
        return false;
    TDVTableInplaceParamStorage& stored = F->StoredInplace;
    // The open editor's place and selection are noted before the cell selection is set; MouseUp
    // drops the note when the left button is released.
    stored.Stored = F->InplaceEditor != nullptr;
    if (stored.Stored) {
        stored.StoreEditorSelection(*F->InplaceEditor->EditDVData());
        stored.Row = F->InplaceEditor->Row();
        stored.Col = F->InplaceEditor->Col();
    }
    SetCellSelection(Row, Col, 0, 0);
    // A keyboard selection exists at once with its single cell. A mouse press only marks the
    // start, and MouseMove sets the flag when the pointer reaches another cell.
    F->State.Set(dvtsSelExists, FromKeyboard);
    if (document->PartialSelectedItem() != this)
        document->Deselect(this, true);
    if (FromKeyboard)
        document->Invalidate();
    else
        document->SetMouseCapture(this, F->MyLeft, F->MyTop);
    MarkSelectedCells();
    F->MakingSelection = !FromKeyboard;
    return true;
}

namespace {

// Whether the point lies in the content of a cell (inside its padding).
bool InContent(const TDVTableItemInfo& Table, const TDVTableCellData& Cell, int X, int Y)
{
    // The padding belongs to the cell for GetCellAt but not here, so a press on it can start a
    // cell selection without being passed to the cell's content.
    const int h = Table.XLen(Table.CellHPadding()), v = Table.YLen(Table.CellVPadding());
    return Inside(X, Y, Cell.Left() + h, Cell.Top() + v, Cell.Width() - 2 * h, Cell.Height() - 2 * v);
}

// The index whose span [Starts[i], Starts[i] + Sizes[i]] holds P (the first such); -1 for none.
int SpanAt(int P, const TDVIntegerList& Starts, const TDVIntegerList& Sizes)
{
    // Both ends count, unlike in Inside: start 10 with size 20 takes 10 to 30. Stopping at the
    // shorter list keeps both indexes valid.
    for (int i = 0; i < Starts.Count() && i < Sizes.Count(); ++i)
        if (P >= Starts[i] && P <= Starts[i] + Sizes[i])
            return i;
    return -1;
}

} // namespace

bool TDVTableItemInfo::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo, TCustomDVData* DVData)
{
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    // While a rule of this table is being dragged the document draws the moving line, and the
    // table leaves the move alone.
    if (F->Rows.Empty() || !document || document->UsingThisXorDrawing(this))
        return false;
    F->MyClientTop = F->MyClientLeft = 0;
    if (F->BusyCount > 0)
        return true;
    int row, col;
    if (GetCellAt(X, Y, row, col)) {
        // A drag from the cell editor into another cell: the editor gives way to a cell selection
        // from its cell.
        if (F->DragFromEditor && F->InplaceEditor
            && (row != F->InplaceEditor->Row() || col != F->InplaceEditor->Col())) {
            // Cleared first so that the change from editor to cell selection happens once per
            // drag. The editor's place is read before it is closed, and the selection begun here
            // is extended to the current cell by the block below in the same move.
            F->DragFromEditor = false;
            const int startRow = F->InplaceEditor->Row(), startCol = F->InplaceEditor->Col();
            CloseInplaceEditor(true);
            StartSelecting(startRow, startCol, false);
        }
        if (F->MakingSelection) {
            // Offsets count from the start cell and may be negative: from row 2, column 3 to row
            // 0, column 4 they are -2 and 1. Back on the start cell both are 0 and the selection
            // ceases to exist.
            const int rowOffs = row - F->SelStartRow, colOffs = col - F->SelStartCol;
            if (rowOffs != F->SelRowOffs || colOffs != F->SelColOffs || !F->State.Contains(dvtsSelExists)) {
                F->SelRowOffs = rowOffs;
                F->SelColOffs = colOffs;
                F->State.Set(dvtsSelExists, rowOffs != 0 || colOffs != 0);
                MarkSelectedCells();
                document->Invalidate();
                // The editor's own cell shows wholly selected while the selection covers more.
                if (F->InplaceEditor)
                    F->InplaceEditor->SelectCompletely(F->State.Contains(dvtsSelExists));
            }
        }
        // While a drag stays in its start cell, the cell gets the moves and can select its own
        // text. Once several cells are selected, it gets none.
        if (!F->MakingSelection || !F->State.Contains(dvtsSelExists)) {
            TDVTableCellData* cell = Cells(row, col);
            if (InContent(*this, *cell, X, Y)) {
                cell->MouseMove(X, Y, DVShiftState(Shift, {}));
                return true;
            }
        }
    } else {
        int start, rule;
        // 0 stands for the table's outer edge, and a positive number n for the rule that ends
        // column n - 1. The start and rule positions matter only to MouseDown, which needs them
        // for a drag.
        const int v = GetVRuleAt(X, start, rule);
        const int h = GetHRuleAt(Y, start, rule);
        const bool selection = document->GetOptions().Contains(dvoAllowSelection);
        const bool editorRoot = IsInEditorRoot(document);
        if (F->Options.Contains(dvtoRowSelect) && v == 0 && selection) {
            document->SetCursor(crDVSelectRow);
            return true;
        }
        // Sizing needs an editor at the root, while selecting at the edges needs only a document
        // that allows selection.
        if (editorRoot && F->Options.Contains(dvtoColSizing) && v > 0) {
            document->SetCursor(crHSplit);
            return true;
        }
        if (F->Options.Contains(dvtoColSelect) && h == 0 && selection) {
            document->SetCursor(crDVSelectCol);
            return true;
        }
        if (editorRoot && F->Options.Contains(dvtoRowSizing) && h > 0) {
            document->SetCursor(crVSplit);
            return true;
        }
    }
    // Also reached inside a cell, when the pointer is over its padding or the drag already covers
    // several cells.
    document->SetCursor(crArrow);
    return true;
}

// Tries in order: the cell editor, a press in a cell, a drag of a rule, and a selection at an
// outer edge. It returns false on every path; what a press began is kept in the table's state and
// the mouse capture.
bool TDVTableItemInfo::MouseDown(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo, TCustomDVData* DVData)
{
    RegisterTableCursors();
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    if (F->Rows.Empty() || F->BusyCount > 0 || !document || document->State.Contains(dvstIgnoreNextMouseDown))
        return false;
    const bool left = Button == Qt::LeftButton;
    int row = -1, col = -1;
    const bool inCell = GetCellAt(X, Y, row, col);
    if ((left || Button == Qt::RightButton) && IsInEditor() && F->Options.Contains(dvtoEditing) && inCell) {
        // A right click inside the selection keeps it for a context menu.
        if (!left && (IsCellSelected(row, col) || IsInsideParentSelection()))
            return false;
        // As OpenCellEditorOnPress now returns false, presses go on to the ordinary cell handling
        // below.
        if (OpenCellEditorOnPress(ItemNo, row, col, Button, Shift, X, Y)) {
            // The table follows the drag, which may leave the cell for others.
            F->DragFromEditor = left;
            if (left)
                document->SetMouseCapture(this, F->MyLeft, F->MyTop);
            return false;
        }
    }
    F->MyClientTop = F->MyClientLeft = 0;
    if (inCell) {
        CloseInplaceEditor(true);
        FocusControl(document);
        TDVTableCellData* cell = Cells(row, col);
        if (left)
            AssignChosenCell(row, col);
        if (InContent(*this, *cell, X, Y))
            cell->MouseDown(Button, DVShiftState(Shift, Button), X, Y);
        TCustomDVData* root = document->GetAbsoluteRootData();
        // Tested after the cell has had the press, so that a drag and drop begun there does not
        // also start a cell selection.
        if (left && !(root ? root : document)->State.Contains(dvstStartingDragDrop) && StartSelecting(row, col, false))
            document->Invalidate();
        return false;
    }
    const bool editor = IsInEditor();
    const TDVTableOptions options = F->Options;
    if (!left
        || !(options.Contains(dvtoRowSizing) || options.Contains(dvtoColSizing) || options.Contains(dvtoColSelect)
            || options.Contains(dvtoRowSelect))) {
        FocusControl(document);
        return false;
    }
    // -1 means no rule. It must differ from 0, the outer edge, because a lookup that is skipped
    // leaves its value as it is.
    int v = -1, h = -1, rule = 0;
    if ((editor && options.Contains(dvtoColSizing)) || options.Contains(dvtoRowSelect)) {
        v = GetVRuleAt(X, F->DRMin, rule);
        // StartRuleDrag later subtracts the press position, leaving the distance from the pointer
        // to the rule. With a column start of 40, a rule at 140 and a press at 142, that is -2; a
        // release at 162 gives 162 - 40 - 2 = 120, the old 100 plus the 20 moved.
        F->DRDelta = rule;
        F->DRCoord = X;
    }
    // Decided before the horizontal lookup, which writes the same DRMin, DRDelta and DRCoord.
    // Where two rules cross, the vertical one is dragged. Shift makes ResizeCol leave the next
    // column's width alone, so the table's width changes.
    if (v > 0 && editor && options.Contains(dvtoColSizing)) {
        StartRuleDrag(v, X, true, Shift.testFlag(Qt::ShiftModifier));
        return false;
    }
    if ((editor && options.Contains(dvtoRowSizing)) || options.Contains(dvtoColSelect)) {
        h = GetHRuleAt(Y, F->DRMin, rule);
        F->DRDelta = rule;
        F->DRCoord = Y;
    }
    if (h > 0 && editor && options.Contains(dvtoRowSizing)) {
        StartRuleDrag(h, Y, false, Shift.testFlag(Qt::ShiftModifier));
        return false;
    }
    // Presses at the outer edges: the column (row) whose span holds the point; none between them.
    if (h == 0 && options.Contains(dvtoColSelect)) {
        if (const int c = SpanAt(X, F->Fmt.ColStarts, F->Fmt.ColWidths); c >= 0) {
            SelectCols(c, 1);
            document->SetMouseCapture(this, F->MyLeft, F->MyTop);
        }
    } else if (v == 0 && options.Contains(dvtoRowSelect)) {
        if (const int r = SpanAt(Y, F->Fmt.RowStarts, F->Fmt.RowHeights); r >= 0) {
            SelectRows(r, 1);
            document->SetMouseCapture(this, F->MyLeft, F->MyTop);
        }
    }
    return false;
}

bool TDVTableItemInfo::MouseUp(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo, TCustomDVData* DVData)
{
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    if (F->Rows.Empty() || F->BusyCount > 0 || !document)
        return false;
    F->MyClientTop = F->MyClientLeft = 0;
    // The release of a rule drag goes to EndRuleDrag, which gives up the capture itself, so none
    // of the selection handling below runs.
    if (Button == Qt::LeftButton && document->UsingThisXorDrawing(this)) {
        EndRuleDrag(X, Y);
        return false;
    }
    int row = -1, col = -1;
    const bool editing = F->InplaceEditor != nullptr;
    if (Button == Qt::LeftButton) {
        if (F->MakingSelection && !editing) {
            // The cell that got the press also gets the release, even if the pointer is now over
            // another cell.
            if (TDVTableCellData* start = Cells(F->SelStartRow, F->SelStartCol))
                start->MouseUp(Button, DVShiftState(Shift, {}), X, Y);
            // A selection of cells replaces the text selection of the cell it started in.
            if (TCustomDVData* chosen = document->GetChosenDVData(); chosen && chosen->State.Contains(dvstCompletelySelected))
                document->UnassignChosenDVData(chosen);
        } else if (!F->MakingSelection && !editing && GetCellAt(X, Y, row, col)
            && InContent(*this, *Cells(row, col), X, Y)) {
            Cells(row, col)->MouseUp(Button, DVShiftState(Shift, {}), X, Y);
        }
        // Runs for every left release that gets here, whichever branch was taken, since presses at
        // the edges and in the cell editor capture the mouse too.
        document->ReleaseMouseCapture(this);
        F->StoredInplace.Stored = false;
        F->MakingSelection = false;
        F->DragFromEditor = false;
        return false;
    }
    if (editing || !GetCellAt(X, Y, row, col))
        return false;
    TDVTableCellData* cell = Cells(row, col);
    if (!InContent(*this, *cell, X, Y))
        return false;
    cell->MouseUp(Button, DVShiftState(Shift, {}), X, Y);
    // A right click elsewhere than on a selection ends the selection (the caret goes after the table).
    if (Button != Qt::RightButton || !document->GetOptions().Contains(dvoRClickDeselects))
        return false;
    // Text selected within the clicked cell counts as a selection to keep, as selected cells do.
    const bool chosenWithSelection = row == F->ChosenCellRow && col == F->ChosenCellCol && ChosenCellHasSelection();
    if (IsCellSelected(row, col) || IsInsideParentSelection() || chosenWithSelection)
        return false;
    // A cell whose document has a chosen item of its own is left alone. Otherwise both ends of the
    // selection are set to the same place, offset 1 of the table's item, which makes it empty.
    if (!cell->GetDVData()->GetChosenItem()) {
        if (document->GetChosenItem())
            document->UnassignChosenDVData(document->GetChosenDVData());
        document->SetSelectionBounds(ItemNo, 1, ItemNo, 1);
    }
    return false;
}
