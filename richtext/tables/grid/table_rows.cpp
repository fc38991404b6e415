// Rows and the grid: making cells, finding the cell that covers a position, merging, and the column and row questions of the layout.
#include "richtext/tables/grid/table_rows.h"

#include "platform/beep.h"
#include "richtext/model/storage/reading_cell_count.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item.h"

#include <algorithm>
#include <cstdlib>
#include <string>

// Columns are created through Add, so each cell gets its CachedCol in order; a count of zero or
// less leaves the row empty.
TDVTableRow::TDVTableRow(int nCols, TDVTableRows* ARows, TCustomDVData* MainDVData)
    : TDVDataList(MainDVData), FRows(ARows)
{
    for (int i = 0; i < nCols; ++i)
        Add();
}

TCustomDVData* TDVTableRow::GetParentDVData() const
{
    return FRows ? FRows->MainDVData : nullptr;
}

TDVTableCellData* TDVTableRow::Add()
{
    auto cell = std::make_unique<TDVTableCellData>(this);
    TDVTableCellData* result = cell.get();
    // Read before the cell is appended, when Count() still equals the index the cell is about to
    // take: in a row of three the new cell gets column 3.
    result->CachedCol = Count();
    TDVDataList::Add(std::move(cell));
    return result;
}

TDVTableCellData* TDVTableRow::Insert(int Index)
{
    auto cell = std::make_unique<TDVTableCellData>(this);
    TDVTableCellData* result = cell.get();
    TDVDataList::Insert(Index, std::move(cell));
    return result;
}

// A null entry keeps the column position without a cell of its own. GetMainCell reads it as a
// position covered by a merged cell above or to the left.
void TDVTableRow::InsertEmpty(int Index)
{
    TDVDataList::Insert(Index, nullptr);
}

void TDVTableRow::InsertCell(int Index, std::unique_ptr<TDVTableCellData> Cell)
{
    // The owner is set while Cell still holds the pointer, since the move below empties it. A null
    // Cell is allowed and leaves a covered position.
    if (Cell)
        Cell->SetRow(this);
    TDVDataList::Insert(Index, std::move(Cell));
}

// Swaps the entry at Index by taking it out and inserting at the same place, so the cells to the
// right end up in their old columns. The caller owns the returned cell, which is null if the
// position was covered.
std::unique_ptr<TDVTableCellData> TDVTableRow::PutCell(int Index, std::unique_ptr<TDVTableCellData> Cell)
{
    std::unique_ptr<TDVTableCellData> old = TakeCell(Index);
    InsertCell(Index, std::move(Cell));
    return old;
}

std::unique_ptr<TDVTableCellData> TDVTableRow::TakeCell(int Index)
{
    // The list hands back its base item type, so ownership is released and taken up again as a
    // table cell. The entry itself leaves the list, which is why PutCell inserts right afterwards.
    return std::unique_ptr<TDVTableCellData>(static_cast<TDVTableCellData*>(DeleteAsPointer(Index).release()));
}

// Cells spanning several rows are left out, because their height isn't owed by this row alone. A
// row with no single-row cell answers 0.
int TDVTableRow::GetBestHeight() const
{
    int result = 0;
    for (int c = 0; c < Count(); ++c)
        if (const TDVTableCellData* cell = Cell(c); cell && cell->RowSpan() == 1)
            result = std::max(result, cell->BestHeight());
    return result;
}

int TDVTableRow::GetHeight(bool IgnoreContentHeight) const
{
    int result = 0;
    for (int c = 0; c < Count(); ++c)
        if (const TDVTableCellData* cell = Cell(c); cell && cell->RowSpan() == 1)
            result = std::max(result, cell->GetCellHeight(IgnoreContentHeight));
    // A row made up of covered positions and multi-row cells yields 0 above; it still gets a
    // height of 10.
    return result == 0 ? 10 : result;
}

// Tells whether a cell starting in row RowIndex has its last row inside the block of Count rows
// from TopRow. With TopRow 2 and Count 3 the block ends at row 4, so a cell in row 3 with RowSpan
// 2 ends at 3 + 2 - 1 = 4 and counts, while RowSpan 3 does not.
bool TDVTableRow::HasCellEndingWithin(int RowIndex, int TopRow, int Count) const
{
    if (RowIndex < TopRow)
        return false;
    // The parameter hides the method of the same name, hence this->.
    for (int c = 0; c < this->Count(); ++c)
        if (const TDVTableCellData* cell = Cell(c); cell && RowIndex + cell->RowSpan() - 1 <= TopRow + Count - 1)
            return true;
    return false;
}

TDVTableRows::TDVTableRows(int nRows, int nCols, TCustomDVData* AMainDVData, TDVTableItemInfo* ATable)
    : MainDVData(AMainDVData), FTable(ATable)
{
    Reset(nRows, nCols);
}

void TDVTableRows::CheckSize(long long Rows, long long Cols)
{
    // Dividing the limit avoids a product that could overflow. If the limit were 100, 7 columns
    // would give 100 / 7 = 14, so 15 rows (105 cells) would be refused. The tests for positive
    // values also keep the division away from zero.
    if (Rows > 0 && Cols > 0 && Rows > DVMaxTableCells / Cols)
        throw EDocViewError("A table cannot have more than " + std::to_string(DVMaxTableCells) + " cells");
}

void TDVTableRows::Reset(int nRows, int nCols)
{
    // Checked before Clear, so a refused size throws with the old rows still in place.
    CheckSize(nRows, nCols);
    Clear();
    for (int i = 0; i < nRows; ++i)
        Add(nCols);
}

TDVTableRow* TDVTableRows::Add(int nCols)
{
    auto row = std::make_unique<TDVTableRow>(nCols, this, MainDVData);
    TDVTableRow* result = row.get();
    result->CachedIndex = Count();
    TDVList<TDVTableRow>::Add(std::move(row));
    return result;
}

TDVTableRow* TDVTableRows::Insert(int Index, int nCols)
{
    auto row = std::make_unique<TDVTableRow>(nCols, this, MainDVData);
    TDVTableRow* result = row.get();
    // Rows below move down while their CachedIndex may keep the old number; IndexOfRow checks that
    // number before using it.
    TDVList<TDVTableRow>::Insert(Index, std::move(row));
    return result;
}

void TDVTableRows::InsertRowObject(int Index, std::unique_ptr<TDVTableRow> Row)
{
    // Row must not be null. It has to point at this grid, or IndexOfRow would answer -1 for it.
    Row->SetRows(this);
    TDVList<TDVTableRow>::Insert(Index, std::move(Row));
}

int TDVTableRows::IndexOfRow(const TDVTableRow* Row) const
{
    if (!Row || Row->Rows() != this)
        return -1;
    auto* row = const_cast<TDVTableRow*>(Row);
    // CachedIndex is just a hint: it counts if it is in range and that slot really holds this row.
    // Otherwise the list is searched and the hint renewed.
    if (row->CachedIndex >= 0 && row->CachedIndex < Count() && Items(row->CachedIndex) == Row)
        return row->CachedIndex;
    row->CachedIndex = IndexOf(Row);
    return row->CachedIndex;
}

// Finds the cell covering a position and reports its top left corner in MRow and MCol. A position
// with its own cell answers at once; otherwise the search goes up row by row, taking in each row
// the nearest cell at or left of ACol.
TDVTableCellData* TDVTableRows::GetMainCell(int ARow, int ACol, int& MRow, int& MCol) const
{
    MRow = ARow;
    MCol = ACol;
    if (TDVTableCellData* cell = Cell(ARow, ACol))
        return cell;
    while (MRow >= 0) {
        MCol = ACol;
        const TDVTableRow* row = Items(MRow);
        while (MCol > 0 && !row->Cell(MCol))
            --MCol;
        TDVTableCellData* cell = row->Cell(MCol);
        // The nearest cell may end before the wanted position, so both spans are tested. For
        // position (2,3) and a cell at (1,1) with ColSpan 3 and RowSpan 2: 3 - 1 = 2 is below 3
        // and 2 - 1 = 1 is below 2, so it covers.
        if (cell && ACol - MCol < cell->ColSpan() && ARow - MRow < cell->RowSpan())
            return cell;
        --MRow;
    }
    // The invariants guarantee a covering cell; a broken grid answers none.
    MRow = -1;
    MCol = -1;
    return nullptr;
}

// Cuts the spans to the grid in place and tells whether a merge would enlarge the corner cell. In
// a table of 5 rows, TopRow 3 with RowSpan 10 becomes 2.
bool TDVTableRows::AdjustMergeSpans(int TopRow, int LeftCol, int& ColSpan, int& RowSpan) const
{
    if (TopRow < 0 || LeftCol < 0 || TopRow >= Count())
        return false;
    // Compared without adding: a span read from a file may be as large as an int goes.
    if (RowSpan > Count() - TopRow)
        RowSpan = Count() - TopRow;
    const int entries = Items(TopRow)->Count();
    if (ColSpan > entries - LeftCol)
        ColSpan = entries - LeftCol;
    if (ColSpan <= 1 && RowSpan <= 1)
        return false;
    // Reached when one span is above 1 and the other zero or negative, for instance when LeftCol
    // lies past the end of the row.
    if (ColSpan <= 0 || RowSpan <= 0)
        throw EDocViewError("Parameters for cell merging are not correct");
    const TDVTableCellData* cell = Cell(TopRow, LeftCol);
    // A covered corner can't be the main cell, and one that already spans the requested size in
    // both directions has nothing to gain.
    return cell && (cell->RowSpan() < RowSpan || cell->ColSpan() < ColSpan);
}

bool TDVTableRows::CanMergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC) const
{
    if (!AdjustMergeSpans(TopRow, LeftCol, ColSpan, RowSpan))
        return false;
    int mr, mc;
    const TDVTableCellData* reference = GetMainCell(TopRow, LeftCol, mr, mc);
    bool differs = false;
    for (int r = TopRow; r < TopRow + RowSpan; ++r)
        for (int c = LeftCol; c < LeftCol + ColSpan; ++c) {
            const TDVTableCellData* cell = GetMainCell(r, c, mr, mc);
            // A cell sticking out of the rectangle on one side would be cut in two by the merge,
            // so each covering cell must lie wholly inside.
            if (!cell || mr < TopRow || mc < LeftCol || mr + cell->RowSpan() > TopRow + RowSpan
                || mc + cell->ColSpan() > LeftCol + ColSpan)
                return false;
            if (cell != reference)
                differs = true;
        }
    if (AllowMergeRC)
        return differs;
    // No whole column or row may be left without a cell of its own.
    for (int c = LeftCol + 1; c < LeftCol + ColSpan && ColSpan > 1; ++c) {
        // Rows inside the rectangle lose their cell in this column, so others must supply one. In
        // a table of two rows, merging columns 0 and 1 over both rows leaves column 1 without a
        // cell and is refused. LeftCol is skipped because the main cell stays there.
        bool own = false;
        for (int r = 0; r < Count() && !own; ++r)
            if ((r < TopRow || r > TopRow + RowSpan - 1) && Cell(r, c))
                own = true;
        if (!own)
            return false;
    }
    for (int r = TopRow + 1; r < TopRow + RowSpan && RowSpan > 1; ++r) {
        bool own = false;
        for (int c = 0; c < Items(r)->Count() && !own; ++c)
            if ((c < LeftCol || c > LeftCol + ColSpan - 1) && Cell(r, c))
                own = true;
        if (!own)
            return false;
    }
    return true;
}

// Best widths below zero are percentages, those above zero pixels. Each row is summed, percentages
// winning over pixels, then the largest percentage among the rows wins, or failing that the
// largest pixel sum. Rows of -20 and -30, and of 100 and 200, give -50 and 300, so the result is
// -50.
int TDVTableRows::MergedBestWidth(int TopRow, int LeftCol, int ColSpan, int RowSpan) const
{
    int result = 0;
    for (int r = TopRow; r < TopRow + RowSpan; ++r) {
        long long percent = 0, pixels = 0;
        for (int c = LeftCol; c < LeftCol + ColSpan; ++c)
            if (const TDVTableCellData* cell = Cell(r, c)) {
                if (cell->BestWidth() < 0)
                    percent += cell->BestWidth();
                else
                    pixels += cell->BestWidth();
            }
        const int rowWidth = int(std::clamp<long long>(percent < 0 ? percent : pixels, -2147483647LL, 2147483647LL));
        if (rowWidth == 0)
            continue;
        if (result == 0)
            result = rowWidth;
        else if (rowWidth < 0 && (result > 0 || rowWidth < result))
            result = rowWidth;
        else if (rowWidth > 0 && result > 0 && rowWidth > result)
            result = rowWidth;
    }
    return result;
}

void TDVTableRows::MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC, bool ChangeBestWidth)
{
    if (!AdjustMergeSpans(TopRow, LeftCol, ColSpan, RowSpan))
        return;
    if (!CanMergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC)) {
        if (MainDVData)
            MainDVData->Beep();
        return;
    }
    TDVTableCellData* main = Cell(TopRow, LeftCol);
    TDVTableMergeStep* step = nullptr;
    TDVUndoInfo* container = nullptr;
    // The old spans and best width are recorded before MergeRectangle overwrites them. A negative
    // item number means the merge goes ahead without an undo record.
    if (const int itemNo = UndoItemNo(); itemNo >= 0) {
        auto record = std::make_unique<TDVTableMergeStep>();
        record->Row = TopRow;
        record->Col = LeftCol;
        record->OldColSpan = main->ColSpan();
        record->OldRowSpan = main->RowSpan();
        record->OldBestWidth = main->BestWidth();
        record->ColCount = ColSpan;
        record->RowCount = RowSpan;
        record->ChangeBestWidth = ChangeBestWidth;
        step = record.get();
        container = Record(itemNo, std::move(record));
        // Without a container the step was not taken over, so the raw pointer must not be used any
        // more.
        if (!container)
            step = nullptr;
    }
    MergeRectangle(TopRow, LeftCol, ColSpan, RowSpan, ChangeBestWidth, step, container);
}

// Does the merge without checks of its own: the corner must hold a cell and the spans must already
// fit the grid, as MergeCells ensures.
void TDVTableRows::MergeRectangle(
    int TopRow, int LeftCol, int ColSpan, int RowSpan, bool ChangeBestWidth, TDVTableMergeStep* Step, TDVUndoInfo* Container)
{
    TDVTableCellData* main = Cell(TopRow, LeftCol);
    // Worked out first, while the cells to be absorbed are still in their places.
    if (ChangeBestWidth)
        main->SetBestWidth(MergedBestWidth(TopRow, LeftCol, ColSpan, RowSpan));
    for (int r = TopRow; r < TopRow + RowSpan; ++r)
        for (int c = LeftCol; c < LeftCol + ColSpan; ++c) {
            TDVTableCellData* cell = Cell(r, c);
            if (!cell || cell == main)
                continue;
            int moved = 0;
            if (cell->HasData(false)) {
                moved = cell->ItemCount();
                main->DrainFrom(cell);
            }
            // A null entry takes the cell's place so that later columns don't shift. Without a
            // Step, the taken cell is destroyed at the end of this pass.
            std::unique_ptr<TDVTableCellData> taken = Items(r)->PutCell(c, nullptr);
            if (Step) {
                taken->MovingToUndoList(Container);
                // The four lists run in parallel: one index gives the cell, its row, its column
                // and the number of items it passed to the main cell.
                Step->MergeItems.push_back(std::move(taken));
                Step->MergeRows.push_back(r);
                Step->MergeCols.push_back(c);
                Step->MergeCounts.push_back(moved);
            }
        }
    // SetSpans takes rows first, unlike the parameters here.
    main->SetSpans(RowSpan, ColSpan);
}

int TDVTableRows::GetColMinWidth(int Col, const TDVScreenAndDevice* sad, TCanvas* Canvas) const
{
    // Widths measured for a given sad are neither read from nor written to the kept values.
    const bool keep = FKeepMinWidths && !sad;
    if (keep && FMinWidthsCanvas == Canvas && size_t(Col) < FColMinWidths.size() && FColMinWidths[size_t(Col)] >= 0)
        return FColMinWidths[size_t(Col)];
    int result = 0;
    for (int r = 0; r < Count(); ++r)
        if (TDVTableCellData* cell = Cell(r, Col); cell && cell->ColSpan() == 1)
            result = std::max(result, CellMinWidth(r, Col, *cell, sad, Canvas));
    // Measuring the cells has set up the kept widths for this canvas.
    if (keep && FMinWidthsCanvas == Canvas) {
        // Resized after measuring because CellMinWidth clears the column widths when it starts a
        // new set; -1 marks a column not yet worked out.
        FColMinWidths.resize(size_t(ColCount()), -1);
        if (size_t(Col) < FColMinWidths.size())
            FColMinWidths[size_t(Col)] = result;
    }
    return result;
}

int TDVTableRows::CellMinWidth(int Row, int Col, TDVTableCellData& Cell, const TDVScreenAndDevice* sad, TCanvas* Canvas) const
{
    if (!FKeepMinWidths || sad)
        return Cell.GetMinWidth(sad, Canvas);
    const size_t size = size_t(Count()) * size_t(ColCount());
    // A changed grid size or canvas drops all kept widths, since the index below depends on the
    // column count: with 4 columns, row 2 and column 1 give 2 * 4 + 1 = 9.
    if (FMinWidths.size() != size || FMinWidthsCanvas != Canvas) {
        FColMinWidths.clear();
        FMinWidths.assign(size, TKeptMinWidth());
        FMinWidthsCanvas = Canvas;
    }
    TKeptMinWidth& kept = FMinWidths[size_t(Row) * size_t(ColCount()) + size_t(Col)];
    // An entry holds as long as the same cell object has the same number of items. A change that
    // keeps the count goes unnoticed here and needs ForgetMinWidth.
    if (kept.Cell != &Cell || kept.ItemCount != Cell.ItemCount()) {
        kept.Width = Cell.GetMinWidth(sad, Canvas);
        kept.Cell = &Cell;
        kept.ItemCount = Cell.ItemCount();
    }
    return kept.Width;
}

void TDVTableRows::KeepMinWidths(bool Keep) const
{
    // Switching in either direction starts with nothing kept.
    FMinWidths.clear();
    FMinWidths.shrink_to_fit();
    FColMinWidths.clear();
    FMinWidthsCanvas = nullptr;
    FKeepMinWidths = Keep;
    FKeptForLayout = false;
}

void TDVTableRows::KeepMinWidthsForLayout() const
{
    KeepMinWidths(true);
    // Set after the call, because KeepMinWidths resets this flag.
    FKeptForLayout = true;
}

void TDVTableRows::ForgetMinWidth(int Row, int Col) const
{
    const size_t index = size_t(Row) * size_t(ColCount()) + size_t(Col);
    if (Row >= 0 && Col >= 0 && index < FMinWidths.size())
        FMinWidths[index] = TKeptMinWidth();
    // The column width is a maximum over its cells, so forgetting one cell makes it unknown too.
    // This happens even when Row is out of range.
    if (Col >= 0 && size_t(Col) < FColMinWidths.size())
        FColMinWidths[size_t(Col)] = -1;
}

int TDVTableRows::GetColBestWidth(int Col) const
{
    int result = 0;
    for (int r = 0; r < Count(); ++r)
        if (const TDVTableCellData* cell = Cell(r, Col); cell && cell->ColSpan() == 1) {
            // One percentage cell makes the whole column answer 0, so pixel widths beside it are
            // ignored.
            if (cell->BestWidth() < 0)
                return 0;
            result = std::max(result, cell->BestWidth());
        }
    return result;
}

int TDVTableRows::GetColPercentWidth(int Col, int Width) const
{
    int result = 0;
    for (int r = 0; r < Count(); ++r)
        if (const TDVTableCellData* cell = Cell(r, Col); cell && cell->ColSpan() == 1 && cell->BestWidth() < 0)
            result = std::max(result, int((long long)Width * -(long long)cell->BestWidth() / 100));
    return result;
}

bool TDVTableRows::IsPercentColumn(int Col) const
{
    for (int r = 0; r < Count(); ++r) {
        int mr, mc;
        const TDVTableCellData* cell = GetMainCell(r, Col, mr, mc);
        // A spanning percentage cell counts for its last column alone: one starting at column 1
        // with ColSpan 3 marks column 3.
        if (cell && cell->BestWidth() < 0 && mc + cell->ColSpan() - 1 == Col)
            return true;
    }
    return false;
}

int TDVTableRows::UndoItemNo() const
{
    return FTable ? FTable->GetUndoItemNo() : -1;
}

TDVUndoInfo* TDVTableRows::Record(int ItemNo, std::unique_ptr<TDVTableStep> Step) const
{
    IDVTableEditing* link = DVTableEditing();
    // When this answers null, the step is destroyed with the parameter, so callers must drop
    // pointers to it.
    if (ItemNo < 0 || !link || !MainDVData)
        return nullptr;
    return link->AddStep(*MainDVData, ItemNo, std::move(Step));
}

void TDVTableRows::Terminator(int ItemNo, bool Opening) const
{
    if (IDVTableEditing* link = DVTableEditing(); link && ItemNo >= 0 && MainDVData)
        link->ItemModifyTerminator(*MainDVData, ItemNo, Opening);
}

void TDVTableRows::CheckIndex(bool Valid) const
{
    if (!Valid)
        throw EDocViewError("Invalid row or column index");
}

int GetFirstTextStyle(const TCustomDVData& Document)
{
    for (int i = 0; i < Document.ItemCount(); ++i) {
        const TCustomDVItemInfo* item = Document.GetItem(i);
        // Takes the first item with a style number of zero or more and an empty tag; if there is
        // none, style 0 is the answer.
        if (item->StyleNo >= 0 && item->Tag.IntValue() == 0 && !item->Tag.HasString())
            return Document.GetActualStyle(*item);
    }
    return 0;
}

int GetFirstParaNo(const TCustomDVData& Document)
{
    return Document.ItemCount() == 0 ? 0 : Document.GetItem(0)->ParaNo;
}
