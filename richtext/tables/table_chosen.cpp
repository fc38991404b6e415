// The chosen cell of a table: the cell whose document is the active sub-document of the document that holds the table (a search that finds text in it, a click in it, its open editor), and the table's place inside its document's selection.
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/input/formatted_document.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item_impl.h"

int TDVTableItemInfo::ChosenCellRow() const { return F->ChosenCellRow; }

int TDVTableItemInfo::ChosenCellCol() const { return F->ChosenCellCol; }

// Keeps the stored position usable after the grid changed. A position outside the grid is dropped,
// and one that lies under a merged cell moves to its main cell, because the same two variables go
// into GetMainCell and take its answer.
void TDVTableItemInfo::ValidateChosenCell()
{
    int& row = F->ChosenCellRow;
    int& col = F->ChosenCellCol;
    if (row < 0 || col < 0 || row >= RowCount() || col >= ColCount()) {
        row = col = -1;
        return;
    }
    if (!F->Rows.GetMainCell(row, col, row, col))
        row = col = -1;
}

// Tells the document first, then stores the position. It checks no range, so the caller must pass
// a position inside the grid.
void TDVTableItemInfo::AssignChosenCell(int Row, int Col)
{
    if (TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData))
        document->AssignChosenDVData(Cells(Row, Col), this);
    F->ChosenCellRow = Row;
    F->ChosenCellCol = Col;
}

// A state that is none or of another kind fails the cast and changes nothing.
void TDVTableItemInfo::ChooseSubDVData(TDVStoreSubDVData* StoreState)
{
    if (const auto* position = dynamic_cast<const TDVTableStoreSubDVData*>(StoreState))
        ChooseCell(position->Row, position->Col);
}

// Order matters here: the cell's selection is stored, the outer selection collapses behind the
// table, the cell becomes the chosen one, its editor opens where allowed, and only then is the
// selection put back.
void TDVTableItemInfo::ChooseCell(int Row, int Col)
{
    if (Row == F->ChosenCellRow && Col == F->ChosenCellCol)
        return;
    TDVTableCellData* cell = Row >= 0 && Row < RowCount() && Col >= 0 && Col < ColCount() ? Cells(Row, Col) : nullptr;
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    const int itemNo = GetMyItemNo();
    if (!cell || !document || itemNo < 0)
        return;
    // The selection the cell holds (a search put it there) survives the choosing.
    TDVTableInplaceParamStorage kept;
    if (auto* data = FormattedDocument(cell->GetDVData()))
        kept.StoreEditorSelection(*data);
    document->SetSelectionBounds(itemNo, 1, itemNo, 1);
    AssignChosenCell(Row, Col);
    if (F->State.Contains(dvtsEditMode) && F->State.Contains(dvtsInserted))
        EditCell(Row, Col);
    // Asked for again because GetDVData answers the editor's document once the editor is open, and
    // the kept selection must go there.
    cell = Cells(Row, Col);
    auto* data = cell ? FormattedDocument(cell->GetDVData()) : nullptr;
    if (!data)
        return;
    cell->ResetSubCoords();
    kept.LoadEditorSelection(*data);
    data->Invalidate();
}

// Only breaks the link with the document. Unlike CleanUpChosen it neither deselects the cell's
// content nor closes the editor.
void TDVTableItemInfo::UnchooseCell()
{
    ValidateChosenCell();
    if (F->ChosenCellRow >= 0)
        if (TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData))
            document->UnassignChosenDVData(Cells(F->ChosenCellRow, F->ChosenCellCol));
    F->ChosenCellRow = F->ChosenCellCol = -1;
}

void TDVTableItemInfo::CleanUpChosen()
{
    ValidateChosenCell();
    if (F->ChosenCellRow >= 0)
        if (TDVTableCellData* cell = Cells(F->ChosenCellRow, F->ChosenCellCol))
            cell->Deselect(nullptr, false);
    F->ChosenCellRow = F->ChosenCellCol = -1;
    CloseInplaceEditor(true);
}

bool TDVTableItemInfo::ChosenCellHasSelection()
{
    ValidateChosenCell();
    if (F->ChosenCellRow < 0)
        return false;
    auto* data = FormattedDocument(Cells(F->ChosenCellRow, F->ChosenCellCol)->GetDVData());
    return data && data->SelectionExists(false, true);
}

// The table counts only when the selection covers it from offset 0 to offset 1. With the table at
// item 3, bounds (3,0) to (3,1) or (2,4) to (4,0) hold it, while (3,1) to (5,0) begins behind it
// and does not.
bool TDVTableItemInfo::IsInsideParentSelection() const
{
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    if (!document)
        return false;
    if (document->State.Contains(dvstCompletelySelected))
        return true;
    int sNo, sOffs, eNo, eOffs;
    document->GetSelectionBounds(sNo, sOffs, eNo, eOffs, true);
    if (sNo < 0 || (sNo == eNo && sOffs == eOffs))
        return false;
    const int i = GetMyItemNo();
    return (sNo < i || (sNo == i && sOffs == 0)) && (eNo > i || (eNo == i && eOffs == 1));
}

// When the document cannot tell the coordinates, the last known ones stay.
void TDVTableItemInfo::ResetSubCoords()
{
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    int left = 0, top = 0;
    if (document && document->GetItemClientCoords(GetMyItemNo(), left, top)) {
        F->MyClientLeft = left;
        F->MyClientTop = top;
    }
}
