// The record that keeps a cell editor's undo (or redo) history in the host document's list: undoing it opens the editor on the cell again and undoes there.
#pragma once

#include "richtext/edit/undo/composite_undo.h"

class TDVUndoCellModify : public TDVCompositeUndo
{
public:
    // The edited cell and the editor's caret when the history was folded.
    int Row = -1;
    int Col = -1;
    int CaretItemNo = 0;
    int CaretOffs = 0;

    bool RequiresFormattedDocBefore() const override { return true; }
    // Opens the cell editor (enclosing tables first), hands it the kept groups and asks it to undo
    // (redo) the last one once the host's undo step is over.
    void Undo(TDVEditDVData& DVData) override;
};
