// The editing operations of a table: rows and columns inserted and deleted, cells merged, unmerged, split and cleared, the cell selection; inside an editor each operation is one undo group.
#include "platform/event_guard.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/tables/grid/table_rows.h"
#include "richtext/tables/edit/table_undo_group.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item.h"
#include "richtext/tables/table_item_impl.h"
#include "richtext/view/format/formatted_data.h"

#include <algorithm>

namespace {

// Runs Change as one undo group (the cell editor's content back in its cell first), then lets live
// spelling start again from the table and marks it changed. The cells it moves, frees or fills
// count the lists once, when it is over.
template <typename F> void Operation(TDVTableItemInfo& Table, F Change)
{
    // This happens before the group opens, so whatever the closing cell editor hands to the
    // document's undo lists stays outside the operation's own group.
    Table.CloseInplaceEditor(true);
    {
        // Destruction runs in reverse: the numbering batch ends first, while the table's modify
        // bracket is still open, and then the group closes. If Change throws, both are still
        // closed, but the spelling restart and Changed() below are skipped.
        TTableUndoGroup group(Table);
        const TDVNumberingBatch numbering;
        Change();
    }
    Table.RestartLiveSpelling();
    Table.Changed();
}

// The selected rectangle (or the edited cell); a beep without either.
bool SelectionOrBeep(const TDVTableItemInfo& Table, int& Top, int& Left, int& Cols, int& Rows)
{
    // Passing true lets the cell being edited stand for a one-cell selection. The four results are
    // to be used after a true return.
    if (Table.GetNormalizedSelectionBounds(true, Top, Left, Cols, Rows))
        return true;
    // A table that belongs to no document fails silently, since the beep is the document's.
    if (TCustomDVData* document = Table.Rows().MainDVData)
        document->Beep();
    return false;
}

// Opens the cell editor on the main cell at (Row, Col), each limited to the grid.
void ReopenEditor(TDVTableItemInfo& Table, int Row, int Col)
{
    // The row asked for may no longer exist: after the last of 5 rows is deleted, Row 4 becomes 3.
    Row = std::clamp(Row, 0, Table.RowCount() - 1);
    Col = std::clamp(Col, 0, Table.ColCount() - 1);
    int mainRow = Row, mainCol = Col;
    // A place covered by a merged cell has no cell of its own, so the editor goes to the main cell
    // that covers it.
    Table.Rows().GetMainCell(Row, Col, mainRow, mainCol);
    Table.CreateInplace(-1, mainRow, mainCol, false, true, false, false, false);
}

} // namespace

// Index may equal RowCount(), which appends after the last row. CopyIndex names the row the new
// ones are modelled on, counted before the insertion, and -1 means none. A negative Count throws,
// while 0 passes and selects nothing afterwards.
void TDVTableItemInfo::InsertRows(int Index, int Count, int CopyIndex, bool Select)
{
    // Checked before the cell editor closes: a bad call leaves the table and its editor as they were.
    // Rows can be made only of the columns there are: a grid without columns gets none.
    if (Index < 0 || Index > RowCount() || CopyIndex < -1 || CopyIndex >= RowCount() || Count < 0
        || (Count > 0 && ColCount() == 0))
        throw EDocViewError("Invalid row or column index");
    Operation(*this, [&] { F->Rows.DoInsertRows(Index, Count, false, CopyIndex); });
    if (Select && Count > 0)
        SelectRows(Index, Count);
}

// It follows the same index rules as InsertRows, but a grid without columns is accepted here,
// because this is how it gets its first ones.
void TDVTableItemInfo::InsertCols(int Index, int Count, int CopyIndex, bool Select)
{
    if (Index < 0 || Index > ColCount() || CopyIndex < -1 || CopyIndex >= ColCount() || Count < 0)
        throw EDocViewError("Invalid row or column index");
    Operation(*this, [&] { F->Rows.DoInsertCols(Index, Count, false, CopyIndex); });
    if (Select && Count > 0)
        SelectCols(Index, Count);
}

void TDVTableItemInfo::InsertRowsAbove(int Count)
{
    int top, left, cols, rows;
    if (!SelectionOrBeep(*this, top, left, cols, rows))
        return;
    // The top selected row serves as both place and model. Its index is read before the insertion,
    // so it still means the old row although that row then moves down.
    InsertRows(top, Count, top, true);
}

void TDVTableItemInfo::InsertRowsBelow(int Count)
{
    int top, left, cols, rows;
    if (!SelectionOrBeep(*this, top, left, cols, rows))
        return;
    // With top 2 and 3 rows selected, the new rows go in at 5 and are modelled on row 4, the last
    // selected one.
    InsertRows(top + rows, Count, top + rows - 1, true);
}

void TDVTableItemInfo::InsertColsLeft(int Count)
{
    int top, left, cols, rows;
    if (!SelectionOrBeep(*this, top, left, cols, rows))
        return;
    InsertCols(left, Count, left, true);
}

void TDVTableItemInfo::InsertColsRight(int Count)
{
    int top, left, cols, rows;
    if (!SelectionOrBeep(*this, top, left, cols, rows))
        return;
    // With left 1 and 2 columns selected, the insertion is at 3 and the model is column 2.
    InsertCols(left + cols, Count, left + cols - 1, true);
}

void TDVTableItemInfo::DeleteRows(int Index, int Count, bool DecreaseHeight)
{
    if (F->Rows.Empty())
        return;
    if (Index < 0 || Index >= RowCount() || Count <= 0 || (Index == 0 && Count > RowCount()))
        throw EDocViewError("Invalid row or column index");
    // The edited position is read before Deselect, which closes the cell editor and would lose it;
    // -1 stays when no cell is edited.
    int row = -1, col = -1;
    GetEditedCell(row, col);
    // An edited row below the deleted block moves up with its content: with Index 2 and Count 3,
    // row 7 is at least 5 and becomes 4. A smaller number stays as it is and is limited to the
    // grid on reopening.
    if (row >= Index + Count)
        row -= Count;
    Deselect();
    Operation(*this, [&] { F->Rows.DoDeleteRows(Index, Count, DecreaseHeight); });
    // The editor comes back in the cell it was in, or in the first cell after the deleted rows.
    if (RowCount() > 0 && F->Options.Contains(dvtoEditing))
        ReopenEditor(*this, row < 0 ? Index : row, row < 0 ? 0 : col);
}

void TDVTableItemInfo::DeleteCols(int Index, int Count, bool DecreaseWidth)
{
    if (F->Rows.Empty())
        return;
    if (Index < 0 || Index >= ColCount() || Count <= 0 || (Index == 0 && Count > ColCount()))
        throw EDocViewError("Invalid row or column index");
    // As in DeleteRows, the position is taken while the editor is still open, and a column right
    // of the deleted block is shifted left by Count.
    int row = -1, col = -1;
    GetEditedCell(row, col);
    if (col >= Index + Count)
        col -= Count;
    Deselect();
    Operation(*this, [&] { F->Rows.DoDeleteCols(Index, Count, DecreaseWidth); });
    if (RowCount() > 0 && ColCount() > 0 && IsInEditor() && F->Options.Contains(dvtoEditing))
        ReopenEditor(*this, row < 0 ? 0 : row, col < 0 ? Index : col);
}

void TDVTableItemInfo::DeleteSelectedRows()
{
    int top, left, cols, rows;
    if (!SelectionOrBeep(*this, top, left, cols, rows))
        return;
    DeleteRows(top, rows, true);
}

void TDVTableItemInfo::DeleteSelectedCols()
{
    int top, left, cols, rows;
    if (!SelectionOrBeep(*this, top, left, cols, rows))
        return;
    DeleteCols(left, cols, true);
}

void TDVTableItemInfo::DeleteEmptyRows()
{
    // Going upwards from the last row keeps the indexes still to be checked valid after a
    // deletion. A row is empty when none of its places holds a cell of its own, as when merged
    // cells from above cover it. Each deletion is a DeleteRows call, so it makes its own undo
    // group.
    for (int r = RowCount() - 1; r >= 0; --r) {
        bool empty = true;
        for (int c = 0; c < ColCount() && empty; ++c)
            empty = Cells(r, c) == nullptr;
        if (empty)
            DeleteRows(r, 1, false);
    }
}

void TDVTableItemInfo::DeleteEmptyCols()
{
    // Without rows the inner loop below would find no cell at all and take each column for an
    // empty one.
    if (F->Rows.Empty())
        return;
    for (int c = ColCount() - 1; c >= 0; --c) {
        bool empty = true;
        for (int r = 0; r < RowCount() && empty; ++r)
            empty = Cells(r, c) == nullptr;
        if (empty)
            DeleteCols(c, 1, false);
    }
}

// The column span comes before the row span, here and in the grid's method. No bounds are checked
// at this level; the numbers go on as they are.
void TDVTableItemInfo::MergeCells(
    int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC, bool ChangeBestWidth)
{
    Operation(*this, [&] { F->Rows.MergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC, ChangeBestWidth); });
}

bool TDVTableItemInfo::CanMergeSelectedCells(bool AllowMergeRC) const
{
    int top, left, cols, rows;
    // Both the selection flag and the false argument matter: a cell that is merely being edited is
    // no selection to merge.
    return F->State.Contains(dvtsSelExists) && GetNormalizedSelectionBounds(false, top, left, cols, rows)
        && CanMergeCells(top, left, cols, rows, AllowMergeRC);
}

void TDVTableItemInfo::MergeSelectedCells(bool AllowMergeRC)
{
    int top, left, cols, rows;
    if (F->State.Contains(dvtsSelExists) && GetNormalizedSelectionBounds(false, top, left, cols, rows))
        MergeCells(top, left, cols, rows, AllowMergeRC, true);
}

void TDVTableItemInfo::UnmergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool UnmergeRows, bool UnmergeCols)
{
    // The check comes before SaveInplace, so a bad rectangle throws with the cell editor
    // untouched.
    if (TopRow < 0 || LeftCol < 0 || RowSpan < 1 || ColSpan < 1 || TopRow + RowSpan > RowCount()
        || LeftCol + ColSpan > ColCount())
        throw EDocViewError("Invalid row or column index");
    // The cell editor closes for the change and comes back in its cell with its selection.
    SaveInplace();
    {
        // Declared before the group so that it runs after the group has closed: the cell editor
        // comes back when the undo steps are complete, and also when the unmerging throws.
        const auto restore = OnScopeExit([this] { RestoreInplace(); });
        TTableUndoGroup group(*this);
        // UnmergeRect takes rows before columns for the spans but the column flag before the row
        // flag, the reverse of this method's order in both pairs.
        F->Rows.UnmergeRect(TopRow, LeftCol, RowSpan, ColSpan, UnmergeCols, UnmergeRows);
    }
    RestartLiveSpelling();
    Changed();
}

void TDVTableItemInfo::UnmergeSelectedCells(bool UnmergeRows, bool UnmergeCols)
{
    int top, left, cols, rows;
    if (GetNormalizedSelectionBounds(true, top, left, cols, rows))
        UnmergeCells(top, left, cols, rows, UnmergeRows, UnmergeCols);
}

// Inside this method ColCount is the parameter, the number of parts to split into, and hides the
// method of that name.
void TDVTableItemInfo::SplitSelectedCellsVertically(int ColCount)
{
    int top, left, cols, rows;
    if (!GetNormalizedSelectionBounds(true, top, left, cols, rows))
        return;
    int added = 0;
    Operation(*this, [&] { added = F->Rows.SplitCellsVertically(top, left, ColCount, rows, cols); });
    // The selection is widened by the columns the grid gained. Select takes offsets rather than
    // counts: 2 selected columns and 1 added give offset 2, which covers three columns.
    Select(top, left, rows - 1, cols + added - 1);
}

void TDVTableItemInfo::SplitSelectedCellsHorizontally(int RowCount)
{
    int top, left, cols, rows;
    if (!GetNormalizedSelectionBounds(true, top, left, cols, rows))
        return;
    int added = 0;
    Operation(*this, [&] { added = F->Rows.SplitCellsHorizontally(top, left, RowCount, rows, cols); });
    // The same widening downwards: 1 selected row and 2 added give a row offset of 2.
    Select(top, left, rows + added - 1, cols - 1);
}

// The lists are read in pairs, RowList[i] with ColList[i]. All pairs are checked before the
// operation starts, so one bad pair leaves the whole table unchanged.
void TDVTableItemInfo::ClearCells(const std::vector<int>& RowList, const std::vector<int>& ColList)
{
    if (RowList.size() != ColList.size())
        throw EDocViewError("Invalid row or column index");
    for (size_t i = 0; i < RowList.size(); ++i)
        if (RowList[i] < 0 || RowList[i] >= RowCount() || ColList[i] < 0 || ColList[i] >= ColCount())
            throw EDocViewError("Invalid row or column index");
    Operation(*this, [&] { F->Rows.DoClearCells(RowList, ColList); });
}

bool TDVTableItemInfo::CanDeletePartiallySelected() const
{
    int top, left, cols, rows;
    if (!F->Options.Contains(dvtoEditing))
        return false;
    // With no cell selection, or outside an editor, there is nothing here to forbid the deletion.
    if (!GetNormalizedSelectionBounds(false, top, left, cols, rows) || !IsInEditor())
        return true;
    bool deletable = true;
    F->Rows.ForEachCell([&](int Row, int Col, TDVTableCellData& Cell) {
        // ForEachCell goes on to the end, so the flag is tested first to spare the remaining cells
        // the check once one has refused.
        if (deletable && IsCellSelected(Row, Col) && !Cell.CellContentDeletable())
            deletable = false;
    });
    return deletable;
}

void TDVTableItemInfo::DeletePartiallySelected()
{
    int top, left, cols, rows;
    if (!GetNormalizedSelectionBounds(false, top, left, cols, rows) || !CanChangeInEditor())
        return;
    // The cells are collected before anything changes, and those whose editing is refused are left
    // out. If none remains, the method returns before the modify bracket opens and records
    // nothing.
    std::vector<int> rowList, colList;
    F->Rows.ForEachCell([&](int Row, int Col, TDVTableCellData&) {
        if (IsCellSelected(Row, Col) && QueryCellEditing(Row, Col, true)) {
            rowList.push_back(Row);
            colList.push_back(Col);
        }
    });
    if (rowList.empty())
        return;
    const int modifyData = BeginTableModify();
    // Declared before the group, so it runs last: the numbering batch ends, Changed() is called,
    // the group closes, and then the table modification ends, spelling restarts and the editor
    // reports the change.
    const auto done = OnScopeExit([&] {
        EndTableModify(modifyData);
        RestartLiveSpelling();
        DoEditorChange(true);
    });
    TTableUndoGroup group(*this);
    {
        const TDVNumberingBatch numbering;
        F->Rows.DoClearCells(rowList, colList);
    }
    Changed();
}

// Called when the rows already hold their new content: it changes no cell, but records a step for
// what was filled and reports the change.
void TDVTableItemInfo::DoAfterFillingRows(int Row, int Count)
{
    if (Count <= 0 || Row < 0 || Row >= RowCount())
        return;
    // The range is cut at the end of the grid: Row 3 and Count 10 in a table of 5 rows leave 2
    // rows, 3 and 4.
    Count = std::min(Count, RowCount() - Row);
    std::vector<int> rowList, colList;
    for (int r = Row; r < Row + Count; ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (Cells(r, c)) {
                rowList.push_back(r);
                colList.push_back(c);
            }
    if (rowList.empty() || GetUndoItemNo() < 0)
        return;
    // The step clears the cells when undone; its redo keeps what they held.
    auto step = std::make_unique<TDVTableClearCellsStep>();
    step->RowList = rowList;
    step->ColList = colList;
    step->Forward = true;
    {
        TTableUndoGroup group(*this);
        if (IDVTableEditing* link = DVTableEditing())
            link->AddStep(*F->Rows.MainDVData, GetMyItemNo(), std::move(step));
    }
    DoEditorChange(true);
}

// RowOffs and ColOffs are distances from the start cell, so 0 and 0 select that one cell.
void TDVTableItemInfo::Select(int StartRow, int StartCol, int RowOffs, int ColOffs)
{
    if (!F->State.Contains(dvtsInserted))
        return;
    // The editor closes before the document's permission is tested, so a call refused by the
    // options still ends cell editing.
    CloseInplaceEditor(true);
    auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData);
    if (!document || !document->GetOptions().Contains(dvoAllowSelection))
        return;
    // The table holds the document's selection now: any other ends.
    if (document->PartialSelectedItem() != this)
        document->Deselect(this, true);
    // Bounds and flag are set before MarkSelectedCells, the same order as in Deselect, so that the
    // marks are made from the finished state.
    SetCellSelection(StartRow, StartCol, RowOffs, ColOffs);
    F->State.Include(dvtsSelExists);
    MarkSelectedCells();
    document->Invalidate();
    document->DoSelect();
}

void TDVTableItemInfo::SelectRows(int StartRow, int Count)
{
    // A count becomes an offset: StartRow 2 and Count 3 give offset 2, rows 2 to 4 over the full
    // width.
    Select(StartRow, 0, Count - 1, ColCount() - 1);
}

void TDVTableItemInfo::SelectCols(int StartCol, int Count)
{
    Select(0, StartCol, RowCount() - 1, Count - 1);
}

void TDVTableItemInfo::Deselect()
{
    CloseInplaceEditor(true);
    // Read before the flag is cleared below, because the repaint depends on what was there before.
    // The document's DoSelect is called in either case.
    const bool shown = F->State.Contains(dvtsSelExists);
    SetCellSelection(-1, -1, 0, 0);
    F->State.Exclude(dvtsSelExists);
    F->MakingSelection = false;
    MarkSelectedCells();
    UnchooseCell();
    if (auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData)) {
        // Only a selection that was shown leaves something to repaint.
        if (shown)
            document->Invalidate();
        document->DoSelect();
    }
}

void TDVTableItemInfo::DeselectPartial()
{
    Deselect();
}

bool TDVTableItemInfo::PartiallySelected() const
{
    return F->State.Contains(dvtsSelExists);
}
