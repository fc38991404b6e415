// Enter, Delete and Backspace with real key events: lists continued and left, line breaks, joins of paragraphs, page breaks, each key one undo step that undo and redo restore to the byte.
#include "tests/richtext/edit/keys/key_fixture.h"

namespace {

class EnterDeleteTest : public KeyTest
{
protected:
    // Runs Keys on a document, checks the result, then that Undo (Undos times) gives the DVF back
    // and Redo the result.
    void CheckUndoable(const QByteArray& Before, const std::string& Expected, int Undos = 1)
    {
        EXPECT_EQ(Dump(), Expected);
        const QByteArray after = DVF();
        for (int i = 0; i < Undos; ++i)
            Undo();
        EXPECT_EQ(DVF(), Before);
        for (int i = 0; i < Undos; ++i)
            Redo();
        EXPECT_EQ(DVF(), after);
    }
};

} // namespace

TEST_F(EnterDeleteTest, EnterAfterAListItemCopiesItsMarker)
{
    BuildList({QStringLiteral("one")});
    const QByteArray before = DVF();
    PlaceCaret(1, 4);
    Key(Qt::Key_Return);
    EXPECT_EQ(Caret(), std::make_pair(3, 1));
    CheckUndoable(before, "s-11 p0 - \"\"\ns0 p0 SU \"one\"\ns-11 p0 - \"\"\ns0 p0 SU \"\"");
}

TEST_F(EnterDeleteTest, EnterInAnEmptyListItemLeavesTheList)
{
    BuildList({QStringLiteral("one"), QString()});
    const QByteArray before = DVF();
    PlaceCaret(3, 1);
    Key(Qt::Key_Return);
    // One step: the marker goes and one more empty paragraph follows.
    CheckUndoable(before, "s-11 p0 - \"\"\ns0 p0 SU \"one\"\ns0 p0 U \"\"\ns0 p0 U \"\"");
}

TEST_F(EnterDeleteTest, EnterSplitsTextAndShiftEnterBreaksTheLine)
{
    const struct
    {
        const char* Name;
        Qt::KeyboardModifiers Modifiers;
        const char* Expected;
    } cases[] = {
        {"Enter", Qt::NoModifier, "s0 p0 U \"ab\"\ns0 p0 U \"cd\""},
        {"Shift+Enter", Qt::ShiftModifier, "s0 p0 U \"ab\"\ns0 p0 BU \"cd\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        Edit->ClearUndo();
        const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
        PlaceCaret(0, 3);
        Key(Qt::Key_Return, c.Modifiers);
        EXPECT_EQ(Caret(), std::make_pair(1, 1));
        CheckUndoable(before, c.Expected);
    }
}

TEST_F(EnterDeleteTest, EnterAtTheStartOfAParagraphLeavesAnEmptyOneAbove)
{
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"));
        AddPara(QStringLiteral("cd"));
    });
    PlaceCaret(1, 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(Caret(), std::make_pair(2, 1));
    CheckUndoable(before, "s0 p0 U \"ab\"\ns0 p0 U \"\"\ns0 p0 U \"cd\"");
}

TEST_F(EnterDeleteTest, BackspaceAndDeleteJoinParagraphs)
{
    const struct
    {
        const char* Name;
        int Key;
        std::pair<int, int> Caret;
    } cases[] = {{"Backspace", Qt::Key_Backspace, {1, 1}}, {"Delete", Qt::Key_Delete, {0, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        Edit->ClearUndo();
        const QByteArray before = Build([&] {
            AddPara(QStringLiteral("ab"));
            AddPara(QStringLiteral("cd"));
        });
        PlaceCaret(c.Caret.first, c.Caret.second);
        Key(c.Key);
        EXPECT_EQ(Caret(), std::make_pair(0, 3));
        CheckUndoable(before, "s0 p0 U \"abcd\"");
    }
}

TEST_F(EnterDeleteTest, BackspaceAtAListItemsStartLeavesTheList)
{
    BuildList({QStringLiteral("one"), QStringLiteral("two")});
    const QByteArray before = DVF();
    PlaceCaret(3, 1);
    Key(Qt::Key_Backspace);
    CheckUndoable(before, "s-11 p0 - \"\"\ns0 p0 SU \"one\"\ns0 p0 U \"two\"");
}

TEST_F(EnterDeleteTest, DeleteInAnEmptyLastParagraphIsBackspace)
{
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"));
        AddPara(QString());
    });
    PlaceCaret(1, 1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Caret(), std::make_pair(0, 3));
    CheckUndoable(before, "s0 p0 U \"ab\"");
    // At the end of a last paragraph with text, Delete does nothing.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Dump(), "s0 p0 U \"ab\"");
}

TEST_F(EnterDeleteTest, BackspaceAtTheDocumentStartOnlyDropsAPageBreak)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("ab")); });
    Data().GetItem(0)->SetPageBreakBefore(true);
    const QByteArray withBreak = DVF();
    PlaceCaret(0, 1);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Edit->UndoAction(), dvutRemovePageBreak);
    Undo();
    EXPECT_EQ(DVF(), withBreak);
    // Without a page break it changes nothing and records nothing.
    Redo();
    const int groups = UndoGroups();
    Key(Qt::Key_Backspace);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(UndoGroups(), groups);
}

TEST_F(EnterDeleteTest, BackspaceAndDeleteRemoveCharactersAndItems)
{
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"));
        AddPicture(20, 10);
        AddText(QStringLiteral("cd"));
    });
    // Backspace after the picture removes it, and the text around it becomes one item.
    PlaceCaret(1, 1);
    Key(Qt::Key_Backspace);
    CheckUndoable(before, "s0 p0 U \"abcd\"");
    Undo();
    // Delete removes one character.
    PlaceCaret(2, 1);
    Key(Qt::Key_Delete);
    CheckUndoable(before, "s0 p0 U \"ab\"\ns-3 p0 S \"picture\"\ns0 p0 SU \"d\"");
}

TEST_F(EnterDeleteTest, DeleteInAnEmptyListItemRemovesItWithItsMarker)
{
    const struct
    {
        const char* Name;
        bool NextInList;
        const char* Expected;
    } cases[] = {
        // The paragraph after it stays out of the list, in its own paragraph style.
        {"before a plain paragraph", false, "s-11 p0 - \"\"\ns0 p0 SU \"one\"\ns0 p1 U \"two\""},
        // A list item after it is the second item now.
        {"before a list item", true, "s-11 p0 - \"\"\ns0 p0 SU \"one\"\ns-11 p0 - \"\"\ns0 p0 SU \"two\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        Edit->ClearUndo();
        if (Sheet.ParaStyles().Count() < 2)
            Sheet.ParaStyles().Add();
        if (c.NextInList) {
            BuildList({QStringLiteral("one"), QString(), QStringLiteral("two")});
        } else {
            BuildList({QStringLiteral("one"), QString()});
            AddPara(QStringLiteral("two"), 0, 1);
            Format();
        }
        const QByteArray before = DVF();
        PlaceCaret(3, 1);
        Key(Qt::Key_Delete);
        EXPECT_EQ(Caret(), std::make_pair(c.NextInList ? 3 : 2, 1));
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        if (c.NextInList) {
            const auto* marker = static_cast<const TDVMarkerItemInfo*>(Data().GetItem(2));
            EXPECT_EQ(marker->DisplayString, QStringLiteral("2."));
        }
        CheckUndoable(before, c.Expected);
    }
}

// A paragraph that is not wrapped and is as wide as the document makes it that wide: breaking it
// lays the whole document out again, so that its width follows (the document is taller than the
// editor, so that no scroll bar coming or going lays it out anyway).
TEST_F(EnterDeleteTest, EnterInAnUnwrappedParagraphAsWideAsTheDocumentLaysItAllOut)
{
    Edit->WordWrap = false;
    std::string expected = "s0 p0 U \"aaaaaaaaaaaaaaaaaaaa\"\ns1 p0 U \"bbbbbbbbbbbbbbbbbbbb\"";
    const QByteArray before = Build([&] {
        AddPara(QString(20, QLatin1Char('a')));
        AddText(QString(20, QLatin1Char('b')), 1);
        for (int i = 0; i < 20; ++i) {
            AddPara(QStringLiteral("c"));
            expected += "\ns0 p0 U \"c\"";
        }
    });
    // The scroll bars the layout asked for are in place.
    QCoreApplication::processEvents();
    ASSERT_GT(Data().DocumentWidth(), 300);
    PlaceCaret(1, 1);
    Key(Qt::Key_Return);
    EXPECT_LT(Data().DocumentWidth(), 300);
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    CheckUndoable(before, expected);
}
