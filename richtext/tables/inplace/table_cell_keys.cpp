// Cell selection from the keyboard: Shift+arrow at the edge of a cell editor starts it, the arrows grow and shrink it, and the editor comes back when it shrinks to its cell.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_item_impl.h"

bool TDVTableItemInfo::StartSelecting(int Row, int Col, bool FromKeyboard)
{
    TCustomDVData* document = F->Rows.MainDVData;
    if (!document || !document->GetOptions().Contains(dvoAllowSelection) || F->Options.Contains(dvtoNoCellSelect))
        return false;
    TDVTableInplaceParamStorage& stored = F->StoredInplace;
    stored.Stored = F->InplaceEditor != nullptr;
    if (stored.Stored) {
        F->InplaceEditor->EditDVData()->GetSelectionBounds(
            stored.StartItemNo, stored.StartItemOffs, stored.EndItemNo, stored.EndItemOffs, false);
        stored.Row = F->InplaceEditor->Row();
        stored.Col = F->InplaceEditor->Col();
    }
    F->SelStartRow = Row;
    F->SelStartCol = Col;
    F->SelRowOffs = 0;
    F->SelColOffs = 0;
    F->State.Set(dvtsSelExists, FromKeyboard);
    if (auto* formatted = dynamic_cast<TCustomDVFormattedData*>(document)) {
        formatted->SetPartialSelectedItem(this);
        formatted->Invalidate();
    }
    return true;
}

void TDVTableItemInfo::KeyDown(int Key, bool)
{
    TCustomDVData* document = F->Rows.MainDVData;
    if (!F->State.Contains(dvtsSelExists) || !document || !document->GetOptions().Contains(dvoAllowSelection)
        || F->Options.Contains(dvtoNoCellSelect))
        return;
    switch (Key) {
    case Qt::Key_Left:
        if (F->SelStartCol + F->SelColOffs <= 0)
            return;
        --F->SelColOffs;
        break;
    case Qt::Key_Up:
        if (F->SelStartRow + F->SelRowOffs <= 0)
            return;
        --F->SelRowOffs;
        break;
    case Qt::Key_Right:
        if (F->SelStartCol + F->SelColOffs >= ColCount() - 1)
            return;
        ++F->SelColOffs;
        break;
    case Qt::Key_Down:
        if (F->SelStartRow + F->SelRowOffs >= RowCount() - 1)
            return;
        ++F->SelRowOffs;
        break;
    default: break;
    }
    if (F->SelRowOffs != 0 || F->SelColOffs != 0)
        F->State.Include(dvtsSelExists);
    else if (F->StoredInplace.Stored)
        F->State.Exclude(dvtsSelExists);
    if (auto* formatted = dynamic_cast<TCustomDVFormattedData*>(document))
        formatted->Invalidate();
    if (!F->State.Contains(dvtsSelExists)) {
        F->SelStartRow = F->SelStartCol = -1;
        RestoreInplace();
        F->StoredInplace.Stored = false;
    }
}
