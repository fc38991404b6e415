// Recorded changes of a table's grid and of its record-kept properties: what each keeps and the inverse operation that reverses it.
#pragma once

#include "richtext/model/graphics/graphic.h"
#include "richtext/tables/grid/table_rows.h"

#include <memory>

class TDVUndoInfo;
#include <vector>

// One change of a table, with what reverses it. The editor's undo records hold steps and call Undo;
// undoing a step builds its opposite, which the redo (and the undo after it) runs in turn.
class TDVTableStep
{
public:
    virtual ~TDVTableStep() = default;
    TDVTableStep() = default;
    TDVTableStep(const TDVTableStep&) = delete;
    TDVTableStep& operator=(const TDVTableStep&) = delete;
    // Reverses the change on Table's grid (with Forward set: makes the change again). Opposite, when
    // given, is an empty step from NewOpposite, held by the undo record Container: it receives the
    // values and the objects (rows, cells, pictures) this run replaces, and so reverses this run.
    virtual void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) = 0;
    void Undo(TDVTableItemInfo& Table) { Undo(Table, nullptr, nullptr); }
    // An empty step of this step's class, running the other way.
    virtual std::unique_ptr<TDVTableStep> NewOpposite() const = 0;
    // Whether the change can alter the table's minimum width, and its size.
    bool AffectWidth = true;
    bool AffectSize = true;
    // The direction of Undo: false takes the recorded change back, true makes it again.
    bool Forward = false;
};

// A step class with its opposite of the same class and the other direction.
template <typename T> class TDVTableStepOf : public TDVTableStep
{
public:
    std::unique_ptr<TDVTableStep> NewOpposite() const override
    {
        auto result = std::make_unique<T>();
        result->Forward = !Forward;
        return result;
    }
};

// Rows inserted (deleted again).
class TDVTableInsertRowsStep : public TDVTableStepOf<TDVTableInsertRowsStep>
{
public:
    int Row = 0;
    int Count = 0;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// A cell inserted at a position (the entry removed again).
class TDVTableInsertCellStep : public TDVTableStepOf<TDVTableInsertCellStep>
{
public:
    int Row = 0;
    int Col = 0;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// A cell spread over the new cells right of it (the cells made again).
class TDVTableSpreadStep : public TDVTableStepOf<TDVTableSpreadStep>
{
public:
    int Row = 0;
    int Col = 0;
    int Span = 0;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

class TDVTableSpanStep : public TDVTableStepOf<TDVTableSpanStep>
{
public:
    int Row = 0;
    int Col = 0;
    bool IsColSpan = false;
    int OldSpan = 1;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// An empty cell given other styles (the old styles given back).
class TDVTableEmptyCellStylesStep : public TDVTableStepOf<TDVTableEmptyCellStylesStep>
{
public:
    int Row = 0;
    int Col = 0;
    int OldStyleNo = 0;
    int OldParaNo = 0;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// A step over the rectangle of RowCount × ColCount positions from (Row, Col).
template <typename T> class TDVTableRectStep : public TDVTableStepOf<T>
{
public:
    int Row = 0;
    int Col = 0;
    int RowCount = 0;
    int ColCount = 0;
};

// New cells of a rectangle freed (made again), and covered entries inserted (removed again).
class TDVTableFreeEmptyCellsStep : public TDVTableRectStep<TDVTableFreeEmptyCellsStep>
{
public:
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

class TDVTableInsertEmptyCellsStep : public TDVTableRectStep<TDVTableInsertEmptyCellsStep>
{
public:
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// A merged cell split at a row (or a column): the lower (right) part joins it again.
class TDVTableSplitStep : public TDVTableStepOf<TDVTableSplitStep>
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
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// Rows removed: the row objects with their cells, in their order.
class TDVTableDeleteRowsStep : public TDVTableStepOf<TDVTableDeleteRowsStep>
{
public:
    int Row = 0;
    int Count = 0;
    std::vector<std::unique_ptr<TDVTableRow>> RowList;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// Columns removed: per row, the entries from the last deleted column to the first.
class TDVTableDeleteColsStep : public TDVTableStepOf<TDVTableDeleteColsStep>
{
public:
    int Col = 0;
    int Count = 0;
    std::vector<std::unique_ptr<TDVTableCellData>> CellList;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// Cells cleared: the old cells at the positions (RowList[i], ColList[i]).
class TDVTableClearCellsStep : public TDVTableStepOf<TDVTableClearCellsStep>
{
public:
    std::vector<std::unique_ptr<TDVTableCellData>> OldCells;
    std::vector<int> RowList;
    std::vector<int> ColList;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// Cells replaced by others at the positions (RowList[i], ColList[i]) (an operation run over the
// cells' content): the old cells, put back by the undo, whose opposite keeps those it replaces.
class TDVTableSwapCellsStep : public TDVTableStepOf<TDVTableSwapCellsStep>
{
public:
    std::vector<std::unique_ptr<TDVTableCellData>> OldCells;
    std::vector<int> RowList;
    std::vector<int> ColList;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// Cells merged into the cell at (Row, Col): its old spans and best width, and every absorbed cell
// with its position (rectangle order).
class TDVTableMergeStep : public TDVTableStepOf<TDVTableMergeStep>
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
    // Whether the merge gave the main cell the best width of the rectangle.
    bool ChangeBestWidth = true;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

class TDVTableUnmergeStep : public TDVTableStepOf<TDVTableUnmergeStep>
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
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// The visible borders of a cell (Row, Col) or of the table (-1, -1).
class TDVTableVisibleBordersStep : public TDVTableStepOf<TDVTableVisibleBordersStep>
{
public:
    int Row = -1;
    int Col = -1;
    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

class TDVTableRowVAlignStep : public TDVTableStepOf<TDVTableRowVAlignStep>
{
public:
    int Row = 0;
    TDVCellVAlign OldVAlign = dvcTop;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};

// The background picture of a cell (Row, Col) or of the table (-1, -1): the old one, or none.
class TDVTableBackgroundImageStep : public TDVTableStepOf<TDVTableBackgroundImageStep>
{
public:
    int Row = -1;
    int Col = -1;
    std::unique_ptr<TDVGraphic> OldImage;
    void Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container) override;
};
