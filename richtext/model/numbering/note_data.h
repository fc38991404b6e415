// The document of a footnote or endnote: owned by the note item, numbered on its own, and showing the note's number in its note references.
#pragma once

#include "richtext/model/document/sub_data.h"

#include <QString>

class TCustomDVNoteItemInfo;

class TDVNoteData : public TDVSubData
{
public:
    TDVNoteData(TCustomDVNoteItemInfo* ANote, TCustomDVData* AMainDVData);

    TCustomDVNoteItemInfo* Note() const;
    // The text the note is printed with, set by the printing layer while it prints the note (empty
    // otherwise).
    QString FNoteTextForPrinting;
    // The owning note's current text: its number.
    QString GetNoteText() override;
    QString GetNoteTextForPrinting();
};
