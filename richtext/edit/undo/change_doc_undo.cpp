/*
 * Replaces the document inside a note and keeps the former one as bytes in an undo record, from
 * which the undo loads it again through the note.
 */
#include "richtext/edit/undo/change_doc_undo.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/numbering/note_items.h"

#include <QBuffer>

void TDVUndoChangeDocInfo::Undo(TDVEditDVData& DVData)
{
    auto* note = dynamic_cast<TCustomDVNoteItemInfo*>(DVData.GetItem(ItemNo));
    if (!note)
        return;
    QBuffer buffer(&Stream);
    buffer.open(QIODevice::ReadOnly);
    note->ReplaceDocument(&buffer, ItemNo);
}

bool TDVEditDVData::ReplaceNoteDocument(TCustomDVNoteItemInfo& Note, int ItemNo, QIODevice* Stream, bool Editing)
{
    if (Editing) {
        // A refused change returns before the undo sequence begins, with the note untouched.
        if (!Editor()->BeforeChange(true))
            return false;
        BeginUndoSequence(dvutModifyItem, true);
    }
    // A negative number is looked up from the note itself; if it stays negative, the document is
    // still loaded but no undo record is made.
    if (ItemNo < 0)
        ItemNo = GetItemNo(&Note);
    NoteEdit();
    TDVUndoList* list = GetUndoList();
    if (list && ItemNo >= 0) {
        auto info = std::make_unique<TDVUndoChangeDocInfo>();
        info->ItemNo = ItemNo;
        QBuffer buffer(&info->Stream);
        buffer.open(QIODevice::WriteOnly);
        // Must run before LoadDocument, since it saves the content about to be replaced.
        Note.SaveDocumentWithoutStyles(buffer);
        list->AddInfo(std::move(info));
    }
    Note.LoadDocument(Stream);
    if (Editing)
        Change();
    return true;
}
