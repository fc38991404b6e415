// Moving item objects out of the document for undo records: the layout's references to them are cleared first.
#pragma once

#include <memory>

class TCustomDVItemInfo;
class TDVEditDVData;
class TDVUndoInfo;

// Releases the mouse capture of an item that leaves the document; a partially selected item hands
// the selection on to its Replacement (none: the selection is gone).
void DVForgetItemReferences(TDVEditDVData& D, TCustomDVItemInfo* Item, TCustomDVItemInfo* Replacement);
// Takes the item at ItemNo out of the document for the undo record UndoInfo, telling it so.
std::unique_ptr<TCustomDVItemInfo> DVTakeItemToUndo(TDVEditDVData& D, int ItemNo, TDVUndoInfo* UndoInfo);
