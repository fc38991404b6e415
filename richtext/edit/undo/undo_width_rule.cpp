#include "richtext/edit/undo/undo_width_rule.h"

#include "richtext/edit/edit_dv_data.h"

#include <algorithm>

int DVUndoItemMinWidth(TDVEditDVData& DVData, int ItemNo)
{
    if (ItemNo < 0 || ItemNo >= DVData.ItemCount())
        return 0;
    return DVData.CalculateMinItemWidthPlusEx(ItemNo);
}

int DVUndoRangeMinWidth(TDVEditDVData& DVData, int First, int Last)
{
    First = std::max(First, 0);
    Last = std::min(Last, DVData.ItemCount() - 1);
    if (Last < First)
        return 0;
    return DVData.CalculateMinItemsWidthPlusEx(First, Last);
}

bool DVUndoMinWidthChanged(TDVEditDVData& DVData, int ItemNo, int OldWidth)
{
    return DVData.NeedsFullReformat(OldWidth, DVUndoItemMinWidth(DVData, ItemNo));
}
