// Small questions about items that insertion and deletion share.
#pragma once

#include "richtext/model/items/item_list.h"

// Whether the item holds a checkpoint that must survive edits.
inline bool DVHasPersistentCP(const TCustomDVItemInfo& Item)
{
    return Item.Checkpoint && Item.Checkpoint->Persistent;
}

class TDVEditDVData;

// Puts the caret (and the empty selection) at an item position after an edit: a position on a
// list marker moves to the start of the item after it; the caret line is rebuilt and the caret
// shown and scrolled into view.
void DVPlaceCaretAtItem(TDVEditDVData& D, int ItemNo, int ItemOffs);
