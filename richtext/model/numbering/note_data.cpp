/*
 * Links a note's document to the note item that owns it, and answers the number text that note
 * references inside the document and the printing layer show.
 */
#include "richtext/model/numbering/note_data.h"

#include "richtext/model/numbering/note_items.h"

TDVNoteData::TDVNoteData(TCustomDVNoteItemInfo* ANote, TCustomDVData* AMainDVData) : TDVSubData(ANote, AMainDVData) { }

TCustomDVNoteItemInfo* TDVNoteData::Note() const
{
    return static_cast<TCustomDVNoteItemInfo*>(Owner());
}

QString TDVNoteData::GetNoteText()
{
    const TCustomDVNoteItemInfo* note = Note();
    return note ? note->Text : QString();
}

QString TDVNoteData::GetNoteTextForPrinting()
{
    return FNoteTextForPrinting.isEmpty() ? GetNoteText() : FNoteTextForPrinting;
}
