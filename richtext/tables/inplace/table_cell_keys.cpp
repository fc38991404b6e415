// Cell selection from the keyboard: the arrows grow and shrink it, and the editor comes back when it shrinks to its cell.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_item_impl.h"

// The starting cell is a fixed anchor; an arrow moves only the opposite corner, kept as signed
// offsets from it. A move off the grid returns before marks or painting change.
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
        // With four columns, start column 2 and offset 1, the corner is at 3, the last index, so
        // Right stops.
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
    // Zero offsets leave one cell, which stays selected unless a stored editor can take over.
    if (F->SelRowOffs != 0 || F->SelColOffs != 0)
        F->State.Include(dvtsSelExists);
    else if (F->StoredInplace.Stored)
        F->State.Exclude(dvtsSelExists);
    MarkSelectedCells();
    if (auto* formatted = dynamic_cast<TCustomDVFormattedData*>(document))
        formatted->Invalidate();
    // RestoreInplace finds its cell in StoredInplace, so the start indices can be reset first.
    if (!F->State.Contains(dvtsSelExists)) {
        F->SelStartRow = F->SelStartCol = -1;
        RestoreInplace();
        F->StoredInplace.Stored = false;
    }
}
