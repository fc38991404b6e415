// What the editor's commands share: the open cell editor a command goes to, and group mode kept on for a block.
#pragma once

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"

// The innermost open cell editor of Editor; none when no cell editor is open.
inline TCustomDocViewEdit* DVOpenCellEditor(TCustomDocViewEdit& Editor)
{
    TCustomDocViewEdit* top = Editor.TopLevelEditor();
    return top == &Editor ? nullptr : top;
}

// Turns group mode off again on every way out of a block that turned it on.
class TDVUndoGroupModeScope
{
public:
    explicit TDVUndoGroupModeScope(TDVEditDVData& Data) : FData(Data) { FData.SetUndoGroupMode(true); }
    ~TDVUndoGroupModeScope() { FData.SetUndoGroupMode(false); }
    TDVUndoGroupModeScope(const TDVUndoGroupModeScope&) = delete;
    TDVUndoGroupModeScope& operator=(const TDVUndoGroupModeScope&) = delete;

private:
    TDVEditDVData& FData;
};
