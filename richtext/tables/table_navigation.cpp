// Moving between cells, the cells as sub-documents of the document, hyperlinks of the cells, and the effective colours of a table and its cells.
#include "platform/beep.h"
#include "platform/event_guard.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/storage/reading_cell_count.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/inplace/table_inplace_dv_data.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_item_impl.h"

// Left, Up, Right and Down step to the neighbouring slot and let GetMainCell turn it into the cell
// that covers it, so a move into a merged area lands on its main cell. Next and Prev scan row by
// row and skip slots where Cells gives null. When the result is false, NewRow and NewCol keep
// their old values.
bool TDVTableItemInfo::GetCellTo(int Row, int Col, TDVCellDirection Dir, int& NewRow, int& NewCol, bool Quiet) const
{
    const TDVTableRows& rows = F->Rows;
    const int rowCount = RowCount(), colCount = ColCount();
    switch (Dir) {
    case dvcdLeft:
        if (Col == 0 && Row == 0)
            return false;
        // From the first column, Left wraps to the end of the row above: with three columns, (1,0)
        // leads to (0,2), or further back if that slot is covered. The wrap is quiet, so it does
        // not beep.
        if (Col == 0)
            return GetCellTo(Row, Col, dvcdPrev, NewRow, NewCol, true);
        rows.GetMainCell(Row, Col - 1, NewRow, NewCol);
        return true;
    case dvcdUp:
        if (Row <= 0)
            return false;
        rows.GetMainCell(Row - 1, Col, NewRow, NewCol);
        return true;
    case dvcdRight: {
        const TDVTableCellData* cell = Cells(Row, Col);
        if (!cell)
            return false;
        // The span decides where the cell ends: with three columns, a cell at column 1 spanning
        // two gives 1 + 2 >= 3 and so touches the right edge. If it touches the last row too,
        // there is nowhere to go.
        if (Col + cell->ColSpan() >= colCount && Row + cell->RowSpan() >= rowCount)
            return false;
        if (Col + cell->ColSpan() >= colCount)
            return GetCellTo(Row, Col, dvcdNext, NewRow, NewCol, true);
        rows.GetMainCell(Row, Col + cell->ColSpan(), NewRow, NewCol);
        return true;
    }
    case dvcdDown: {
        const TDVTableCellData* cell = Cells(Row, Col);
        if (!cell || Row + cell->RowSpan() >= rowCount)
            return false;
        rows.GetMainCell(Row + cell->RowSpan(), Col, NewRow, NewCol);
        return true;
    }
    case dvcdNext:
        // Col + 1 may equal colCount; the inner loop then ends at once and the scan goes on at
        // column 0 of the next row.
        for (int r = Row, c = Col + 1; r < rowCount; ++r, c = 0)
            for (; c < colCount; ++c)
                if (Cells(r, c)) {
                    NewRow = r;
                    NewCol = c;
                    return true;
                }
        if (!Quiet)
            SystemBeep();
        return false;
    case dvcdPrev:
        for (int r = Row, c = Col - 1; r >= 0; --r, c = colCount - 1)
            for (; c >= 0; --c)
                if (Cells(r, c)) {
                    NewRow = r;
                    NewCol = c;
                    return true;
                }
        if (!Quiet)
            SystemBeep();
        return false;
    default:
        return false;
    }
}

// Walks the cells as sub-documents. StoreState holds the position between calls: First, Last and
// the Chosen positions create it, Next and Prev move it in place. At either end Next and Prev
// return null and leave the state on the last cell reached.
TCustomDVData* TDVTableItemInfo::GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos Position)
{
    const int rowCount = RowCount(), colCount = ColCount();
    switch (Position) {
    case dvdFirst:
        if (rowCount == 0 || colCount == 0)
            return nullptr;
        StoreState = std::make_unique<TDVTableStoreSubDVData>(0, 0);
        return Cells(0, 0);
    case dvdLast: {
        if (rowCount == 0 || colCount == 0)
            return nullptr;
        // The bottom right slot may be covered by a merged cell. In a 2 x 2 table whose bottom row
        // is merged, Cells(1,1) is null and the step back finds (1,0).
        int r = rowCount - 1, c = colCount - 1;
        if (!Cells(r, c) && !GetCellTo(rowCount - 1, colCount - 1, dvcdPrev, r, c, true))
            return nullptr;
        StoreState = std::make_unique<TDVTableStoreSubDVData>(r, c);
        return Cells(r, c);
    }
    case dvdChosenUp:
    case dvdChosenDown: {
        StoreState.reset();
        int top, left, cols, rows;
        int r = -1, c = -1;
        // A cell selection takes precedence over the chosen cell. ChosenUp enters at its bottom
        // right corner, ChosenDown at its top left: with top 1, left 0, two rows and three columns
        // these are (2,2) and (1,0).
        if (GetNormalizedSelectionBounds(true, top, left, cols, rows)) {
            r = Position == dvdChosenUp ? top + rows - 1 : top;
            c = Position == dvdChosenUp ? left + cols - 1 : left;
        } else {
            ValidateChosenCell();
            if (F->ChosenCellRow < 0)
                return nullptr;
            r = F->ChosenCellRow;
            c = F->ChosenCellCol;
        }
        int mr, mc;
        TDVTableCellData* cell = F->Rows.GetMainCell(r, c, mr, mc);
        if (!cell)
            return nullptr;
        // Stores the main cell rather than the corner, which may be a covered slot, so that the
        // state names the cell returned.
        StoreState = std::make_unique<TDVTableStoreSubDVData>(mr, mc);
        return cell;
    }
    case dvdNext:
    case dvdPrev: {
        auto* state = dynamic_cast<TDVTableStoreSubDVData*>(StoreState.get());
        if (!state)
            return nullptr;
        int r, c;
        if (!GetCellTo(state->Row, state->Col, Position == dvdNext ? dvcdNext : dvcdPrev, r, c, true))
            return nullptr;
        state->Row = r;
        state->Col = c;
        return Cells(r, c);
    }
    }
    return nullptr;
}

// StartJumpNo runs on from cell to cell and is relative to the document's first number; on return
// it is the next free one.
void TDVTableItemInfo::BuildJumps(int Left, int Top, int& StartJumpNo, std::vector<std::unique_ptr<TDVJumpInfo>>& jumps)
{
    const TCustomDVData* doc = F->Rows.MainDVData;
    const int hPad = XLen(F->CellHPadding), vPad = YLen(F->CellVPadding);
    const int docFirst = doc ? doc->FFirstJumpNo : 0;
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c) {
            TDVTableCellData* cell = Cells(r, c);
            if (!cell)
                continue;
            cell->FFirstJumpNo = docFirst;
            // The cell being edited: its editor numbers its hyperlinks on from here itself.
            if (editor && editor->Cell() == cell && !editor->Closing) {
                // The editor takes absolute numbers, hence docFirst is added here and taken off
                // below. With StartJumpNo 3, docFirst 10 and two hyperlinks built, the editor
                // starts at 13 and StartJumpNo becomes 13 + 2 - 10 = 5.
                editor->SetFirstJumpNo(StartJumpNo + docFirst);
                const int built = editor->InplaceDVData()->ReallyBuildJumpsCoords();
                StartJumpNo = editor->FirstJumpNo() + built - docFirst;
                continue;
            }
            // Marks where this cell's hyperlinks begin in the shared list. Shifting from the start
            // of the list would move those of earlier cells again.
            const size_t before = jumps.size();
            cell->BuildJumpsCoords(StartJumpNo, &jumps);
            const int dx = Left + cell->Left() + hPad;
            const int dy = Top + cell->Top() + vPad + cell->GetExtraVOffs();
            for (size_t i = before; i < jumps.size(); ++i) {
                jumps[i]->l += dx;
                jumps[i]->t += dy;
            }
        }
}

TColor TDVTableItemInfo::GetParaBackColor() const
{
    const TCustomDVData* doc = F->Rows.MainDVData;
    if (!doc || !doc->IsFormattedData())
        return clNone;
    const TDVStyle* style = doc->GetDVStyle();
    if (!style || ParaNo < 0 || ParaNo >= style->ParaStyles().Count())
        return clNone;
    return style->ParaStyles()[ParaNo].Background.Color;
}

// The document's own colour does not count here, unlike in GetCellBackColor.
bool TDVTableItemInfo::IsCellTransparent(const TDVTableCellData& Cell) const
{
    return Cell.Color() == clNone && F->Color == clNone && GetParaBackColor() == clNone;
}

// The table's colour wins over its paragraph's background, and that over the document's. Without
// UseDocColor the result may be clNone.
TColor TDVTableItemInfo::GetTableColor(bool UseDocColor) const
{
    if (F->Color != clNone)
        return F->Color;
    const TColor para = GetParaBackColor();
    if (para != clNone || !UseDocColor)
        return para;
    const TCustomDVData* doc = F->Rows.MainDVData;
    return doc ? doc->GetColor() : clNone;
}

TColor TDVTableItemInfo::GetCellBackColor(const TDVTableCellData& Cell) const
{
    return Cell.Color() != clNone ? Cell.Color() : GetTableColor(true);
}

// Stops at the table's colour, so clNone means that neither the cell nor the table sets one.
TColor TDVTableItemInfo::GetCellOwnColor(const TDVTableCellData& Cell) const
{
    return Cell.Color() != clNone ? Cell.Color() : F->Color;
}

bool TDVTableItemInfo::GetCellTo(
    int Row, int Col, TDVCellDirection Dir, int& NewRow, int& NewCol, bool Quiet, bool CanAddRow)
{
    const bool adding = Dir == dvcdNext && CanAddRow;
    // A failed first try is not final when a row may be added, so it must not beep yet.
    if (GetCellTo(Row, Col, Dir, NewRow, NewCol, Quiet || adding))
        return true;
    if (!adding)
        return false;
    auto* document = dynamic_cast<TDVEditDVData*>(F->Rows.MainDVData);
    const int itemNo = GetMyItemNo();
    // A table that cannot take another row stays as it is.
    const bool roomForRow = (long long)(RowCount() + 1) * ColCount() <= DVMaxTableCells;
    // CanChangeInEditor comes last because it calls the editor's BeforeChange, which should run
    // only once the other conditions hold. The cell count is computed as long long, since the
    // product of two int counts could overflow.
    if (!F->State.Contains(dvtsInserted) || !document || itemNo < 0 || RowCount() == 0 || !roomForRow
        || !CanChangeInEditor()) {
        if (!Quiet)
            SystemBeep();
        return false;
    }
    {
        const int modifyData = BeginTableModify();
        // Runs when the block ends, also if InsertRows throws, so the modification is closed and
        // the change reported before the search below.
        const auto done = OnScopeExit([&] {
            EndTableModify(modifyData);
            DoEditorChange(true);
        });
        InsertRows(RowCount(), 1, RowCount() - 1, false);
    }
    // The new row is at the end, so Row and Col still name the same cell. From the last cell of a
    // two-row table the scan goes on at (2,0).
    return GetCellTo(Row, Col, dvcdNext, NewRow, NewCol, Quiet);
}

bool TDVTableItemInfo::CanChangeInEditor() const
{
    auto* document = dynamic_cast<TDVEditDVData*>(F->Rows.MainDVData);
    return IsInEditor() && document && document->Editor()->BeforeChange(true);
}

namespace {

// The editor document that holds the table while it is an item there; none otherwise.
TDVEditDVData* InsertedInEditor(const TDVTableItemInfo& Table)
{
    auto* document = dynamic_cast<TDVEditDVData*>(Table.Rows().MainDVData);
    return document && Table.State().Contains(dvtsInserted) && Table.GetMyItemNo() >= 0 ? document : nullptr;
}

} // namespace

// The value returned must be handed to EndTableModify. Both look up the document and item number
// afresh, and do nothing for a table that is not an item in an editor's document.
int TDVTableItemInfo::BeginTableModify()
{
    int modifyData = 0;
    if (TDVEditDVData* document = InsertedInEditor(*this))
        document->BeginItemModify(GetMyItemNo(), modifyData);
    return modifyData;
}

void TDVTableItemInfo::EndTableModify(int ModifyData)
{
    if (TDVEditDVData* document = InsertedInEditor(*this))
        document->EndItemModify(GetMyItemNo(), ModifyData);
}

void TDVTableItemInfo::DoEditorChange(bool ClearRedo)
{
    if (TDVEditDVData* document = InsertedInEditor(*this); document && document->Editor())
        document->Editor()->DoChange(ClearRedo);
}

void TDVTableItemInfo::RestartLiveSpelling()
{
    const int itemNo = GetMyItemNo();
    if (auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData); document && itemNo >= 0)
        document->LaterSetBackLiveSpellingTo(itemNo, 0, false);
}

// Editing is allowed unless a handler clears the flag.
bool TDVTableItemInfo::QueryCellEditing(int Row, int Col, bool Automatic)
{
    bool allow = true;
    if (OnCellEditing)
        OnCellEditing(this, Row, Col, Automatic, allow);
    return allow;
}

// Climbs from document to parent, keeping the item number found at each level, until GetParentInfo
// gives a negative one. For a table that is item 4 in a cell of a table that is item 7 of the
// outermost document, the result is 7.
int TDVTableItemInfo::GetRootItemNo() const
{
    int itemNo = GetMyItemNo();
    for (TCustomDVData* document = F->Rows.MainDVData; document;) {
        std::unique_ptr<TDVStoreSubDVData> location;
        const int parent = document->GetParentInfo(location);
        if (parent < 0)
            break;
        itemNo = parent;
        document = document->GetAbsoluteParentData();
    }
    return itemNo;
}
