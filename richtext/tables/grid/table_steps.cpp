/*
 * Runs recorded table changes backwards or forwards on the grid, one Undo per step class. A run
 * first fills the opposite step, if there is one, with the positions and values that will reverse
 * it, and only then changes the table, because the old state is gone afterwards. Steps that work
 * on rows or columns choose between a grid operation and its inverse by Forward, while steps that
 * hold a plain value or picture swap it with the current one and run the same code both ways.
 * Cells, rows and pictures change owner between grid and step rather than being copied. All but
 * the row alignment step finish with Table.Changed().
 */
#include "richtext/tables/grid/table_steps.h"

#include "richtext/tables/table_item.h"

namespace {

// The opposite handed to a step's undo, as the step's own class (none without an opposite).
template <typename T> T* As(TDVTableStep* Opposite)
{
    // The cast is unchecked, so Opposite must come from NewOpposite of the same step class. A null
    // pointer stays null, which lets callers test the result.
    return static_cast<T*>(Opposite);
}

} // namespace

void TDVTableInsertRowsStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    if (auto* o = As<TDVTableInsertRowsStep>(Opposite)) {
        o->Row = Row;
        o->Count = Count;
    }
    // With Row 2 and Count 3, a backward run deletes rows 2 to 4, and its opposite, whose Forward
    // is true, inserts three rows at 2 again.
    if (Forward)
        Table.Rows().InsertFullRows(Row, Count);
    else
        Table.Rows().DeleteFullRows(Row, Count);
    Table.Changed();
}

void TDVTableInsertCellStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    if (auto* o = As<TDVTableInsertCellStep>(Opposite)) {
        o->Row = Row;
        o->Col = Col;
    }
    // Only this one row gets longer or shorter, so the other rows need steps of their own to keep
    // the column counts equal.
    if (Forward)
        Table.Rows().Row(Row)->Insert(Col);
    else
        Table.Rows().Row(Row)->Delete(Col);
    Table.Changed();
}

void TDVTableSpreadStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    if (auto* o = As<TDVTableSpreadStep>(Opposite)) {
        o->Row = Row;
        o->Col = Col;
        o->Span = Span;
    }
    if (Forward)
        Table.Rows().SpreadOverEmptyCells(Row, Col, Span);
    else
        Table.Rows().UndoSpreadOverEmptyCells(Row, Col, Span);
    Table.Changed();
}

void TDVTableSpanStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    TDVTableCellData* cell = Table.Cells(Row, Col);
    if (auto* o = As<TDVTableSpanStep>(Opposite)) {
        o->Row = Row;
        o->Col = Col;
        o->IsColSpan = IsColSpan;
        // Read before SetSpans overwrites it. If the cell spans 3 columns now and OldSpan is 1,
        // the opposite keeps 3 and the cell goes back to 1, so Forward is not needed here.
        o->OldSpan = IsColSpan ? cell->ColSpan() : cell->RowSpan();
    }
    // SetSpans takes the row span first, and the span this step does not concern is passed back
    // unchanged.
    if (IsColSpan)
        cell->SetSpans(cell->RowSpan(), OldSpan);
    else
        cell->SetSpans(OldSpan, cell->ColSpan());
    Table.Changed();
}

void TDVTableEmptyCellStylesStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    TDVTableCellData* cell = Table.Cells(Row, Col);
    if (auto* o = As<TDVTableEmptyCellStylesStep>(Opposite)) {
        o->Row = Row;
        o->Col = Col;
        // The styles must be read before Clear removes the item that carries them. For a cell
        // without items the opposite keeps its default styles of 0.
        if (cell->ItemCount() > 0) {
            o->OldStyleNo = cell->GetItem(0)->StyleNo;
            o->OldParaNo = cell->GetItem(0)->ParaNo;
        }
    }
    cell->Clear();
    // An empty text item is put back so that the cleared cell still has an item to carry the
    // styles.
    cell->AddNLATag(QByteArray(), OldStyleNo, OldParaNo, 0);
    Table.Changed();
}

namespace {

// T is deduced from the step passed in, so Opposite is cast to that same class.
template <typename T> void CopyRect(const T& From, TDVTableStep* Opposite)
{
    if (auto* o = static_cast<T*>(Opposite)) {
        o->Row = From.Row;
        o->Col = From.Col;
        o->RowCount = From.RowCount;
        o->ColCount = From.ColCount;
    }
}

} // namespace

void TDVTableFreeEmptyCellsStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    CopyRect(*this, Opposite);
    if (Forward)
        Table.Rows().FreeCells(Row, Col, RowCount, ColCount);
    else
        Table.Rows().CreateCells(Row, Col, RowCount, ColCount);
    Table.Changed();
}

void TDVTableInsertEmptyCellsStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    CopyRect(*this, Opposite);
    if (Forward)
        Table.Rows().InsertEmptyEntries(Row, Col, RowCount, ColCount);
    else
        Table.Rows().DeleteEntries(Row, Col, RowCount, ColCount);
    Table.Changed();
}

void TDVTableSplitStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    const TDVTableCellData* cell = Table.Cells(Row, Col);
    if (auto* o = As<TDVTableSplitStep>(Opposite)) {
        o->Horizontal = Horizontal;
        o->Row = Row;
        o->Col = Col;
        o->SplitAt = SplitAt;
        o->Divided = Divided;
        // Only the backward branch uses OldBest. A redo therefore has to store the size from
        // before the split here, for the undo that follows it.
        o->OldBest = Horizontal ? cell->BestHeight() : cell->BestWidth();
    }
    if (Forward && Horizontal)
        Table.Rows().SplitCellAtRow(Row, Col, SplitAt, Divided);
    else if (Forward)
        Table.Rows().SplitCellAtCol(Row, Col, SplitAt, Divided);
    else if (Horizontal)
        Table.Rows().UndoSplitCellAtRow(Row, Col, OldBest, SplitAt);
    else
        Table.Rows().UndoSplitCellAtCol(Row, Col, OldBest, SplitAt);
    Table.Changed();
}

void TDVTableDeleteRowsStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container)
{
    if (auto* o = As<TDVTableDeleteRowsStep>(Opposite)) {
        o->Row = Row;
        o->Count = Count;
    }
    // The opposite is passed as the record that receives the removed rows, held by Container. The
    // item number is -1, the grid's value for no undo item, as this run is itself part of an undo
    // or redo.
    if (Forward)
        Table.Rows().RemoveRows(-1, Row, Opposite, Container, Count);
    else
        Table.Rows().UndoDeleteRows(Row, RowList);
    Table.Changed();
}

void TDVTableDeleteColsStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container)
{
    if (auto* o = As<TDVTableDeleteColsStep>(Opposite)) {
        o->Col = Col;
        o->Count = Count;
    }
    // As with rows, the removed entries go to the opposite, and a backward run hands CellList back
    // to the grid.
    if (Forward)
        Table.Rows().RemoveCols(-1, Col, Opposite, Container, Count);
    else
        Table.Rows().UndoDeleteCols(Col, CellList);
    Table.Changed();
}

void TDVTableClearCellsStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container)
{
    auto* o = As<TDVTableClearCellsStep>(Opposite);
    if (o) {
        o->RowList = RowList;
        o->ColList = ColList;
    }
    // Without an opposite there is nowhere to keep the old cells, so null is passed. A backward
    // run gives its opposite positions only, since clearing again needs no stored cells.
    if (Forward)
        Table.Rows().ClearCells(o ? &o->OldCells : nullptr, RowList, Container, ColList);
    else
        Table.Rows().UndoClearCells(OldCells, RowList, ColList);
    Table.Changed();
}

void TDVTableSwapCellsStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container)
{
    auto* o = As<TDVTableSwapCellsStep>(Opposite);
    if (o) {
        o->RowList = RowList;
        o->ColList = ColList;
    }
    // Entry i of the three lists describes one position, and the shortest list ends the loop. Both
    // the stored entry and, with an opposite, the replaced one must be real cells, because they
    // are used without a null test.
    for (size_t i = 0; i < OldCells.size() && i < RowList.size() && i < ColList.size(); ++i) {
        TDVTableRow* row = Table.Rows().Row(RowList[i]);
        // The plain pointer stays valid after the move below, because the row then owns the same
        // object.
        TDVTableCellData* kept = OldCells[i].get();
        kept->SetRow(row);
        std::unique_ptr<TDVTableCellData> current = row->PutCell(ColList[i], std::move(OldCells[i]));
        kept->MovingFromUndoList();
        if (o) {
            current->MovingToUndoList(Container);
            // Appending in loop order keeps the opposite's cells matched to its copied positions.
            // Without an opposite the replaced cell is freed at the end of the pass.
            o->OldCells.push_back(std::move(current));
        }
    }
    // The moved entries are null by now, and with the list empty another run would swap nothing.
    OldCells.clear();
    Table.Changed();
}

void TDVTableMergeStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo* Container)
{
    auto* o = As<TDVTableMergeStep>(Opposite);
    if (o) {
        o->Row = Row;
        o->Col = Col;
        // Old spans and best width are copied from this step, not read from the cell: they
        // describe the cell before the merge, whichever direction runs now.
        o->OldColSpan = OldColSpan;
        o->OldRowSpan = OldRowSpan;
        o->OldBestWidth = OldBestWidth;
        o->ColCount = ColCount;
        o->RowCount = RowCount;
        o->ChangeBestWidth = ChangeBestWidth;
    }
    // A redo calls the unchecked merge directly with the recorded rectangle, and the absorbed
    // cells go into the opposite when there is one.
    if (Forward)
        Table.Rows().MergeRectangle(Row, Col, ColCount, RowCount, ChangeBestWidth, o, Container);
    else
        Table.Rows().UndoMergeCells(
            Row, Col, OldBestWidth, MergeItems, MergeRows, MergeCols, MergeCounts, OldRowSpan, OldColSpan);
    Table.Changed();
}

void TDVTableUnmergeStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    if (auto* o = As<TDVTableUnmergeStep>(Opposite)) {
        o->Row = Row;
        o->Col = Col;
        // These are the values from before the unmerge, so they pass unchanged from step to step.
        o->OldColSpan = OldColSpan;
        o->OldRowSpan = OldRowSpan;
        o->UnmergeCols = UnmergeCols;
        o->UnmergeRows = UnmergeRows;
        o->OldBestWidth = OldBestWidth;
        o->OldBestHeight = OldBestHeight;
    }
    if (Forward)
        Table.Rows().DoUnmergeCell(Row, Col, UnmergeCols, UnmergeRows);
    else
        Table.Rows().UndoUnmergeCell(Row, Col, OldBestHeight, OldBestWidth, OldRowSpan, OldColSpan);
    Table.Changed();
}

void TDVTableVisibleBordersStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    // A negative Row stands for the table itself. The current sides are copied to the opposite
    // before the write below replaces them.
    const TDVBooleanRect& now = Row < 0 ? Table.VisibleBorders() : Table.Cells(Row, Col)->VisibleBorders();
    if (auto* o = As<TDVTableVisibleBordersStep>(Opposite)) {
        o->Row = Row;
        o->Col = Col;
        o->Left = now.Left;
        o->Top = now.Top;
        o->Right = now.Right;
        o->Bottom = now.Bottom;
    }
    TDVBooleanRect sides;
    sides.SetValues(Left, Top, Right, Bottom);
    if (Row < 0)
        Table.WriteVisibleBorders(sides);
    else
        Table.Cells(Row, Col)->SetVisibleBorders(sides);
    Table.Changed();
}

void TDVTableRowVAlignStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    if (auto* o = As<TDVTableRowVAlignStep>(Opposite)) {
        o->Row = Row;
        // The current alignment is saved before the assignment, so repeated undo and redo swap the
        // two values.
        o->OldVAlign = Table.Rows().Row(Row)->VAlign;
    }
    Table.Rows().Row(Row)->VAlign = OldVAlign;
}

void TDVTableBackgroundImageStep::Undo(TDVTableItemInfo& Table, TDVTableStep* Opposite, TDVUndoInfo*)
{
    auto* o = As<TDVTableBackgroundImageStep>(Opposite);
    // The current picture is taken out before the stored one goes in. It moves to the opposite, or
    // is freed on return when there is none.
    std::unique_ptr<TDVGraphic> current
        = Row < 0 ? Table.ReleaseBackgroundImage() : Table.Cells(Row, Col)->ReleaseBackgroundImage();
    if (o) {
        o->Row = Row;
        o->Col = Col;
        o->OldImage = std::move(current);
    }
    if (Row < 0)
        Table.TakeBackgroundImage(std::move(OldImage));
    else
        Table.Cells(Row, Col)->TakeBackgroundImage(std::move(OldImage));
    Table.Changed();
}
