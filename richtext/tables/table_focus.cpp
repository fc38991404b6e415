// Keyboard focus inside a table: Tab through the controls and links of the cells, the cell that holds the focused control, and the caret entering the table from the items around it.
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item_impl.h"
#include "richtext/view/format/formatted_data.h"

namespace {

// The laid-out document that stands for the cell (the cell editor's while it is open there).
TCustomDVFormattedData* CellDocument(TDVTableCellData* Cell)
{
    return Cell ? dynamic_cast<TCustomDVFormattedData*>(Cell->GetDVData()) : nullptr;
}

// Sets the focused item of a cell's document without reporting it up the chain of documents.
void SetFocusedItem(TCustomDVFormattedData& Document, int ItemNo)
{
    Document.TCustomDVFormattedData::AdjustFocus(ItemNo, nullptr, -1);
}

} // namespace

int TDVTableItemInfo::FocusedCellRow() const { return F->FocusedCellRow; }

int TDVTableItemInfo::FocusedCellCol() const { return F->FocusedCellCol; }

void TDVTableItemInfo::ValidateFocusedCell()
{
    if (F->FocusedCellRow < 0 || F->FocusedCellRow >= RowCount() || F->FocusedCellCol < 0
        || F->FocusedCellCol >= ColCount())
        F->FocusedCellRow = F->FocusedCellCol = -1;
}

bool TDVTableItemInfo::EnterItem(TDVEnterDirection From, int Coord)
{
    if (F->Rows.Empty() || !F->Options.Contains(dvtoEditing))
        return false;
    int row = 0, col = 0;
    bool atStart = false, atEnd = false;
    switch (From) {
    case dvedLeft:
        atStart = true;
        break;
    case dvedRight:
        F->Rows.GetMainCell(RowCount() - 1, ColCount() - 1, row, col);
        atEnd = true;
        break;
    case dvedTop:
    case dvedBottom: {
        const int column = GetColumnAt(Coord);
        if (column < 0 || column >= ColCount())
            return false;
        F->Rows.GetMainCell(From == dvedTop ? 0 : RowCount() - 1, column, row, col);
        // From above the caret ends at the start of the cell (the start wins over the end).
        atStart = From == dvedTop;
        atEnd = true;
        break;
    }
    }
    CreateInplace(-1, row, col, false, atStart, atEnd, false, false);
    // A refused editor leaves the caret to pass over the table.
    return F->InplaceEditor && F->InplaceEditor->Row() == row && F->InplaceEditor->Col() == col;
}

bool TDVTableItemInfo::MoveFocus(bool GoForward, TCustomDVData*& TopLevelDVData, int& TopLevelItemNo)
{
    ValidateFocusedCell();
    int& row = F->FocusedCellRow;
    int& col = F->FocusedCellCol;
    if (F->Rows.Empty())
        return false;
    // A cell entered afresh is searched from its first (last) item, whatever focus it had before.
    bool entering = row < 0 || col < 0;
    if (entering) {
        // Backwards from the last cell in row order: the main cell over the last position may stand
        // above cells that come after it.
        row = GoForward ? 0 : RowCount() - 1;
        col = GoForward ? 0 : ColCount() - 1;
        if (!Cells(row, col) && !GetCellTo(row, col, dvcdPrev, row, col, true))
            return false;
    } else {
        F->Rows.GetMainCell(row, col, row, col);
    }
    for (;;) {
        if (TCustomDVFormattedData* document = CellDocument(Cells(row, col))) {
            if (entering)
                SetFocusedItem(*document, -1);
            TCustomDVFormattedData* topLevel = nullptr;
            int topLevelNo = -1;
            const int next = document->GetNextFocusedItem(document->FocusedItemNo(), GoForward, topLevel, topLevelNo);
            SetFocusedItem(*document, next);
            if (next >= 0) {
                TopLevelDVData = topLevel;
                TopLevelItemNo = topLevelNo;
                return true;
            }
        }
        int newRow = -1, newCol = -1;
        if (!GetCellTo(row, col, GoForward ? dvcdNext : dvcdPrev, newRow, newCol, true)) {
            row = col = -1;
            return false;
        }
        row = newRow;
        col = newCol;
        entering = true;
    }
}

void TDVTableItemInfo::ClearFocus()
{
    ValidateFocusedCell();
    int& row = F->FocusedCellRow;
    int& col = F->FocusedCellCol;
    if (row >= 0) {
        int mainRow = row, mainCol = col;
        if (TCustomDVFormattedData* document = CellDocument(F->Rows.GetMainCell(row, col, mainRow, mainCol)))
            document->ClearFocus();
    }
    row = col = -1;
}

bool TDVTableItemInfo::GetCellWhichOwnsControl(const QWidget* AControl, int& ARow, int& ACol, int& AItemNo) const
{
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (TDVTableCellData* cell = Cells(r, c))
                if (const int itemNo = cell->GetDVData()->FindControlItemNo(AControl); itemNo >= 0) {
                    ARow = r;
                    ACol = c;
                    AItemNo = itemNo;
                    return true;
                }
    return false;
}

bool TDVTableItemInfo::OwnsControl(const QWidget* AControl) const
{
    int row, col, itemNo;
    return GetCellWhichOwnsControl(AControl, row, col, itemNo);
}

bool TDVTableItemInfo::AdjustFocusToControl(QWidget* Control, TCustomDVData*& TopLevelDVData, int& TopLevelItemNo)
{
    int row = -1, col = -1, itemNo = -1;
    if (!GetCellWhichOwnsControl(Control, row, col, itemNo))
        return false;
    TCustomDVFormattedData* document = CellDocument(Cells(row, col));
    if (!document)
        return false;
    F->FocusedCellRow = row;
    F->FocusedCellCol = col;
    SetFocusedItem(*document, itemNo);
    TCustomDVItemInfo* item = document->GetItem(itemNo);
    item->AdjustFocusToControl(Control, TopLevelDVData, TopLevelItemNo);
    if (item->GetBoolValue(dvbpImmediateControlOwner)) {
        TopLevelDVData = document;
        TopLevelItemNo = itemNo;
    }
    return true;
}

void TDVTableItemInfo::SetFocusedCell(int Row, int Col, TCustomDVData* TopLevelDVData, int TopLevelItemNo)
{
    F->FocusedCellRow = Row;
    F->FocusedCellCol = Col;
    if (auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData))
        document->AdjustFocus(GetMyItemNo(), TopLevelDVData, TopLevelItemNo);
}
