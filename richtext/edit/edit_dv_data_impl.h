// The edit document's private state: its collaborators, one section per area of the editor.
#pragma once

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/edit_part.h"

#include <vector>

struct TDVEditDVData::TImpl
{
    explicit TImpl(TDVEditDVData& AOwner) : Owner(AOwner) { }

    TDVEditDVData& Owner;

    // ---- core ----
    // The collaborators registered with the document, in the order they were made.
    std::vector<TDVEditPart*> Parts;
    // Above 0 while a group of either list is undone or redone.
    int PerformingUndo = 0;
    // Above 0 while the history of a closing nested editor (a cell's) is folded into this
    // document's: that begins no editing step, so the redo list stays.
    int FoldingHistory = 0;
    // Above 0 while a group is undone or redone under a reformat lock: the caller lays the
    // document out afterwards, so the width rule that picks a full or a partial layout is not asked.
    int LayoutLeftToCaller = 0;
    // The edits the primitives made so far.
    unsigned EditCount = 0;
    // ---- end of core ----


    // ---- item primitives ----
    // ---- end of item primitives ----


    // ---- attribute primitives ----
    // ---- end of attribute primitives ----


    // ---- insertion and deletion ----
    // ---- end of insertion and deletion ----


    // ---- caret ----
    // The caret's display and bookkeeping, made on first use (caret/edit_caret.cpp).
    std::shared_ptr<class TDVEditCaret> Caret;
    // ---- end of caret ----


    // ---- styles and lists ----
    // ---- end of styles and lists ----


    // ---- resize and controls ----
    // The resize handles (a TDVResizeHandles), made on first use: collaborators register with the
    // document, which must exist by then.
    std::unique_ptr<TDVEditPart> ResizeHandles;
    // ---- end of resize and controls ----
};
