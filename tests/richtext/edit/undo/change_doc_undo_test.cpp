/*
 * Replaces the document inside a footnote from a DVF stream and checks the effect on the editor's
 * history, change event and modified mark. States are compared as saved DVF bytes, of the note's
 * document alone and of the whole document, so any difference that is saved shows up.
 */
#include "../edit_fixture.h"

#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/numbering/note_items.h"

namespace {

QByteArray DocumentDVF(TCustomDVData& Document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Document.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    return bytes;
}

} // namespace

class NoteReplacementTest : public EditTest
{
protected:
    void SetUp() override
    {
        AddPara("text");
        // The editor takes the note over in AddItem; Note stays a plain pointer for the tests to
        // reach it.
        auto note = std::make_unique<TDVFootnoteItemInfo>(&Data(), 0, 1, false);
        Note = note.get();
        Edit->AddItem(QString(), std::move(note));
        // Two paragraphs in different text styles, so undo must bring back more than one plain
        // line.
        Note->Document()->AddNL(QStringLiteral("before"), AnsiStyle, 0);
        Note->Document()->AddNL(QStringLiteral("second line"), 0, 0);
        Format();
    }
    // The DVF of a note document holding Text.
    QByteArray NoteStream(const QString& Text)
    {
        TDVFootnoteItemInfo other(&Data(), 0, 1, false);
        other.Document()->AddNL(Text, 0, 0);
        return DocumentDVF(*other.Document());
    }
    // Stream is taken by value because QBuffer needs a modifiable array to point to, and the
    // callers pass temporaries.
    bool Replace(QByteArray Stream)
    {
        QBuffer buffer(&Stream);
        buffer.open(QIODevice::ReadOnly);
        return Note->ReplaceDocumentEd(&buffer);
    }
    TDVFootnoteItemInfo* Note = nullptr;
};

TEST_F(NoteReplacementTest, AReplacementIsUndoneAndRedoneExactly)
{
    const QByteArray before = DocumentDVF(*Note->Document());
    const QByteArray wholeBefore = DVF();
    int changes = 0;
    Edit->OnChange = [&] { ++changes; };
    ASSERT_TRUE(Replace(NoteStream("after")));
    const QByteArray after = DocumentDVF(*Note->Document());
    const QByteArray wholeAfter = DVF();
    EXPECT_NE(after, before);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Edit->Modified());
    EXPECT_EQ(Edit->UndoAction(), dvutModifyItem);

    Edit->Undo();
    EXPECT_EQ(DocumentDVF(*Note->Document()), before);
    EXPECT_EQ(DVF(), wholeBefore);
    EXPECT_EQ(Edit->RedoAction(), dvutModifyItem);
    // The items added in SetUp left no undo step, so the history is empty again here.
    EXPECT_EQ(Edit->UndoAction(), dvutNone);

    Edit->Redo();
    EXPECT_EQ(DocumentDVF(*Note->Document()), after);
    EXPECT_EQ(DVF(), wholeAfter);
    Edit->Undo();
    EXPECT_EQ(DVF(), wholeBefore);
}

TEST_F(NoteReplacementTest, AReadOnlyEditorRefusesTheReplacement)
{
    const QByteArray before = DVF();
    Edit->SetReadOnly(true);
    EXPECT_FALSE(Replace(NoteStream("after")));
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Data().UndoList->Count(), 0);
}

TEST_F(NoteReplacementTest, WithoutUndoTheDocumentIsReplacedAllTheSame)
{
    Edit->SetUndoLimit(0);
    ASSERT_TRUE(Replace(NoteStream("after")));
    // Item 0 held "before" until now, so the stream's text took its place and was not appended.
    EXPECT_EQ(Note->Document()->GetItemTextW(0), "after");
    EXPECT_EQ(Edit->UndoAction(), dvutNone);
}
