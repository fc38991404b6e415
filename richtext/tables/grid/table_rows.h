// The grid of a table: rows of cells where merged cells stand at their top-left position and covered positions hold none, with the merge rules and the grid operations and their inverses.
#pragma once

#include "richtext/model/document/sub_data.h"
#include "richtext/tables/table_cell.h"

#include <vector>

class TDVTableItemInfo;
class TDVTableRows;
class TDVTableMergeStep;
class TDVTableStep;
class TDVUndoInfo;

// A row: the cell of each column, none at a covered position.
class TDVTableRow : public TDVDataList
{
public:
    TDVTableRow(int nCols, TDVTableRows* ARows, TCustomDVData* MainDVData);
    // The cells go while the row can still answer them.
    ~TDVTableRow() override { Clear(); }

    TDVCellVAlign VAlign = dvcTop;
    bool PageBreakBefore = false;
    TDVTableRows* Rows() const { return FRows; }
    void SetRows(TDVTableRows* ARows) { FRows = ARows; }
    TCustomDVData* GetParentDVData() const override;

    TDVTableCellData* Cell(int Index) const { return static_cast<TDVTableCellData*>(Items(Index)); }
    // A new cell at the end, or at Index.
    TDVTableCellData* Add();
    TDVTableCellData* Insert(int Index);
    // Places a covered position, or an existing cell (which takes this row), at Index; PutCell
    // replaces the entry and hands back what stood there.
    void InsertEmpty(int Index);
    void InsertCell(int Index, std::unique_ptr<TDVTableCellData> Cell);
    std::unique_ptr<TDVTableCellData> PutCell(int Index, std::unique_ptr<TDVTableCellData> Cell);
    std::unique_ptr<TDVTableCellData> TakeCell(int Index);

    // The largest BestHeight of the row's cells that span only it.
    int GetBestHeight() const;
    // The largest height of those cells' contents (GetCellHeight), 10 when that is 0.
    int GetHeight(bool IgnoreContentHeight) const;
    // RowIndex >= TopRow and some cell of the row ends at or above row TopRow + Count - 1.
    bool HasCellEndingWithin(int RowIndex, int TopRow, int Count) const;

    // The last known index of the row, checked before it is trusted.
    int CachedIndex = -1;

private:
    TDVTableRows* FRows;
};

class TDVTableRows : public TDVList<TDVTableRow>
{
public:
    TDVTableRows(int nRows, int nCols, TCustomDVData* AMainDVData, TDVTableItemInfo* ATable);
    ~TDVTableRows() override { Clear(); }

    // The document that holds the table (none while it is in no document); cells reach the root
    // document and the style sheet through it.
    TCustomDVData* MainDVData;
    TDVTableItemInfo* Table() const { return FTable; }

    TDVTableRow* Row(int Index) const { return Items(Index); }
    TDVTableCellData* Cell(int Row, int Col) const { return Items(Row)->Cell(Col); }
    int ColCount() const { return Count() == 0 ? 0 : Items(0)->Count(); }
    // Frees every row and makes nRows rows of nCols new cells.
    void Reset(int nRows, int nCols);
    // Raises EDocViewError "A table cannot have more than 100000 cells" (the number is
    // DVMaxTableCells) when a grid of Rows x Cols would hold more: the grid operations and the
    // making of a grid refuse such a size before they change anything.
    static void CheckSize(long long Rows, long long Cols);
    // Whether this grid may grow to Rows x Cols: within CheckSize's limit, and with the tables of
    // the whole document it is in still within DVMaxTableCells together.
    bool Fits(long long Rows, long long Cols) const;
    // CheckSize, then EDocViewError "A document cannot have more than 100000 table cells" when the
    // grid would not fit in its document: the grid operations refuse before they change anything.
    void CheckGrowth(long long Rows, long long Cols) const;
    TDVTableRow* Add(int nCols);
    TDVTableRow* Insert(int Index, int nCols);
    void InsertRowObject(int Index, std::unique_ptr<TDVTableRow> Row);
    bool Empty() const { return Count() == 0 || Items(0)->Count() == 0; }
    // The index of a row of this grid (-1 when it is not one).
    int IndexOfRow(const TDVTableRow* Row) const;
    // Calls Proc(Row, Col, Cell) for every cell of its own, row by row.
    template <typename F> void ForEachCell(F Proc) const
    {
        for (int r = 0; r < Count(); ++r) {
            const TDVTableRow* row = Items(r);
            for (int c = 0; c < row->Count(); ++c)
                if (TDVTableCellData* cell = row->Cell(c))
                    Proc(r, c, *cell);
        }
    }

    // The cell that covers (ARow, ACol) and its position.
    TDVTableCellData* GetMainCell(int ARow, int ACol, int& MRow, int& MCol) const;
    bool CanMergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC) const;
    void MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC, bool ChangeBestWidth);
    // The merge itself, unchecked: the cells of the rectangle give their items to its top-left cell
    // and leave the grid, kept in Step (held by the undo record Container) when there is one.
    void MergeRectangle(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool ChangeBestWidth,
        TDVTableMergeStep* Step, TDVUndoInfo* Container);

    // Column and row questions of the layout. While widths are kept, a column's answer is kept too.
    int GetColMinWidth(int Col, const TDVScreenAndDevice* sad, TCanvas* Canvas) const;
    // The minimum width of the cell of its own at (Row, Col). While widths are kept, those measured
    // on screen (no device record) on one canvas are remembered by position and given again while
    // the same cell with as many items is there.
    int CellMinWidth(int Row, int Col, TDVTableCellData& Cell, const TDVScreenAndDevice* sad, TCanvas* Canvas) const;
    // Forgets the remembered widths and starts (Keep) or stops keeping them.
    void KeepMinWidths(bool Keep) const;
    // Forgets the remembered width of the cell at (Row, Col) only: its content changed in place.
    void ForgetMinWidth(int Row, int Col) const;
    bool KeepsMinWidths() const { return FKeepMinWidths; }
    // Starts keeping the widths of a table changed since its last layout: the layout that follows
    // takes them (TakeKeptForLayout, once) instead of measuring every cell again.
    void KeepMinWidthsForLayout() const;
    bool KeptForLayout() const { return FKeepMinWidths && FKeptForLayout; }
    bool TakeKeptForLayout() const
    {
        const bool result = KeptForLayout();
        FKeptForLayout = false;
        return result;
    }
    int GetColBestWidth(int Col) const;
    int GetColPercentWidth(int Col, int Width) const;
    bool IsPercentColumn(int Col) const;

    // Grid operations (each keeps the grid whole and, with undo on, first records what reverses
    // it) and their inverses; indexes outside the grid raise EDocViewError "Invalid row or column
    // index", and rows or columns inserted or split off past the cell limits CheckGrowth's errors.
    void InsertFullRows(int Index, int Count);
    void DeleteFullRows(int Index, int Count);
    void SpreadOverEmptyCells(int Row, int Col, int Span);
    void UndoSpreadOverEmptyCells(int Row, int Col, int Span);
    void SetSpan(int ItemNo, int Row, int Col, bool IsColSpan, int Value);
    void ChangeEmptyCellStyles(int ItemNo, int Row, int Col, int ParaNo, int StyleNo);
    void FreeCells(int Row, int Col, int RowCount, int ColCount);
    void CreateCells(int Row, int Col, int RowCount, int ColCount);
    void InsertEmptyEntries(int Row, int Col, int RowCount, int ColCount);
    void DeleteEntries(int Row, int Col, int RowCount, int ColCount);
    void SplitCellAtRow(int Row, int Col, int SplitRow, bool DivideHeight);
    void UndoSplitCellAtRow(int Row, int Col, int OldBestHeight, int SplitRow);
    void SplitCellAtCol(int Row, int Col, int SplitCol, bool DivideWidth);
    void UndoSplitCellAtCol(int Row, int Col, int OldBestWidth, int SplitCol);
    void RemoveRows(int ItemNo, int Index, TDVTableStep* Record, TDVUndoInfo* Container, int Count);
    void UndoDeleteRows(int Index, std::vector<std::unique_ptr<TDVTableRow>>& RowList);
    void RemoveCols(int ItemNo, int Index, TDVTableStep* Record, TDVUndoInfo* Container, int Count);
    void UndoDeleteCols(int Index, std::vector<std::unique_ptr<TDVTableCellData>>& CellList);
    // Clears the cells at the positions (RowList[i], ColList[i]); with OldCells (undo) the old cells
    // are kept there and new ones take their places.
    void ClearCells(std::vector<std::unique_ptr<TDVTableCellData>>* OldCells, const std::vector<int>& RowList,
        TDVUndoInfo* Container, const std::vector<int>& ColList);
    void UndoClearCells(std::vector<std::unique_ptr<TDVTableCellData>>& OldCells, const std::vector<int>& RowList,
        const std::vector<int>& ColList);
    // Clears the cells at the positions, keeping the old cells in a recorded step when undo is on;
    // nothing when no cell there holds anything clearing would take away.
    void DoClearCells(const std::vector<int>& RowList, const std::vector<int>& ColList);
    void UndoMergeCells(int Row, int Col, int OldBestWidth, std::vector<std::unique_ptr<TDVTableCellData>>& MergeItems,
        const std::vector<int>& MergeRows, const std::vector<int>& MergeCols, const std::vector<int>& MergeCounts,
        int OldRowSpan, int OldColSpan);
    void UnmergeCell(int Row, int Col, bool UnmergeCols, bool UnmergeRows);
    void UnmergeRect(int Row, int Col, int RowCount, int ColCount, bool UnmergeCols, bool UnmergeRows);
    void DoUnmergeCell(int Row, int Col, bool UnmergeCols, bool UnmergeRows);
    void UndoUnmergeCell(int Row, int Col, int OldBestHeight, int OldBestWidth, int OldRowSpan, int OldColSpan);
    void DoInsertCols(int Index, int Count, bool DivideWidth, int CopyIndex);
    void DoInsertRows(int Index, int Count, bool DivideHeight, int CopyIndex);
    void DoDeleteRows(int Index, int Count, bool DecreaseHeight);
    void DoDeleteCols(int Index, int Count, bool DecreaseWidth);
    // Deletes, last to first, the rows that hold no cell of their own (every position covered from
    // above); the cells over them get shorter.
    void DeleteEmptyRows();
    // Split a cell into Count columns (rows); the number of columns (rows) added.
    int SplitCellVertically(int Row, int Col, int Count);
    int SplitCellHorizontally(int Row, int Col, int Count);
    int SplitCellsVertically(int TopRow, int LeftCol, int Count, int RowCount, int ColCount);
    int SplitCellsHorizontally(int TopRow, int LeftCol, int Count, int RowCount, int ColCount);

    // Every cell of the rectangle leaves for an undo record (Container), or comes back from it.
    void CellsToUndoList(int Row, int Col, int RowCount, int ColCount, TDVUndoInfo* Container);
    void CellsFromUndoList(int Row, int Col, int RowCount, int ColCount);

private:
    // Clips the merge rectangle to the grid; false when nothing is left to merge.
    bool AdjustMergeSpans(int TopRow, int LeftCol, int& ColSpan, int& RowSpan) const;
    int MergedBestWidth(int TopRow, int LeftCol, int ColSpan, int RowSpan) const;
    // The table's undo item number, or -1 without undo.
    int UndoItemNo() const;
    // Records a step of the table at ItemNo; the record holding it, or none (the step is dropped).
    TDVUndoInfo* Record(int ItemNo, std::unique_ptr<TDVTableStep> Step) const;
    void Terminator(int ItemNo, bool Opening) const;
    void CheckIndex(bool Valid) const;

    TDVTableItemInfo* FTable;
    struct TKeptMinWidth
    {
        const TDVTableCellData* Cell = nullptr;
        int ItemCount = 0;
        int Width = 0;
    };
    mutable std::vector<TKeptMinWidth> FMinWidths;
    // The kept minimum width of each column, -1 when not known.
    mutable std::vector<int> FColMinWidths;
    mutable const TCanvas* FMinWidthsCanvas = nullptr;
    mutable bool FKeepMinWidths = false;
    mutable bool FKeptForLayout = false;
};

// The text style of the first untagged text item of a document (0 when none), and the paragraph
// style of its first item (0 for an empty document): the look a cleared cell keeps.
int GetFirstTextStyle(const TCustomDVData& Document);
int GetFirstParaNo(const TCustomDVData& Document);
