// Recorded changes of a table's grid and of its record-kept properties: what each keeps and the inverse operation that reverses it.
#pragma once

#include "richtext/model/graphics/graphic.h"
#include "richtext/tables/grid/table_rows.h"

#include <memory>
#include <vector>

// One change of a table, with what reverses it. The editor's undo records hold steps and call Undo.
class TDVTableStep
{
public:
    virtual ~TDVTableStep() = default;
    TDVTableStep() = default;
    TDVTableStep(const TDVTableStep&) = delete;
    TDVTableStep& operator=(const TDVTableStep&) = delete;
    // Reverses the change on Table's grid.
    virtual void Undo(TDVTableItemInfo& Table) = 0;
    // Whether the change can alter the table's minimum width, and its size.
    bool AffectWidth = true;
    bool AffectSize = true;
};

// Rows inserted (deleted again).
class TDVTableInsertRowsStep : public TDVTableStep
{
public:
    int Row = 0;
    int Count = 0;
    void Undo(TDVTableItemInfo& Table) override;
};

// A cell inserted at a position (the entry removed again).
class TDVTableInsertCellStep : public TDVTableStep
{
public:
    int Row = 0;
    int Col = 0;
    void Undo(TDVTableItemInfo& Table) override;
};

// A cell spread over the new cells right of it (the cells made again).
class TDVTableSpreadStep : public TDVTableStep
{
public:
    int Row = 0;
    int Col = 0;
    int Span = 0;
    void Undo(TDVTableItemInfo& Table) override;
};

class TDVTableSpanStep : public TDVTableStep
{
public:
    int Row = 0;
    int Col = 0;
    bool IsColSpan = false;
    int OldSpan = 1;
    void Undo(TDVTableItemInfo& Table) override;
};

// An empty cell given other styles (the old styles given back).
class TDVTableEmptyCellStylesStep : public TDVTableStep
{
public:
    int Row = 0;
    int Col = 0;
    int OldStyleNo = 0;
    int OldParaNo = 0;
    void Undo(TDVTableItemInfo& Table) override;
};

// A step over the rectangle of RowCount × ColCount positions from (Row, Col).
class TDVTableRectStep : public TDVTableStep
{
public:
    int Row = 0;
    int Col = 0;
    int RowCount = 0;
    int ColCount = 0;
};

// New cells of a rectangle freed (made again), and covered entries inserted (removed again).
class TDVTableFreeEmptyCellsStep : public TDVTableRectStep
{
public:
    void Undo(TDVTableItemInfo& Table) override;
};

class TDVTableInsertEmptyCellsStep : public TDVTableRectStep
{
public:
    void Undo(TDVTableItemInfo& Table) override;
};

// A merged cell split at a row (or a column): the lower (right) part joins it again.
class TDVTableSplitStep : public TDVTableStep
{
public:
    bool Horizontal = true;
    int Row = 0;
    int Col = 0;
    // The row (column) where the new cell starts.
    int SplitAt = 0;
    bool Divided = false;
    // The old BestHeight (BestWidth) of the cell.
    int OldBest = 0;
    void Undo(TDVTableItemInfo& Table) override;
};

// Rows removed: the row objects with their cells, in their order.
class TDVTableDeleteRowsStep : public TDVTableStep
{
public:
    int Row = 0;
    int Count = 0;
    std::vector<std::unique_ptr<TDVTableRow>> RowList;
    void Undo(TDVTableItemInfo& Table) override;
};

// Columns removed: per row, the entries from the last deleted column to the first.
class TDVTableDeleteColsStep : public TDVTableStep
{
public:
    int Col = 0;
    int Count = 0;
    std::vector<std::unique_ptr<TDVTableCellData>> CellList;
    void Undo(TDVTableItemInfo& Table) override;
};

// Cells cleared: the old cells at the positions (RowList[i], ColList[i]).
class TDVTableClearCellsStep : public TDVTableStep
{
public:
    std::vector<std::unique_ptr<TDVTableCellData>> OldCells;
    std::vector<int> RowList;
    std::vector<int> ColList;
    void Undo(TDVTableItemInfo& Table) override;
};

// Cells merged into the cell at (Row, Col): its old spans and best width, and every absorbed cell
// with its position (rectangle order).
class TDVTableMergeStep : public TDVTableStep
{
public:
    int Row = 0;
    int Col = 0;
    int OldColSpan = 1;
    int OldRowSpan = 1;
    int OldBestWidth = 0;
    int ColCount = 0;
    int RowCount = 0;
    std::vector<std::unique_ptr<TDVTableCellData>> MergeItems;
    std::vector<int> MergeRows;
    std::vector<int> MergeCols;
    // How many items each absorbed cell gave to the main cell (0 when it held nothing).
    std::vector<int> MergeCounts;
    void Undo(TDVTableItemInfo& Table) override;
};

class TDVTableUnmergeStep : public TDVTableStep
{
public:
    int Row = 0;
    int Col = 0;
    int OldColSpan = 1;
    int OldRowSpan = 1;
    bool UnmergeCols = false;
    bool UnmergeRows = false;
    int OldBestWidth = 0;
    int OldBestHeight = 0;
    void Undo(TDVTableItemInfo& Table) override;
};

// The visible borders of a cell (Row, Col) or of the table (-1, -1).
class TDVTableVisibleBordersStep : public TDVTableStep
{
public:
    int Row = -1;
    int Col = -1;
    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
    void Undo(TDVTableItemInfo& Table) override;
};

class TDVTableRowVAlignStep : public TDVTableStep
{
public:
    int Row = 0;
    TDVCellVAlign OldVAlign = dvcTop;
    void Undo(TDVTableItemInfo& Table) override;
};

// The background picture of a cell (Row, Col) or of the table (-1, -1): the old one, or none.
class TDVTableBackgroundImageStep : public TDVTableStep
{
public:
    int Row = -1;
    int Col = -1;
    std::unique_ptr<TDVGraphic> OldImage;
    void Undo(TDVTableItemInfo& Table) override;
};
