#include "richtext/tables/grid/table_steps.h"

#include "richtext/tables/table_item.h"

void TDVTableInsertRowsStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().DeleteFullRows(Row, Count);
    Table.Changed();
}

void TDVTableInsertCellStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().Row(Row)->Delete(Col);
    Table.Changed();
}

void TDVTableSpreadStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().UndoSpreadOverEmptyCells(Row, Col, Span);
    Table.Changed();
}

void TDVTableSpanStep::Undo(TDVTableItemInfo& Table)
{
    TDVTableCellData* cell = Table.Cells(Row, Col);
    if (IsColSpan)
        cell->SetSpans(cell->RowSpan(), OldSpan);
    else
        cell->SetSpans(OldSpan, cell->ColSpan());
    Table.Changed();
}

void TDVTableEmptyCellStylesStep::Undo(TDVTableItemInfo& Table)
{
    TDVTableCellData* cell = Table.Cells(Row, Col);
    cell->Clear();
    cell->AddNLATag(QByteArray(), OldStyleNo, OldParaNo, 0);
    Table.Changed();
}

void TDVTableFreeEmptyCellsStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().CreateCells(Row, Col, RowCount, ColCount);
    Table.Changed();
}

void TDVTableInsertEmptyCellsStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().DeleteEntries(Row, Col, RowCount, ColCount);
    Table.Changed();
}

void TDVTableSplitStep::Undo(TDVTableItemInfo& Table)
{
    if (Horizontal)
        Table.Rows().UndoSplitCellAtRow(Row, Col, OldBest, SplitAt);
    else
        Table.Rows().UndoSplitCellAtCol(Row, Col, OldBest, SplitAt);
    Table.Changed();
}

void TDVTableDeleteRowsStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().UndoDeleteRows(Row, RowList);
    Table.Changed();
}

void TDVTableDeleteColsStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().UndoDeleteCols(Col, CellList);
    Table.Changed();
}

void TDVTableClearCellsStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().UndoClearCells(OldCells, RowList, ColList);
    Table.Changed();
}

void TDVTableMergeStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().UndoMergeCells(Row, Col, OldBestWidth, MergeItems, MergeRows, MergeCols, MergeCounts, OldRowSpan, OldColSpan);
    Table.Changed();
}

void TDVTableUnmergeStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().UndoUnmergeCell(Row, Col, OldBestHeight, OldBestWidth, OldRowSpan, OldColSpan);
    Table.Changed();
}

void TDVTableVisibleBordersStep::Undo(TDVTableItemInfo& Table)
{
    TDVBooleanRect sides;
    sides.SetValues(Left, Top, Right, Bottom);
    if (Row < 0)
        Table.WriteVisibleBorders(sides);
    else
        Table.Cells(Row, Col)->SetVisibleBorders(sides);
    Table.Changed();
}

void TDVTableRowVAlignStep::Undo(TDVTableItemInfo& Table)
{
    Table.Rows().Row(Row)->VAlign = OldVAlign;
}

void TDVTableBackgroundImageStep::Undo(TDVTableItemInfo& Table)
{
    if (Row < 0)
        Table.TakeBackgroundImage(std::move(OldImage));
    else
        Table.Cells(Row, Col)->TakeBackgroundImage(std::move(OldImage));
    Table.Changed();
}
