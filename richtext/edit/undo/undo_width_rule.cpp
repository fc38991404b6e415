/*
 * Compares minimum paragraph widths around a change made by an undo record, to tell whether the
 * document's width is affected. A record calls DVUndoWidthBefore ahead of its change and passes
 * the result to DVUndoMinWidthChanged afterwards. DVUndoFullLayoutWidthChanges answers for a range
 * of changed items and falls back on measuring the whole document where its shortcut does not
 * hold.
 */
#include "richtext/edit/undo/undo_width_rule.h"

#include "richtext/edit/edit_dv_data_impl.h"

#include <algorithm>

int DVUndoItemMinWidth(TDVEditDVData& DVData, int ItemNo)
{
    if (ItemNo < 0 || ItemNo >= DVData.ItemCount())
        return 0;
    return DVData.CalculateMinItemWidthPlusEx(ItemNo);
}

int DVUndoWidthBefore(TDVEditDVData& DVData, int ItemNo)
{
    return DVData.Impl().LayoutLeftToCaller > 0 ? 0 : DVUndoItemMinWidth(DVData, ItemNo);
}

int DVUndoRangeMinWidth(TDVEditDVData& DVData, int First, int Last)
{
    // The range may stick out at both ends: with 5 items, -2..9 is measured as 0..4. An empty
    // document makes Last -1, which gives 0.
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

bool DVUndoFullLayoutWidthChanges(TDVEditDVData& DVData, int FirstItemNo, int LastItemNo)
{
    const int width = DVData.DocumentWidth();
    const TDVScreenAndDevice sad = DVData.InitScreenAndDevice(*DVData.GetFormatCanvas());
    // Measured without device units, as the layout measures for the screen.
    if (DVData.ItemCount() == 0 || sad.ppixScreen != sad.ppixDevice || sad.ppiyScreen != sad.ppiyDevice)
        return DVData.FullLayoutDocumentWidth() != width;
    const int areaText = DVData.GetWidth() - DVClampLength(DVData.GetLeftMargin()) - DVClampLength(DVData.GetRightMargin());
    const int minText = DVClampLength(DVData.GetMinTextWidth());
    if (std::max(areaText, minText) != width)
        return DVData.FullLayoutDocumentWidth() != width;
    FirstItemNo = std::clamp(FirstItemNo, 0, DVData.ItemCount() - 1);
    LastItemNo = std::clamp(LastItemNo, FirstItemNo, DVData.ItemCount() - 1);
    // The width is at its floor here, so only a wider section can move it: at 500, a section of
    // 520 does and one of 480 does not.
    return DVData.CalculateParaSectionsMinWidthDef(FirstItemNo, LastItemNo) > width;
}
