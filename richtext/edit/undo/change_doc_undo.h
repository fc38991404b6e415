// The undo record of a note whose document was replaced: the former document as DVF without style records.
#pragma once

#include "richtext/edit/undo/undo_info.h"

#include <QByteArray>

class TDVUndoChangeDocInfo : public TDVUndoItemNoInfo
{
public:
    TDVUndoChangeDocInfo() { Action = dvuModifyItem; }
    QByteArray Stream;
    // Replaces the note's document by Stream again.
    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFormat() const override { return false; }
};
