#include "richtext/edit/undo/typing_undo.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/edit/undo/undo_width_rule.h"
#include "richtext/model/support/doc_view_error.h"

namespace {

int CharBytes(bool Unicode) { return Unicode ? 2 : 1; }

// The item's text taken out of the item, so that the one copy left is changed in place (a typed
// paragraph can be long, and it is changed once per character); it goes back with SetItemTextR.
TDVRawByteString TakeItemText(TDVEditDVData& DVData, int ItemNo)
{
    TDVRawByteString text = DVData.GetItemTextR(ItemNo);
    DVData.SetItemTextR(ItemNo, TDVRawByteString());
    return text;
}

} // namespace

void TDVUndoTypingInfo::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    if (Unicode && DVData.GetItemTextR(ItemNo).size() % 2 != 0)
        throw EDocViewError(DVErrUnicodeOperation);
    TDVRawByteString text = TakeItemText(DVData, ItemNo);
    const int bytes = CharBytes(Unicode);
    const int position = (Index + Length - 2) * bytes;
    const TDVRawByteString removed = text.mid(position, bytes);
    text.remove(position, bytes);
    DVData.SetItemTextR(ItemNo, text);
    --Length;
    DVData.RedoList->AddUntyping(removed, ItemNo, Index + Length + 1);
}

void TDVRedoTypingInfo::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    const int bytes = CharBytes(Unicode);
    const int position = Index - CharCount();
    TDVRawByteString text = TakeItemText(DVData, ItemNo);
    text.insert((position - 1) * bytes, s.right(bytes));
    s.chop(bytes);
    DVData.SetItemTextR(ItemNo, text);
    DVData.UndoList->AddTyping(ItemNo, position, Unicode);
}

bool TDVRedoTypingInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return DVUndoMinWidthChanged(DVData, ItemNo, OldWidth);
}
