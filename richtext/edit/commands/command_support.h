// What the editor's commands share: the open cell editor a command goes to, and the kind check of item commands.
#pragma once

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_command.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/support/doc_view_error.h"

// The innermost open cell editor of Editor; none when no cell editor is open.
inline TCustomDocViewEdit* DVOpenCellEditor(TCustomDocViewEdit& Editor)
{
    TCustomDocViewEdit* top = Editor.TopLevelEditor();
    return top == &Editor ? nullptr : top;
}

// Item ItemNo as an item of kind T; another kind raises "Can't get or set this kind of information
// for this item".
template <typename T> T* KindOf(TDVEditDVData& Data, int ItemNo)
{
    auto* item = dynamic_cast<T*>(Data.GetItem(ItemNo));
    if (!item)
        throw EDocViewError(DVErrWrongItemKind);
    return item;
}
