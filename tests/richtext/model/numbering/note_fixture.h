// Shared set-up of the note tests: footnotes and endnotes added to a document with a paragraph of text in their own documents, and a description of a note's document.
#pragma once

#include "numbering_fixture.h"

#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/text/unicode_text.h"

#include <string>

class NoteTest : public NumberingTest
{
protected:
    // Appends a registered note continuing the last line (a paragraph of its own in an empty
    // document), its document holding a note reference and Text; the note.
    template <typename TNote>
    TNote* AddNote(TCustomDVData& Data, const QString& Text, bool Reset = false, int StartFrom = 1)
    {
        auto note = std::make_unique<TNote>(&Data, 0, StartFrom, Reset);
        note->ParaNo = Data.ItemCount() == 0 ? 0 : -1;
        TNote* added = note.get();
        Data.AddItem(QString(), std::move(note));
        TDVNoteData& document = *added->Document();
        document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document));
        document.AddNL(Text, 0, -1);
        return added;
    }
    TDVFootnoteItemInfo* AddFootnote(const QString& Text, bool Reset = false, int StartFrom = 1)
    {
        return AddNote<TDVFootnoteItemInfo>(Doc, Text, Reset, StartFrom);
    }
    TDVEndnoteItemInfo* AddEndnote(const QString& Text, bool Reset = false, int StartFrom = 1)
    {
        return AddNote<TDVEndnoteItemInfo>(Doc, Text, Reset, StartFrom);
    }

    // A document's items as "style:text" (labels with the text they write), with the documents of
    // notes in brackets.
    static std::string Described(TCustomDVData& Data)
    {
        QStringList out;
        for (int i = 0; i < Data.ItemCount(); ++i) {
            TCustomDVItemInfo* item = Data.GetItem(i);
            QString s = QString::number(item->StyleNo) + u':';
            if (dynamic_cast<const TDVLabelItemInfo*>(item))
                s += DVURawToWide(item->AsText(0, &Data, {}, {}, false, true));
            else if (item->StyleNo >= 0)
                s += Data.GetItemTextW(i);
            if (auto* note = dynamic_cast<TCustomDVNoteItemInfo*>(item))
                s += u'[' + QString::fromStdString(Described(*note->Document())) + u']';
            out << s;
        }
        return out.join(u' ').toStdString();
    }
    // The texts of the sequence fields in sequence-list order, in one line.
    std::string Numbers() { return Fields().join(u' ').toStdString(); }
};
