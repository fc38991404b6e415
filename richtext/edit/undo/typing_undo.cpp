#include "richtext/edit/undo/typing_undo.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/edit/undo/undo_width_rule.h"
#include "richtext/model/doc_view_error.h"

namespace {

int CharBytes(bool Unicode) { return Unicode ? 2 : 1; }

} // namespace

void TDVUndoTypingInfo::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoItemMinWidth(DVData, ItemNo);
    TDVRawByteString text = DVData.GetItemTextR(ItemNo);
    if (Unicode && text.size() % 2 != 0)
        throw EDocViewError(DVErrUnicodeOperation);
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
    OldWidth = DVUndoItemMinWidth(DVData, ItemNo);
    const int bytes = CharBytes(Unicode);
    const int position = Index - CharCount();
    TDVRawByteString text = DVData.GetItemTextR(ItemNo);
    text.insert((position - 1) * bytes, s.right(bytes));
    s.chop(bytes);
    DVData.SetItemTextR(ItemNo, text);
    DVData.UndoList->AddTyping(ItemNo, position, Unicode);
}

bool TDVRedoTypingInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return DVUndoMinWidthChanged(DVData, ItemNo, OldWidth);
}
