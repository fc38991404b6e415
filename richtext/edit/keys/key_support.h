// What the editing keys share: the caret's paragraphs as laid out, empty text items and the refusal of a key.
#pragma once

#include "richtext/edit/edit_dv_data.h"

#include "richtext/model/items/custom_item_info.h"

// The draw items of the caret line's paragraphs and one more paragraph on each side, taken before
// an edit to lay them out again after it.
inline void DVCaretParaBounds(TDVEditDVData& D, int& First, int& Last)
{
    D.GetParaBounds(D.CharEnds[0]->DrawItemNo, D.CharEnds[D.CharEnds.Count() - 1]->DrawItemNo, First, Last);
}

inline bool DVIsEmptyTextItem(const TDVEditDVData& D, int ItemNo)
{
    return ItemNo >= 0 && ItemNo < D.ItemCount() && D.GetItem(ItemNo)->StyleNo >= 0 && D.GetItemTextR(ItemNo).isEmpty();
}

inline bool DVIsMarkerItem(const TDVEditDVData& D, int ItemNo)
{
    return ItemNo >= 0 && ItemNo < D.ItemCount() && D.GetItem(ItemNo)->StyleNo == dvsListMarker;
}

inline bool DVIsFullWidthItem(const TDVEditDVData& D, int ItemNo)
{
    return ItemNo >= 0 && ItemNo < D.ItemCount() && D.GetItem(ItemNo)->GetBoolValue(dvbpFullWidth);
}

// A key refused: a beep, and the group it opened (if any) goes again when it stayed empty.
inline bool DVRefuseKey(TDVEditDVData& D)
{
    D.EndUndoSequence();
    D.Beep();
    return false;
}
