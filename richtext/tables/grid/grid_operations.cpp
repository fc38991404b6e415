// The grid operations of a table (insert and delete rows and columns, split, unmerge, clear) with the steps that reverse them.
#include "platform/event_guard.h"
#include "richtext/model/storage/document_tail.h"
#include "richtext/tables/grid/table_rows.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/table_item.h"

#include <algorithm>

// Adds complete rows, each with a position for the table's present columns. The growth check gets
// the resulting row count, summed as long long so that a huge Count cannot overflow int before it
// is checked, and it runs before the first row is inserted.
void TDVTableRows::InsertFullRows(int Index, int Count)
{
    const int cols = ColCount();
    CheckGrowth((long long)this->Count() + Count, cols);
    for (int i = 0; i < Count; ++i)
        Insert(Index + i, cols);
}

void TDVTableRows::DeleteFullRows(int Index, int Count)
{
    // Index stays the same on each pass, because the rows below move up by one after a deletion.
    for (int i = 0; i < Count; ++i)
        Delete(Index);
}

// Widens one cell over its right-hand neighbours in the same row. Positions covered by a spanning
// cell hold a null pointer throughout this grid, so the neighbours are destroyed here and not
// hidden; whatever they held is gone.
void TDVTableRows::SpreadOverEmptyCells(int Row, int Col, int Span)
{
    TDVTableCellData* cell = Cell(Row, Col);
    cell->SetSpans(cell->RowSpan(), Span);
    for (int c = Col + 1; c < Col + Span; ++c)
        Items(Row)->PutCell(c, nullptr);
}

// Reverses SpreadOverEmptyCells by shrinking the cell to one column and filling the covered
// positions with newly made cells. Nothing of the former neighbours is restored, which is why the
// spreading is meant for cells that are still empty.
void TDVTableRows::UndoSpreadOverEmptyCells(int Row, int Col, int Span)
{
    TDVTableCellData* cell = Cell(Row, Col);
    cell->SetSpans(cell->RowSpan(), 1);
    TDVTableRow* row = Items(Row);
    for (int c = Col + 1; c < Col + Span; ++c)
        row->PutCell(c, std::make_unique<TDVTableCellData>(row));
}

// Changes the span number alone. Making covered positions null, or inserting entries for them, is
// up to the caller, and until that is done the grid and the span disagree. A negative ItemNo means
// that no step is recorded.
void TDVTableRows::SetSpan(int ItemNo, int Row, int Col, bool IsColSpan, int Value)
{
    TDVTableCellData* cell = Cell(Row, Col);
    const int old = IsColSpan ? cell->ColSpan() : cell->RowSpan();
    // An unchanged span returns before the recording, so it leaves no step that would undo
    // nothing.
    if (old == Value)
        return;
    if (ItemNo >= 0) {
        auto step = std::make_unique<TDVTableSpanStep>();
        step->Row = Row;
        step->Col = Col;
        step->IsColSpan = IsColSpan;
        step->OldSpan = old;
        Record(ItemNo, std::move(step));
    }
    if (IsColSpan)
        cell->SetSpans(cell->RowSpan(), Value);
    else
        cell->SetSpans(Value, cell->ColSpan());
}

// Gives a cell one empty text line in the given styles. The step remembers the styles of the first
// item and not the content, so undo can bring back an empty cell but not a filled one.
void TDVTableRows::ChangeEmptyCellStyles(int ItemNo, int Row, int Col, int ParaNo, int StyleNo)
{
    TDVTableCellData* cell = Cell(Row, Col);
    if (ItemNo >= 0) {
        auto step = std::make_unique<TDVTableEmptyCellStylesStep>();
        step->Row = Row;
        step->Col = Col;
        // A cell without items has no styles to remember; the step then keeps its default values.
        if (cell->ItemCount() > 0) {
            step->OldStyleNo = cell->GetItem(0)->StyleNo;
            step->OldParaNo = cell->GetItem(0)->ParaNo;
        }
        Record(ItemNo, std::move(step));
    }
    cell->Clear();
    cell->AddNLATag(QByteArray(), StyleNo, ParaNo, 0);
}

// Empties the positions but leaves them in their rows, so column indexes do not move.
// DeleteEntries is the counterpart that removes the positions themselves.
void TDVTableRows::FreeCells(int Row, int Col, int RowCount, int ColCount)
{
    for (int r = Row; r < Row + RowCount; ++r)
        for (int c = Col; c < Col + ColCount; ++c)
            Items(r)->PutCell(c, nullptr);
}

// Fills existing positions with new cells that belong to their row. The positions must already
// exist, since nothing is inserted here.
void TDVTableRows::CreateCells(int Row, int Col, int RowCount, int ColCount)
{
    for (int r = Row; r < Row + RowCount; ++r) {
        TDVTableRow* row = Items(r);
        for (int c = Col; c < Col + ColCount; ++c)
            row->PutCell(c, std::make_unique<TDVTableCellData>(row));
    }
}

// Inserts positions without cells, for columns that a wider or taller cell covers. Repeating the
// insertion at Col pushes the earlier ones right, which makes no difference as they are alike.
void TDVTableRows::InsertEmptyEntries(int Row, int Col, int RowCount, int ColCount)
{
    for (int r = Row; r < Row + RowCount; ++r)
        for (int i = 0; i < ColCount; ++i)
            Items(r)->InsertEmpty(Col);
}

void TDVTableRows::DeleteEntries(int Row, int Col, int RowCount, int ColCount)
{
    // Col stays fixed because the rest of the row moves left after each deletion.
    for (int r = Row; r < Row + RowCount; ++r)
        for (int i = 0; i < ColCount; ++i)
            Items(r)->Delete(Col);
}

// Cuts a cell that spans several rows into an upper part, which keeps the content, and a new lower
// part starting at SplitRow. SplitRow must lie below Row and inside the span, or one part would
// get no rows.
void TDVTableRows::SplitCellAtRow(int Row, int Col, int SplitRow, bool DivideHeight)
{
    TDVTableCellData* old = Cell(Row, Col);
    const int oldSpan = old->RowSpan();
    const int oldBest = old->BestHeight();
    // The rows left to the lower part. A cell at row 2 spanning 5 rows and split at row 4 gives 2
    // + 5 - 4 = 3 rows below and 5 - 3 = 2 above; a best height of 100 becomes 60 below and, when
    // divided, 40 above.
    const int span = Row + oldSpan - SplitRow;
    TDVTableRow* row = Items(SplitRow);
    auto lower = std::make_unique<TDVTableCellData>(row);
    lower->AssignAttributesFrom(*old, true, 1, 1);
    lower->SetSpans(span, old->ColSpan());
    lower->SetBestHeight(int((long long)span * oldBest / oldSpan));
    row->PutCell(Col, std::move(lower));
    if (DivideHeight)
        old->SetBestHeight(int((long long)(oldSpan - span) * oldBest / oldSpan));
    // The old cell shrinks last, because the lower part took its column span and attributes from
    // it while it was still whole.
    old->SetSpans(oldSpan - span, old->ColSpan());
}

// The former height is passed in because the integer shares of the split need not add up to it
// again. The lower cell's span must be read before PutCell replaces that cell with null.
void TDVTableRows::UndoSplitCellAtRow(int Row, int Col, int OldBestHeight, int SplitRow)
{
    TDVTableCellData* old = Cell(Row, Col);
    const TDVTableCellData* lower = Cell(SplitRow, Col);
    old->SetBestHeight(OldBestHeight);
    old->SetSpans(old->RowSpan() + lower->RowSpan(), old->ColSpan());
    Items(SplitRow)->PutCell(Col, nullptr);
}

// The column counterpart of SplitCellAtRow: the left part keeps the content and the right part
// starts at SplitCol, which must lie inside the span.
void TDVTableRows::SplitCellAtCol(int Row, int Col, int SplitCol, bool DivideWidth)
{
    TDVTableCellData* old = Cell(Row, Col);
    const int oldSpan = old->ColSpan();
    const int oldBest = old->BestWidth();
    const int span = Col + oldSpan - SplitCol;
    TDVTableRow* row = Items(Row);
    auto right = std::make_unique<TDVTableCellData>(row);
    right->AssignAttributesFrom(*old, true, 1, 1);
    right->SetSpans(old->RowSpan(), span);
    // Widths may be negative, which the RTF export writes as a percentage, and the division
    // truncates toward zero. For -50 over 3 columns with 2 going to the right, the parts get -33
    // and -16, so undo needs the stored width.
    right->SetBestWidth(int((long long)span * oldBest / oldSpan));
    row->PutCell(SplitCol, std::move(right));
    if (DivideWidth)
        old->SetBestWidth(int((long long)(oldSpan - span) * oldBest / oldSpan));
    old->SetSpans(old->RowSpan(), oldSpan - span);
}

// Joins the two parts by adding their spans, then empties the position where the right part stood.
// That order matters, since the right cell no longer exists afterwards.
void TDVTableRows::UndoSplitCellAtCol(int Row, int Col, int OldBestWidth, int SplitCol)
{
    TDVTableCellData* old = Cell(Row, Col);
    const TDVTableCellData* right = Cell(Row, SplitCol);
    old->SetBestWidth(OldBestWidth);
    old->SetSpans(old->RowSpan(), old->ColSpan() + right->ColSpan());
    Items(Row)->PutCell(SplitCol, nullptr);
}

// Tells the cells of a rectangle that they are about to be kept by an undo step. It has to run
// while they still stand in the grid, as it finds them by position; covered positions are passed
// over.
void TDVTableRows::CellsToUndoList(int Row, int Col, int RowCount, int ColCount, TDVUndoInfo* Container)
{
    for (int r = Row; r < Row + RowCount; ++r)
        for (int c = Col; c < Col + ColCount; ++c)
            if (TDVTableCellData* cell = Cell(r, c))
                cell->MovingToUndoList(Container);
}

void TDVTableRows::CellsFromUndoList(int Row, int Col, int RowCount, int ColCount)
{
    for (int r = Row; r < Row + RowCount; ++r)
        for (int c = Col; c < Col + ColCount; ++c)
            if (TDVTableCellData* cell = Cell(r, c)) {
                // The cell is tied to the row it now stands in before it is told of its return, so
                // that whatever it does then starts from the right owner.
                cell->SetRow(Items(r));
                cell->MovingFromUndoList();
            }
}

// Takes whole rows out of the table. With a step they move into its RowList from top to bottom;
// without one each row is destroyed at the end of its pass. Record must be null or a
// TDVTableDeleteRowsStep, as the static_cast does not check it.
void TDVTableRows::RemoveRows(int, int Index, TDVTableStep* Record, TDVUndoInfo* Container, int Count)
{
    auto* step = static_cast<TDVTableDeleteRowsStep*>(Record);
    if (step)
        CellsToUndoList(Index, 0, Count, ColCount(), Container);
    for (int i = 0; i < Count; ++i) {
        std::unique_ptr<TDVTableRow> row = DeleteAsPointer(Index);
        if (step) {
            // The kept row now outlives its place in the table, so its link to the table's rows is
            // cut.
            row->SetRows(nullptr);
            step->RowList.push_back(std::move(row));
        }
    }
}

// Puts the rows back in the order RemoveRows stored them, the first at Index and the others below
// it. The cells are notified after the last insertion, because CellsFromUndoList looks them up
// through the grid.
void TDVTableRows::UndoDeleteRows(int Index, std::vector<std::unique_ptr<TDVTableRow>>& RowList)
{
    const int count = int(RowList.size());
    for (int i = 0; i < count; ++i)
        InsertRowObject(Index + i, std::move(RowList[size_t(i)]));
    RowList.clear();
    CellsFromUndoList(Index, 0, count, ColCount());
}

// Takes Count columns out of each row. Record must be null or a TDVTableDeleteColsStep. With a
// step, covered positions are stored too, as null entries, so that CellList holds exactly Count
// entries per row and can be divided up again by UndoDeleteCols.
void TDVTableRows::RemoveCols(int, int Index, TDVTableStep* Record, TDVUndoInfo* Container, int Count)
{
    auto* step = static_cast<TDVTableDeleteColsStep*>(Record);
    if (step)
        CellsToUndoList(0, Index, this->Count(), Count, Container);
    // Going from right to left keeps the indexes of the columns still to be taken. It also fixes
    // the stored order: for columns 1 and 2, each row stores column 2 first and then column 1.
    for (int r = 0; r < this->Count(); ++r)
        for (int c = Index + Count - 1; c >= Index; --c) {
            std::unique_ptr<TDVTableCellData> cell = Items(r)->TakeCell(c);
            if (step)
                step->CellList.push_back(std::move(cell));
        }
}

// Rebuilds the columns from the flat list of RemoveCols, whose length divided by the row count
// gives the columns per row: 6 entries in 3 rows are 2 each.
void TDVTableRows::UndoDeleteCols(int Index, std::vector<std::unique_ptr<TDVTableCellData>>& CellList)
{
    // Without rows there is nothing to insert into, and the division below would be by zero.
    if (Count() == 0)
        return;
    const int perRow = int(CellList.size()) / Count();
    // Each entry goes in at Index and pushes the one before it to the right. As RemoveCols stored
    // a row's rightmost cell first, the columns end in their former order.
    for (int r = 0; r < Count(); ++r)
        for (int k = 0; k < perRow; ++k)
            Items(r)->InsertCell(Index, std::move(CellList[size_t(r * perRow + k)]));
    CellList.clear();
    CellsFromUndoList(0, Index, Count(), perRow);
}

// Empties the listed cells in one of two ways. Without OldCells each cell is cleared in place.
// With OldCells it is replaced by an empty copy, and the original moves to the list with its
// content untouched. The two position lists are read in pairs, up to the end of the shorter.
void TDVTableRows::ClearCells(std::vector<std::unique_ptr<TDVTableCellData>>* OldCells,
    const std::vector<int>& RowList, TDVUndoInfo* Container, const std::vector<int>& ColList)
{
    for (size_t i = 0; i < RowList.size() && i < ColList.size(); ++i) {
        const int r = RowList[i], c = ColList[i];
        TDVTableCellData* cell = Cell(r, c);
        if (!cell) {
            // A covered position keeps its place in the list, which pairs kept cells with positions.
            if (OldCells)
                OldCells->push_back(nullptr);
            continue;
        }
        TCustomDVData& content = *cell->GetDVData();
        // The styles are read before anything is cleared, since the items that carry them
        // disappear with the content. The empty line then continues in the cell's first text style
        // and paragraph.
        const int styleNo = GetFirstTextStyle(content);
        const int paraNo = GetFirstParaNo(content);
        if (!OldCells) {
            cell->Clear();
            cell->AddNLATag(QByteArray(), styleNo, paraNo, 0);
            continue;
        }
        TDVTableRow* row = Items(r);
        // The replacement must take up the same place as the original, hence the copied box and
        // spans; with other spans the null positions around it would no longer match.
        auto fresh = std::make_unique<TDVTableCellData>(row);
        fresh->AssignAttributesFrom(*cell, true, 1, 1);
        fresh->CopyCellBox(*cell);
        fresh->SetSpans(cell->RowSpan(), cell->ColSpan());
        fresh->Clear();
        fresh->AddNLATag(QByteArray(), styleNo, paraNo, 0);
        // The selection is dropped before the cell leaves the table, so a cell that comes back
        // through undo does not return as selected.
        cell->Deselect(nullptr, false);
        cell->State.Exclude(dvstCompletelySelected);
        std::unique_ptr<TDVTableCellData> old = row->PutCell(c, std::move(fresh));
        old->MovingToUndoList(Container);
        OldCells->push_back(std::move(old));
    }
}

namespace {

// Whether clearing leaves the cell's content as it is: one empty text line with no tag and no
// checkpoint, marked Unicode as its style is.
bool ClearedAlready(const TCustomDVData& Content)
{
    // A document with no items also counts as changed by clearing, because clearing gives it one
    // empty line.
    if (Content.ItemCount() != 1)
        return false;
    const TCustomDVItemInfo* item = Content.GetItem(0);
    const bool unicode = DVIsUnicodeStyle(Content.GetDVStyle(), Content.GetActualStyle(*item));
    // The options must match exactly: an item with a further option set is not what AddNLATag
    // would leave, so it counts as a change.
    return item->StyleNo >= 0 && !item->Checkpoint && item->Tag == TDVTag() && Content.GetItemTextR(0).isEmpty()
        && item->ItemOptions == (unicode ? TDVItemOptions{dvioUnicode} : TDVItemOptions());
}

} // namespace

// Clears cells and records the clearing when undo is on. ClearCells fills the step's OldCells, so
// the step has to be recorded first and reached through a plain pointer afterwards.
void TDVTableRows::DoClearCells(const std::vector<int>& RowList, const std::vector<int>& ColList)
{
    // Cells that clearing leaves as they are need no step: clearing only those changes nothing.
    bool changes = false;
    for (size_t i = 0; i < RowList.size() && i < ColList.size() && !changes; ++i)
        if (TDVTableCellData* cell = Cell(RowList[i], ColList[i]))
            changes = !ClearedAlready(*cell->GetDVData());
    if (!changes)
        return;
    TDVTableClearCellsStep* step = nullptr;
    TDVUndoInfo* container = nullptr;
    if (const int itemNo = UndoItemNo(); itemNo >= 0) {
        auto record = std::make_unique<TDVTableClearCellsStep>();
        record->RowList = RowList;
        record->ColList = ColList;
        step = record.get();
        container = Record(itemNo, std::move(record));
        // Ownership of the step has passed to Record. When that returns no container the pointer
        // is given up, and ClearCells then empties the cells in place without keeping the old
        // ones.
        if (!container)
            step = nullptr;
    }
    ClearCells(step ? &step->OldCells : nullptr, RowList, container, ColList);
}

void TDVTableRows::UndoClearCells(std::vector<std::unique_ptr<TDVTableCellData>>& OldCells,
    const std::vector<int>& RowList, const std::vector<int>& ColList)
{
    // Last first: a position listed twice was cleared twice, and gets the cell of its first clearing
    // back last.
    for (size_t i = std::min({OldCells.size(), RowList.size(), ColList.size()}); i-- > 0;) {
        // The plain pointer is taken first because the list entry is null once it has been moved
        // into the row, and the cell is still needed for its notification.
        TDVTableCellData* old = OldCells[i].get();
        if (!old)
            continue;
        Items(RowList[i])->PutCell(ColList[i], std::move(OldCells[i]));
        old->MovingFromUndoList();
    }
    OldCells.clear();
}

// Reverses a merge. The merged cells go back to their positions, and each takes its items back
// from the end of the main cell. The main cell gets its old width at the start and its old spans
// once the positions are filled again.
void TDVTableRows::UndoMergeCells(int Row, int Col, int OldBestWidth,
    std::vector<std::unique_ptr<TDVTableCellData>>& MergeItems, const std::vector<int>& MergeRows,
    const std::vector<int>& MergeCols, const std::vector<int>& MergeCounts, int OldRowSpan, int OldColSpan)
{
    TDVTableCellData* main = Cell(Row, Col);
    main->SetBestWidth(OldBestWidth);
    // Last to first, because each cell's items are taken from the tail. If the main cell holds 7
    // items and the counts are 2 and 3, the second cell takes those from index 4 on, then the
    // first takes those from index 2, and 2 remain.
    for (size_t k = MergeItems.size(); k-- > 0;) {
        TDVTableCellData* cell = MergeItems[k].get();
        TDVTableRow* row = Items(MergeRows[k]);
        row->PutCell(MergeCols[k], std::move(MergeItems[k]));
        cell->MovingFromUndoList();
        // A cell without a recorded count takes nothing, and the limit keeps the start index
        // passed to DVDrainTail from going below zero.
        const int moved = k < MergeCounts.size() ? std::min(MergeCounts[k], main->ItemCount()) : 0;
        if (moved > 0)
            DVDrainTail(*cell, *main, main->ItemCount() - moved);
    }
    main->SetSpans(OldRowSpan, OldColSpan);
    MergeItems.clear();
}

// Checks and records, then leaves the work to DoUnmergeCell. A covered position, or a cell with no
// span in a requested direction, returns early and records no step. The old sizes are stored
// because the divided ones cannot always be multiplied back.
void TDVTableRows::UnmergeCell(int Row, int Col, bool UnmergeCols, bool UnmergeRows)
{
    TDVTableCellData* cell = Cell(Row, Col);
    if (!cell || !((UnmergeCols && cell->ColSpan() > 1) || (UnmergeRows && cell->RowSpan() > 1)))
        return;
    if (const int itemNo = UndoItemNo(); itemNo >= 0) {
        auto step = std::make_unique<TDVTableUnmergeStep>();
        step->Row = Row;
        step->Col = Col;
        step->OldColSpan = cell->ColSpan();
        step->OldRowSpan = cell->RowSpan();
        step->UnmergeCols = UnmergeCols;
        step->UnmergeRows = UnmergeRows;
        step->OldBestWidth = cell->BestWidth();
        step->OldBestHeight = cell->BestHeight();
        Record(itemNo, std::move(step));
    }
    DoUnmergeCell(Row, Col, UnmergeCols, UnmergeRows);
}

// Goes from the bottom right to the top left. Cells created by an unmerge lie to the right of or
// below the main cell, at positions already passed, so they are not visited again.
void TDVTableRows::UnmergeRect(int Row, int Col, int RowCount, int ColCount, bool UnmergeCols, bool UnmergeRows)
{
    for (int r = Row + RowCount - 1; r >= Row; --r)
        for (int c = Col + ColCount - 1; c >= Col; --c)
            UnmergeCell(r, c, UnmergeCols, UnmergeRows);
}

// Breaks a spanning cell up in the requested directions. The cell at Row and Col keeps the
// content, and the positions it covered get cells with copied attributes. The position must hold a
// cell, which UnmergeCell has checked.
void TDVTableRows::DoUnmergeCell(int Row, int Col, bool UnmergeCols, bool UnmergeRows)
{
    TDVTableCellData* cell = Cell(Row, Col);
    const int colSpan = cell->ColSpan();
    const int rowSpan = cell->RowSpan();
    int w = cell->BestWidth();
    if (UnmergeCols && colSpan > 1) {
        w = cell->BestWidth() / colSpan;
        // A share that truncates to zero would turn a set width into none, so it becomes 1 with
        // the old sign: -2 over 3 columns gives -1, still a percentage.
        if (w == 0 && cell->BestWidth() != 0)
            w = cell->BestWidth() > 0 ? 1 : -1;
    }
    const bool cols = UnmergeCols && colSpan > 1;
    const bool rows = UnmergeRows && rowSpan > 1;
    // Splits the main cell of a row into single columns, the new cells spanning Span rows.
    const auto splitRow = [&](int r, int Span) {
        TDVTableRow* row = Items(r);
        TDVTableCellData* first = row->Cell(Col);
        for (int c = Col + 1; c < Col + colSpan; ++c) {
            auto fresh = std::make_unique<TDVTableCellData>(row);
            fresh->AssignAttributesFrom(*first, false, 1, 1);
            fresh->SetBestWidth(w);
            fresh->SetSpans(Span, 1);
            row->PutCell(c, std::move(fresh));
        }
        first->SetSpans(first->RowSpan(), 1);
        first->SetBestWidth(w);
    };
    // Rows come first. A cell of 2 rows and 3 columns becomes two cells that are 3 columns wide,
    // and splitRow then cuts each into three.
    if (rows) {
        const int v = cell->BestHeight() / rowSpan;
        for (int r = Row + 1; r < Row + rowSpan; ++r) {
            TDVTableRow* row = Items(r);
            auto fresh = std::make_unique<TDVTableCellData>(row);
            // The new cells copy from the original while it still has its old span and height;
            // these are changed after the loop.
            fresh->AssignAttributesFrom(*cell, true, 1, rowSpan);
            fresh->SetSpans(1, colSpan);
            row->PutCell(Col, std::move(fresh));
        }
        cell->SetSpans(1, colSpan);
        cell->SetBestHeight(v);
        if (cols)
            for (int r = Row; r < Row + rowSpan; ++r)
                splitRow(r, 1);
    } else if (cols) {
        // With only the columns separated, the new cells reach down over the same rows as the
        // original, and the positions below them stay null.
        splitRow(Row, rowSpan);
    }
}

// Drops the cells that the unmerge created and gives the remaining one its old spans and sizes.
// Positions that are already null, as after unmerging in one direction, need nothing.
void TDVTableRows::UndoUnmergeCell(int Row, int Col, int OldBestHeight, int OldBestWidth, int OldRowSpan, int OldColSpan)
{
    for (int r = Row; r < Row + OldRowSpan; ++r)
        for (int c = Col; c < Col + OldColSpan; ++c)
            if ((r != Row || c != Col) && Cell(r, c))
                Items(r)->PutCell(c, nullptr);
    TDVTableCellData* cell = Cell(Row, Col);
    cell->SetSpans(OldRowSpan, OldColSpan);
    cell->SetBestWidth(OldBestWidth);
    cell->SetBestHeight(OldBestHeight);
}

// Inserts Count columns before column Index. Cells that reach across that place are widened; in
// the other rows new cells are made, modelled on the cell in column CopyIndex, or plain ones when
// CopyIndex is -1. Index may equal the column count, which appends.
void TDVTableRows::DoInsertCols(int Index, int Count, bool DivideWidth, int CopyIndex)
{
    const int cols = ColCount();
    CheckIndex(Index >= 0 && Index <= cols && CopyIndex >= -1 && CopyIndex < cols && Count >= 0);
    if (Count == 0)
        return;
    // The checks come before the first Terminator call and the first change, so a refused
    // insertion has recorded nothing.
    CheckGrowth(this->Count(), (long long)cols + Count);
    const int itemNo = UndoItemNo();
    Terminator(itemNo, true);
    // Bound to the scope, so the closing call follows the opening one on whatever way the method
    // is left.
    const auto close = OnScopeExit([&] { Terminator(itemNo, false); });
    // One flag per row, set where a cell spans the insertion place. Such a row gets positions
    // without cells in the second pass.
    std::vector<bool> flags(size_t(this->Count()), false);
    if (Index < cols) {
        for (int r = this->Count() - 1; r >= 0;) {
            int mr, mc;
            TDVTableCellData* cell = GetMainCell(r, Index, mr, mc);
            // A cell that starts at Index is merely moved right; one that starts before it grows.
            // With Index 2 and Count 1, a cell in columns 1 and 2 comes to span 3 columns.
            if (cell && mc < Index) {
                for (int k = mr; k < mr + cell->RowSpan(); ++k)
                    flags[size_t(k)] = true;
                SetSpan(itemNo, mr, mc, true, cell->ColSpan() + Count);
            }
            // Continues above the cell's first row, so that a cell spanning several rows is
            // widened once and not once per row.
            r = mr - 1;
        }
    }
    for (int i = 0; i < this->Count();) {
        if (flags[size_t(i)]) {
            if (itemNo >= 0) {
                auto step = std::make_unique<TDVTableInsertEmptyCellsStep>();
                step->Row = i;
                step->Col = Index;
                step->RowCount = 1;
                step->ColCount = Count;
                Record(itemNo, std::move(step));
            }
            InsertEmptyEntries(i, Index, 1, Count);
            ++i;
            continue;
        }
        // Null also when the position in CopyIndex is covered by another cell; the row then gets
        // plain cells of one row each.
        TDVTableCellData* source = CopyIndex >= 0 ? Cell(i, CopyIndex) : nullptr;
        // The copy reaches down over the rows of its source, but not into a row whose own cell
        // spans the new column.
        int span = source ? source->RowSpan() : 1;
        for (int k = i + 1; k < i + span; ++k)
            if (k >= this->Count() || flags[size_t(k)]) {
                span = k - i;
                break;
            }
        // The source gives up width before the new cells copy its attributes: 90 over 2 columns
        // with 1 added becomes 90 * 2 / 3 = 60. This also has to precede the insertion, which may
        // move the source away from CopyIndex in this row; after that it is reached by pointer
        // alone.
        if (source && DivideWidth)
            FTable->SetCellBestWidthEd(itemNo,
                int((long long)source->BestWidth() * source->ColSpan() / (source->ColSpan() + Count)), i, CopyIndex);
        for (int k = 0; k < Count; ++k) {
            if (itemNo >= 0) {
                auto step = std::make_unique<TDVTableInsertCellStep>();
                step->Row = i;
                step->Col = Index;
                Record(itemNo, std::move(step));
            }
            Items(i)->Insert(Index);
            if (source) {
                FTable->AssignCellAttributesEd(itemNo, i, Index, *source, true, source->ColSpan(), 1);
                ChangeEmptyCellStyles(itemNo, i, Index, GetFirstParaNo(*source->GetDVData()),
                    GetFirstTextStyle(*source->GetDVData()));
                SetSpan(itemNo, i, Index, false, span);
            }
        }
        // The rows below that the copies cover get empty positions, so that the rows of the table
        // stay equally long.
        for (int k = i + 1; k < i + span && k < this->Count(); ++k) {
            if (itemNo >= 0) {
                auto step = std::make_unique<TDVTableInsertEmptyCellsStep>();
                step->Row = k;
                step->Col = Index;
                step->RowCount = 1;
                step->ColCount = Count;
                Record(itemNo, std::move(step));
            }
            InsertEmptyEntries(k, Index, 1, Count);
        }
        // Skips the rows just covered, which already have their new positions.
        i += span;
    }
}

// Inserts Count rows before row Index, the row counterpart of DoInsertCols. It differs in its
// order of work: whole rows of plain cells go in first, and the positions that should be covered
// are emptied afterwards.
void TDVTableRows::DoInsertRows(int Index, int Count, bool DivideHeight, int CopyIndex)
{
    const int rows = this->Count();
    CheckIndex(Index >= 0 && Index <= rows && CopyIndex >= -1 && CopyIndex < rows && Count >= 0);
    if (Count == 0)
        return;
    CheckGrowth((long long)rows + Count, ColCount());
    const int itemNo = UndoItemNo();
    Terminator(itemNo, true);
    const auto close = OnScopeExit([&] { Terminator(itemNo, false); });
    const int cols = ColCount();
    std::vector<bool> flags(size_t(cols), false);
    if (Index < rows) {
        for (int c = cols - 1; c >= 0;) {
            int mr, mc;
            TDVTableCellData* cell = GetMainCell(Index, c, mr, mc);
            // A cell that starts above Index and reaches it is extended over the new rows, and its
            // columns are flagged. This runs before the insertion, while the row numbers are still
            // the old ones.
            if (cell && mr < Index) {
                for (int k = mc; k < mc + cell->ColSpan(); ++k)
                    flags[size_t(k)] = true;
                SetSpan(itemNo, mr, mc, false, cell->RowSpan() + Count);
            }
            c = mc - 1;
        }
    }
    // The insertion moves the row to copy down when it lies at or below Index: with Index 2 and
    // Count 3, row 2 is found at row 5.
    if (CopyIndex >= Index)
        CopyIndex += Count;
    if (itemNo >= 0) {
        auto step = std::make_unique<TDVTableInsertRowsStep>();
        step->Row = Index;
        step->Count = Count;
        Record(itemNo, std::move(step));
    }
    InsertFullRows(Index, Count);
    for (int i = 0; i < cols;) {
        if (flags[size_t(i)]) {
            if (itemNo >= 0) {
                auto step = std::make_unique<TDVTableFreeEmptyCellsStep>();
                step->Row = Index;
                step->Col = i;
                step->RowCount = Count;
                step->ColCount = 1;
                Record(itemNo, std::move(step));
            }
            // The extended cell now covers these positions, so the plain cells that InsertFullRows
            // put there must go.
            FreeCells(Index, i, Count, 1);
            ++i;
            continue;
        }
        TDVTableCellData* source = CopyIndex >= 0 ? Cell(CopyIndex, i) : nullptr;
        // A covered position in the copied row offers nothing to copy; the plain cells already
        // inserted stay in that column.
        if (!source) {
            ++i;
            continue;
        }
        // The copy reaches across the columns of its source, but not into a column whose own cell
        // spans the new rows.
        int span = source->ColSpan();
        for (int k = i + 1; k < i + span; ++k)
            if (k >= cols || flags[size_t(k)]) {
                span = k - i;
                break;
            }
        // The height is shared as the width is in DoInsertCols: 60 over 2 rows with 1 added leaves
        // the source 60 * 2 / 3 = 40.
        if (DivideHeight)
            FTable->SetCellBestHeightEd(itemNo,
                int((long long)source->BestHeight() * source->RowSpan() / (source->RowSpan() + Count)), CopyIndex, i);
        for (int k = Index; k < Index + Count; ++k) {
            FTable->AssignCellAttributesEd(itemNo, k, i, *source, true, 1, source->RowSpan());
            ChangeEmptyCellStyles(
                itemNo, k, i, GetFirstParaNo(*source->GetDVData()), GetFirstTextStyle(*source->GetDVData()));
            // A copy of a cell spanning columns is first made in one position and then spread to
            // the right, in each new row separately.
            if (span > 1) {
                if (itemNo >= 0) {
                    auto step = std::make_unique<TDVTableSpreadStep>();
                    step->Row = k;
                    step->Col = i;
                    step->Span = span;
                    Record(itemNo, std::move(step));
                }
                SpreadOverEmptyCells(k, i, span);
            }
        }
        i += span;
    }
}

// Deletes rows in an order that keeps the spans valid. Cells reaching out below the range are
// split, then cells reaching in from above are shortened, and the rows go last, when no remaining
// cell counts on them.
void TDVTableRows::DoDeleteRows(int Index, int Count, bool DecreaseHeight)
{
    const int rows = this->Count();
    CheckIndex(Index >= 0 && Index < rows && Count > 0 && (Index != 0 || Count <= rows));
    // A range that runs past the end is cut to the rows there are: in a table of 5 rows, Index 3
    // with Count 10 deletes 2. From Index 0 such a count is refused above.
    Count = std::min(Count, rows - Index);
    const int itemNo = UndoItemNo();
    Terminator(itemNo, true);
    const auto close = OnScopeExit([&] { Terminator(itemNo, false); });
    const int last = Index + Count;
    const int cols = ColCount();
    // Cells that start inside the range and reach below it keep their lower part.
    for (int c = cols - 1; c >= 0;) {
        int mr, mc;
        TDVTableCellData* cell = GetMainCell(last - 1, c, mr, mc);
        // Looking at the last deleted row is enough, since a cell that passes below the range must
        // cover it. When rows 1 and 2 go, a cell at row 2 spanning 3 rows is split at row 3, and
        // its lower part keeps 2 rows.
        if (cell && mr >= Index && mr + cell->RowSpan() - 1 > last - 1) {
            if (itemNo >= 0) {
                auto step = std::make_unique<TDVTableSplitStep>();
                step->Horizontal = true;
                step->Row = mr;
                step->Col = mc;
                step->SplitAt = last;
                step->Divided = DecreaseHeight;
                step->OldBest = cell->BestHeight();
                Record(itemNo, std::move(step));
            }
            SplitCellAtRow(mr, mc, last, DecreaseHeight);
        }
        c = mc - 1;
    }
    // Cells that start above the range and reach into it lose the deleted rows.
    for (int c = cols - 1; c >= 0;) {
        int mr, mc;
        TDVTableCellData* cell = GetMainCell(Index, c, mr, mc);
        if (cell && mr < Index) {
            const int span = cell->RowSpan();
            // The rows the cell keeps. When rows 1 and 2 go, a cell at row 0 spanning 5 rows ends
            // below them and keeps 5 - 2 = 3, while one spanning 2 rows ends inside them and keeps
            // 1 - 0 = 1.
            const int f = mr + span - 1 >= last ? span - Count : Index - mr;
            if (DecreaseHeight)
                FTable->SetCellBestHeightEd(itemNo, int((long long)f * cell->BestHeight() / span), mr, mc);
            SetSpan(itemNo, mr, mc, false, f);
        }
        c = mc - 1;
    }
    TDVTableDeleteRowsStep* step = nullptr;
    TDVUndoInfo* container = nullptr;
    if (itemNo >= 0) {
        auto record = std::make_unique<TDVTableDeleteRowsStep>();
        record->Row = Index;
        record->Count = Count;
        step = record.get();
        container = Record(itemNo, std::move(record));
        // Without a container the rows are not handed to the step, and RemoveRows destroys them.
        if (!container)
            step = nullptr;
    }
    RemoveRows(itemNo, Index, step, container, Count);
}

// Deletes columns in the same three stages as DoDeleteRows, with widths in place of heights. A
// range past the last column is cut to the columns there are, unless it starts at column 0, where
// it is refused.
void TDVTableRows::DoDeleteCols(int Index, int Count, bool DecreaseWidth)
{
    const int cols = ColCount();
    CheckIndex(Index >= 0 && Index < cols && Count >= 1 && (Index != 0 || Count <= cols));
    Count = std::min(Count, cols - Index);
    // Without columns no row has a cell: every row goes with them, as when every row is deleted.
    if (Count == cols) {
        DoDeleteRows(0, this->Count(), false);
        return;
    }
    const int itemNo = UndoItemNo();
    Terminator(itemNo, true);
    const auto close = OnScopeExit([&] { Terminator(itemNo, false); });
    const int last = Index + Count;
    for (int r = this->Count() - 1; r >= 0;) {
        int mr, mc;
        TDVTableCellData* cell = GetMainCell(r, last - 1, mr, mc);
        // A cell that starts among the deleted columns and goes on to the right of them is split
        // at the first column that stays, so a part of it remains there.
        if (cell && mc >= Index && mc + cell->ColSpan() - 1 > last - 1) {
            if (itemNo >= 0) {
                auto step = std::make_unique<TDVTableSplitStep>();
                step->Horizontal = false;
                step->Row = mr;
                step->Col = mc;
                step->SplitAt = last;
                step->Divided = DecreaseWidth;
                step->OldBest = cell->BestWidth();
                Record(itemNo, std::move(step));
            }
            SplitCellAtCol(mr, mc, last, DecreaseWidth);
        }
        r = mr - 1;
    }
    for (int r = this->Count() - 1; r >= 0;) {
        int mr, mc;
        TDVTableCellData* cell = GetMainCell(r, Index, mr, mc);
        if (cell && mc < Index) {
            const int span = cell->ColSpan();
            // With columns 2 and 3 deleted, a cell at column 1 spanning 4 columns keeps 4 - 2 = 2,
            // and one spanning 2 columns keeps 2 - 1 = 1.
            const int f = mc + span - 1 >= last ? span - Count : Index - mc;
            if (DecreaseWidth)
                FTable->SetCellBestWidthEd(itemNo, int((long long)f * cell->BestWidth() / span), mr, mc);
            SetSpan(itemNo, mr, mc, true, f);
        }
        r = mr - 1;
    }
    TDVTableDeleteColsStep* step = nullptr;
    TDVUndoInfo* container = nullptr;
    if (itemNo >= 0) {
        auto record = std::make_unique<TDVTableDeleteColsStep>();
        record->Col = Index;
        record->Count = Count;
        step = record.get();
        container = Record(itemNo, std::move(record));
        if (!container)
            step = nullptr;
    }
    // Comes last, because the splitting and shortening above find cells by their old column
    // numbers.
    RemoveCols(itemNo, Index, step, container, Count);
}

// Removes rows in which no cell starts, that is, rows fully covered by cells from above; cells
// without text do not make a row empty. It goes upwards, so a deletion does not shift the rows
// still to be looked at, and DoDeleteRows shortens the covering cells.
void TDVTableRows::DeleteEmptyRows()
{
    for (int r = this->Count() - 1; r >= 0; --r) {
        const TDVTableRow* row = Items(r);
        bool own = false;
        for (int c = 0; c < row->Count() && !own; ++c)
            own = row->Cell(c) != nullptr;
        if (!own)
            DoDeleteRows(r, 1, false);
    }
}

// Makes Count cells side by side out of one and returns how many columns the table gained. A cell
// that already spans columns is unmerged and those are used first: new ones are inserted if they
// are too few, and neighbours are merged again if they are too many. A covered position or a Count
// below 2 changes nothing.
int TDVTableRows::SplitCellVertically(int Row, int Col, int Count)
{
    TDVTableCellData* cell = Count > 1 ? Cell(Row, Col) : nullptr;
    if (!cell)
        return 0;
    CheckGrowth(this->Count(), ColCount() + (long long)Count - 1);
    // The spans are read now because UnmergeCell changes them.
    const int c0 = cell->ColSpan();
    const int rowSpan = cell->RowSpan();
    if (c0 > 1)
        UnmergeCell(Row, Col, true, false);
    if (c0 < Count) {
        int remaining = Count;
        int columns = c0;
        // Shares Count out over the columns at hand, from the right so that insertions do not move
        // the columns still to come. For 2 columns and Count 5 the shares are 5 / 2 = 2 and 3 / 1
        // = 3, which inserts 1 + 2 = 3 columns.
        for (int a = Col + c0 - 1; a >= Col; --a) {
            const int share = remaining / columns;
            remaining -= share;
            --columns;
            if (share <= 1)
                continue;
            DoInsertCols(a + 1, share - 1, true, a);
            // Only the split cell is divided: the cells ending at column a take the new columns.
            for (int r = this->Count() - 1; r >= 0; --r) {
                int mr, mc;
                TDVTableCellData* other = r == Row ? nullptr : GetMainCell(r, a, mr, mc);
                // Cells that pass beyond column a were already widened by DoInsertCols. Those
                // ending at a got separate new cells beside them, and these are merged back so
                // that the other rows look as before.
                if (other && mr == r && mc + other->ColSpan() - 1 == a && Cell(r, a + 1))
                    MergeCells(mr, mc, other->ColSpan() + share - 1, other->RowSpan(), true, true);
            }
        }
        return Count - c0;
    }
    // Joins the surplus columns into Count groups from the right: 5 columns for 2 cells give a
    // right group of 5 / 2 = 2 and a left group of 3. With equal numbers the unmerge above was
    // already enough.
    if (c0 > Count) {
        int remaining = c0;
        int groups = Count;
        int end = Col + c0;
        while (groups > 0) {
            const int size = remaining / groups;
            MergeCells(Row, end - size, size, rowSpan, true, true);
            end -= size;
            remaining -= size;
            --groups;
        }
    }
    return 0;
}

// The row counterpart of SplitCellVertically; it returns the number of rows the table gained,
// which is zero when the cell's own row span was enough.
int TDVTableRows::SplitCellHorizontally(int Row, int Col, int Count)
{
    TDVTableCellData* cell = Count > 1 ? Cell(Row, Col) : nullptr;
    if (!cell)
        return 0;
    CheckGrowth(this->Count() + (long long)Count - 1, ColCount());
    const int r0 = cell->RowSpan();
    const int colSpan = cell->ColSpan();
    if (r0 > 1)
        UnmergeCell(Row, Col, false, true);
    if (r0 < Count) {
        int remaining = Count;
        int rows = r0;
        // From the bottom up, so that rows inserted below a do not move the rows still to be
        // divided. One row with Count 3 gets a share of 3, hence 2 inserted rows.
        for (int a = Row + r0 - 1; a >= Row; --a) {
            const int share = remaining / rows;
            remaining -= share;
            --rows;
            if (share <= 1)
                continue;
            DoInsertRows(a + 1, share - 1, true, a);
            for (int c = ColCount() - 1; c >= 0; --c) {
                int mr, mc;
                TDVTableCellData* other = c == Col ? nullptr : GetMainCell(a, c, mr, mc);
                // In the other columns, a cell ending at row a is merged with the new cells under
                // it, so that it simply grows taller beside the split one.
                if (other && mc == c && mr + other->RowSpan() - 1 == a && Cell(a + 1, c))
                    MergeCells(mr, mc, other->ColSpan(), other->RowSpan() + share - 1, true, true);
            }
        }
        return Count - r0;
    }
    if (r0 > Count) {
        int remaining = r0;
        int groups = Count;
        int end = Row + r0;
        // Size is taken from what remains, so the groups use up the rows exactly: 7 rows for 3
        // cells give 2, 2 and 3 from the bottom up.
        while (groups > 0) {
            const int size = remaining / groups;
            MergeCells(end - size, Col, colSpan, size, true, true);
            end -= size;
            remaining -= size;
            --groups;
        }
    }
    return 0;
}

int TDVTableRows::SplitCellsVertically(int TopRow, int LeftCol, int Count, int RowCount, int ColCount)
{
    // Each column of the rectangle gives at most Count - 1 new ones: refused before any is split
    // when they could make the table too large.
    if (Count > 1)
        CheckGrowth(this->Count(), this->ColCount() + (long long)ColCount * (Count - 1));
    int added = 0;
    // Columns go from right to left because a split adds columns to the right of where it works.
    // Within a column, the first split widens the cells in the other rows; with Count 2 the next
    // row's cell then spans 2 columns, is merely unmerged and adds 0 to the sum.
    for (int c = LeftCol + ColCount - 1; c >= LeftCol; --c)
        for (int r = TopRow; r < TopRow + RowCount; ++r)
            if (Cell(r, c))
                added += SplitCellVertically(r, c, Count);
    return added;
}

// Splits the rectangle's cells into Count rows each. The largest possible growth, Count - 1 rows
// for each row of the rectangle, is checked beforehand, so that a refusal does not come with half
// of the cells split.
int TDVTableRows::SplitCellsHorizontally(int TopRow, int LeftCol, int Count, int RowCount, int ColCount)
{
    if (Count > 1)
        CheckGrowth(this->Count() + (long long)RowCount * (Count - 1), this->ColCount());
    int added = 0;
    // Works upwards, since new rows appear below the row being split and would otherwise shift the
    // ones still waiting.
    for (int r = TopRow + RowCount - 1; r >= TopRow; --r)
        for (int c = LeftCol; c < LeftCol + ColCount; ++c)
            if (Cell(r, c))
                added += SplitCellHorizontally(r, c, Count);
    return added;
}
