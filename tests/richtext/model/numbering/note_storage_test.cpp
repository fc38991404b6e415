// Notes in DVF: the records of footnotes, endnotes and note references in the text and binary forms, documents holding notes read back identical, and damaged note records refused.
#include "../items/dvf_record.h"
#include "../storage/dvf_fixture.h"
#include "../written.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/text/unicode_text.h"

namespace {

class NoteStorage : public DVFTest
{
protected:
    NoteStorage() { Doc.DVFOptions = {dvfoSavePicturesBody}; }

    template <typename TNote> TNote* AddNote(TCustomDVData& Data, int TextStyleNo, int StartFrom = 1, bool Reset = false)
    {
        auto note = std::make_unique<TNote>(&Data, TextStyleNo, StartFrom, Reset);
        note->ParaNo = -1;
        TNote* added = note.get();
        Data.AddItem(QString(), std::move(note));
        return added;
    }

    // A document with text in both encodings, a footnote whose document holds a note reference, a
    // checkpoint, text in both encodings, a picture and a second paragraph, an endnote, a footnote
    // that restarts its numbering, and a note inside a note.
    void BuildDocument()
    {
        Doc.AddNL("Текст в ANSI", 0, 0);
        Doc.AddNL("и в Юникоде ☺", 1, -1);
        TDVFootnoteItemInfo* footnote = AddNote<TDVFootnoteItemInfo>(Doc, 1);
        footnote->Hint = "сноска";
        TDVNoteData& text = *footnote->Document();
        text.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&text, 1));
        text.AddNamedCheckpointExTag("метка", true, 0);
        text.AddNL(" пояснение", 0, -1);
        text.AddNL(" ☺", 1, -1);
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(qRgb(200, 40, 90));
        picture.setPixel(1, 1, qRgb(10, 220, 30));
        text.AddPictureEx("рисунок", std::make_unique<TDVBitmapGraphic>(picture), -1, dvvaBaseline);
        text.AddNL("Второй абзац", 0, 1);
        Doc.AddNL("дальше", 0, 2);
        TDVEndnoteItemInfo* endnote = AddNote<TDVEndnoteItemInfo>(Doc, 0);
        endnote->Document()->AddNL("Примечание", 1, 0);
        TDVFootnoteItemInfo* restart = AddNote<TDVFootnoteItemInfo>(Doc, 0, 7, true);
        AddNote<TDVEndnoteItemInfo>(*restart->Document(), 1)->Document()->AddNL("внутри", 0, 0);
    }

    // Items with their texts (labels with the text they write), and for notes their number and
    // document, at any depth.
    static std::string Deep(const TCustomDVData& Data) { return DeepLines(Data).join(u'\n').toStdString(); }
    static QStringList DeepLines(const TCustomDVData& Data)
    {
        QStringList out = DescribedItems(Data);
        for (int i = 0; i < Data.ItemCount(); ++i) {
            const TCustomDVItemInfo* item = Data.GetItem(i);
            if (dynamic_cast<const TDVLabelItemInfo*>(item))
                out << QStringLiteral("%1 text=%2")
                           .arg(i)
                           .arg(DVURawToWide(item->AsText(0, const_cast<TCustomDVData*>(&Data), {}, {}, false, true)));
            if (const auto* note = dynamic_cast<const TCustomDVNoteItemInfo*>(item)) {
                out << QStringLiteral("%1 reset=%2 from=%3 {").arg(i).arg(note->Reset).arg(note->StartFrom);
                out << DeepLines(*note->Document()) << QStringLiteral("}");
            }
            if (const TDVGraphic* image = item->AsImage())
                out << QStringLiteral("%1 image=%2").arg(i).arg(QString::fromLatin1(DVGraphicStreamForm(*image).toHex()));
        }
        return out;
    }
};

} // namespace

// The record of a note: the label's four property lines, Reset, StartFrom, the name, the extra
// properties, and the note's document as one line of hexadecimal digits, or under dvfoSaveBinary as
// a block after ReadType 2. Both read back into a note with the same properties and document.
TEST_F(NoteStorage, NoteRecordInBothForms)
{
    TDVEndnoteItemInfo* note = AddNote<TDVEndnoteItemInfo>(Doc, 1, 3, true);
    note->Hint = "tip";
    note->SetMinWidth(12);
    note->SetAlignment(dvlaRightJustify);
    note->Document()->AddNL("abc", 0, 0);
    const QByteArray document = "-8 1 3 1\r\n0 1 0 0 0 0\r\nabc\r\n";
    EXPECT_EQ(SavedDVF(*note->Document()), document);
    const QByteArray lines = "1\r\n12\r\n1\r\nno-protect\r\n1\r\n3\r\nname\r\nhint=tip\r\n";

    const QByteArray text = Written([&](QIODevice& s) { note->SaveDVF(s, &Doc, 0, 1, "name", nullptr, false); });
    EXPECT_EQ(text, "-204 9 1 0 0 0 0\r\n" + lines + DVFBytesToHex(document) + "\r\n");

    Doc.DVFOptions += dvfoSaveBinary;
    const QByteArray binaryDocument = SavedDVF(*note->Document());
    const QByteArray binary = Written([&](QIODevice& s) { note->SaveDVF(s, &Doc, 0, 1, "name", nullptr, false); });
    EXPECT_EQ(binary, "-204 9 1 0 2 0 0\r\n" + lines + LE32(int(binaryDocument.size())) + binaryDocument);

    for (const QByteArray& record : {text, binary}) {
        SCOPED_TRACE(record.toStdString());
        Other.Clear();
        ASSERT_TRUE(LoadedDVF(Other, "-8 1 3 1\r\n" + record));
        ASSERT_EQ(Other.ItemCount(), 1);
        const auto* back = dynamic_cast<const TDVEndnoteItemInfo*>(Other.GetItem(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->TextStyleNo, 1);
        EXPECT_EQ(back->MinWidth(), 12);
        EXPECT_EQ(back->Alignment(), dvlaRightJustify);
        EXPECT_TRUE(back->Reset);
        EXPECT_EQ(back->StartFrom, 3);
        EXPECT_EQ(back->ItemText, "name");
        EXPECT_EQ(back->Hint, "tip");
        EXPECT_EQ(back->Text, "iii");
        EXPECT_EQ(back->Document()->MainDVData, &Other);
        EXPECT_EQ(back->Document()->GetItemTextW(0), "abc");
    }
}

// The record of a note reference: five lines (the label's four and the name) and the extra
// properties; read in a note's document it shows that note's number.
TEST_F(NoteStorage, NoteReferenceRecord)
{
    TDVFootnoteItemInfo* note = AddNote<TDVFootnoteItemInfo>(Doc, 0, 5, true);
    TDVNoteData& text = *note->Document();
    TDVNoteReferenceItemInfo reference(&text, 1);
    reference.ProtectTextStyleNo = true;
    reference.Hint = "h";
    const QByteArray record = Written([&](QIODevice& s) { reference.SaveDVF(s, &text, 0, 0, "ref", nullptr, false); });
    EXPECT_EQ(record, "-205 6 0 0 0 0 0\r\n1\r\n0\r\n0\r\nprotect\r\nref\r\nhint=h\r\n");

    TDVNoteReferenceItemInfo back(nullptr);
    bool assStyleNameUsed = false;
    ASSERT_TRUE(DVFReadRecord(back, &text, record, true, assStyleNameUsed));
    EXPECT_EQ(back.Text, "5");
    EXPECT_EQ(back.TextStyleNo, 1);
    EXPECT_TRUE(back.ProtectTextStyleNo);
    EXPECT_EQ(back.ItemText, "ref");
    EXPECT_EQ(back.Hint, "h");
}

// A document with notes saves and reads back identical in the text and binary forms, and saves
// again to the same bytes; in the text form every note's document is one line of hexadecimal
// digits.
TEST_F(NoteStorage, DocumentsWithNotesReadBackIdentical)
{
    BuildDocument();
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        Doc.DVFOptions.Set(dvfoSaveBinary, binary);
        const QByteArray saved = SavedDVF(Doc);
        TDVRootData back(&Sheet);
        back.DVFOptions = Doc.DVFOptions;
        ASSERT_TRUE(LoadedDVF(back, saved));
        EXPECT_EQ(back.GetDVFWarnings(), TDVFWarnings());
        EXPECT_EQ(Deep(back), Deep(Doc));
        EXPECT_EQ(SavedDVF(back), saved);
        if (binary)
            continue;
        const QList<QByteArray> lines = saved.split('\n');
        int notes = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QList<QByteArray> header = lines[i].trimmed().split(' ');
            if (header.size() < 7 || (header[0] != "-203" && header[0] != "-204"))
                continue;
            ++notes;
            const QByteArray last = lines[i + header[1].toInt()].trimmed();
            EXPECT_EQ(last.size() % 2, 0);
            EXPECT_EQ(DVFHexToBytes(last).toHex().toUpper(), last);
            i += header[1].toInt();
        }
        EXPECT_EQ(notes, 3) << "the note inside a note is inside the hexadecimal line of its note";
    }
}

// What the note's document read changed (its own warnings) is added to what the read it is part of
// had found before it.
TEST_F(NoteStorage, WarningsBeforeANoteAreKept)
{
    Doc.AddNL("ANSI", 0, 0);
    AddNote<TDVFootnoteItemInfo>(Doc, 0)->Document()->AddNL("note", 1, 0);
    ASSERT_TRUE(LoadedDVF(Other, SavedDVF(Doc)));
    EXPECT_TRUE(Other.GetDVFWarnings().Contains(dvfwConvToUnicode));
}

// Damaged note records are refused: too few lines, an unknown ReadType, values out of range, a
// document line that is not hexadecimal or not DVF, a block beyond the data, notes nested too deep.
TEST_F(NoteStorage, DamagedNoteRecordsAreRefused)
{
    Doc.AddNL("a", 0, 0);
    TDVFootnoteItemInfo* note = AddNote<TDVFootnoteItemInfo>(Doc, 0);
    note->Document()->AddNL("x", 0, 0);
    const QByteArray valid = SavedDVF(Doc);
    const QByteArray hex = DVFBytesToHex(SavedDVF(*note->Document()));
    ASSERT_TRUE(valid.contains("-203 8 -1 1 0 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n0\r\n1\r\n\r\n" + hex + "\r\n"))
        << valid.toStdString();
    const auto replaced = [&](const QByteArray& From, const QByteArray& To) {
        QByteArray damaged = valid;
        return damaged.replace(From, To);
    };
    const struct
    {
        const char* Name;
        QByteArray Stream;
    } cases[] = {
        {"seven lines", replaced("-203 8 -1 1 0 0 0", "-203 7 -1 1 0 0 0")},
        {"read type 1", replaced("-203 8 -1 1 0 0 0", "-203 8 -1 1 1 0 0")},
        {"read type 3", replaced("-203 8 -1 1 0 0 0", "-203 8 -1 1 3 0 0")},
        {"alignment", replaced("\r\n0\r\nno-protect", "\r\n3\r\nno-protect")},
        {"start", replaced("no-protect\r\n0\r\n1\r\n", "no-protect\r\n0\r\n1x\r\n")},
        {"odd hex", replaced(hex, hex + "0")},
        {"not hex", replaced(hex, "ZZ" + hex)},
        {"not DVF", replaced(hex, DVFBytesToHex("-3 1 0 0 0 0 0\r\n"))},
        {"binary block beyond the data", replaced("-203 8 -1 1 0 0 0", "-203 8 -1 1 2 0 0").replace(hex + "\r\n",
                                             LE32(1000) + "-8 1 3 1\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVRootData back(&Sheet);
        EXPECT_FALSE(LoadedDVF(back, c.Stream)) << c.Stream.toStdString();
    }
    TDVRootData back(&Sheet);
    EXPECT_TRUE(LoadedDVF(back, valid));

    // Notes inside notes are read sixteen deep, not deeper.
    for (const int depth : {16, 17}) {
        SCOPED_TRACE(depth);
        TDVRootData nested(&Sheet);
        nested.DVFOptions = DVFBinaryForm;
        TCustomDVData* into = &nested;
        for (int i = 0; i < depth; ++i)
            into = AddNote<TDVFootnoteItemInfo>(*into, 0)->Document();
        into->AddNL("deepest", 0, 0);
        TDVRootData read(&Sheet);
        EXPECT_EQ(LoadedDVF(read, SavedDVF(nested)), depth == 16);
    }
}
