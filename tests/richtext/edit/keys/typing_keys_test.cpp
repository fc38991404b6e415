// Typing with real key events: Cyrillic text in Unicode and 8-bit styles, the undo and redo shortcuts, Ctrl+Backspace, typing over a selection, protected text, the surrogate-pair and item-action cases and the key handlers.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/model/text/unicode_text.h"

#include <functional>

namespace {

class TypingTest : public KeyTest
{
};

} // namespace

TEST_F(TypingTest, CyrillicTextIsStoredInTheFormOfItsStyle)
{
    Sheet.TextStyles()[AnsiStyle].Charset = 204;
    const struct
    {
        bool Ansi;
        QByteArray FirstBytes;
    } cases[] = {{false, QByteArray("\x1f\x04", 2)}, {true, QByteArray("\xCF")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ansi ? "cp1251 style" : "Unicode style");
        Edit->Clear();
        Edit->ClearUndo();
        const QByteArray before = Build([&] { AddPara(QString(), c.Ansi ? AnsiStyle : 0); });
        PlaceCaret(0, 1);
        Type(QStringLiteral("Привет, мир"));
        EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("Привет, мир"));
        EXPECT_EQ(Data().GetItemTextR(0).left(c.FirstBytes.size()), c.FirstBytes);
        EXPECT_EQ(Data().ItemCount(), 1);
        EXPECT_EQ(Caret(), std::make_pair(0, 12));
        // The whole run is one typing group, undone a character at a time.
        EXPECT_EQ(UndoGroups(), 1);
        for (int i = 0; i < 11; ++i)
            Undo();
        EXPECT_EQ(DVF(), before);
    }
}

TEST_F(TypingTest, UndoAndRedoShortcuts)
{
    Build([&] { AddPara(QString()); });
    PlaceCaret(0, 1);
    Type(QStringLiteral("Привет, мир"));
    const QByteArray typed = DVF();
    const QString less = QStringLiteral("Привет, ми");
    const struct
    {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QString Expected;
    } steps[] = {
        {"Ctrl+Z undoes", Qt::Key_Z, Qt::ControlModifier, less},
        {"Ctrl+Shift+Z redoes", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Привет, мир")},
        {"Alt+Backspace undoes", Qt::Key_Backspace, Qt::AltModifier, less},
        {"Alt+Shift+Backspace redoes", Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier,
            QStringLiteral("Привет, мир")},
        {"Ctrl+Alt+Z does nothing", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("Привет, мир")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        Key(step.Key, step.Modifiers, QStringLiteral("\x1a"));
        EXPECT_EQ(Data().GetItemTextW(0), step.Expected);
    }
    EXPECT_EQ(DVF(), typed);
    EXPECT_EQ(Beeps, 0);

    // Ctrl+Backspace removes back to the start of the word; undone and redone whole.
    Key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("Привет, "));
    EXPECT_EQ(Edit->UndoAction(), dvutDelete);
    const QByteArray deleted = DVF();
    Undo();
    EXPECT_EQ(DVF(), typed);
    Redo();
    EXPECT_EQ(DVF(), deleted);
}

TEST_F(TypingTest, ACharacterOverASelectionTakesTwoUndos)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    Data().SetSelectionBounds(0, 2, 0, 4);
    Data().DoOnSelection(false);
    Type(QStringLiteral("я"));
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("aяd"));
    Undo();
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("ad"));
    Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(TypingTest, TypingAtTheEdgesOfOtherTextAndProtectedText)
{
    // A plain current style after a bold word starts a new item; a protected style refuses typing
    // inside and starts a new item at its edge.
    Sheet.TextStyles()[1].Protection.Include(dvprModifyProtect);
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"), 1);
        AddText(QStringLiteral("cd"), 0);
    });
    PlaceCaret(0, 2);
    Type(QStringLiteral("x"));
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(DVF(), before);
    PlaceCaret(0, 1);
    Edit->SetCurTextStyleNo(0);
    Type(QStringLiteral("x"));
    EXPECT_EQ(Dump(), "s0 p0 U \"x\"\ns1 p0 SU \"ab\"\ns0 p0 SU \"cd\"");
    Undo();
    EXPECT_EQ(DVF(), before);
    // At the end of "ab" with the plain style current, typing goes into "cd" at its start.
    PlaceCaret(0, 3);
    Edit->SetCurTextStyleNo(0);
    Type(QStringLiteral("y"));
    EXPECT_EQ(Dump(), "s1 p0 U \"ab\"\ns0 p0 SU \"ycd\"");
}

TEST_F(TypingTest, ACharacterBeyondTheBasicPlaneGoesInWholeAndLeavesWhole)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("a")); });
    PlaceCaret(0, 2);
    const QString pair = QString::fromUcs4(U"\U0001F600");
    Type(pair);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("a") + pair);
    EXPECT_EQ(Caret(), std::make_pair(0, 4));
    const QByteArray typed = DVF();
    // Backspace takes both halves of the pair.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("a"));
    Undo();
    EXPECT_EQ(DVF(), typed);
    Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(TypingTest, TextChangedByAnItemActionIsUndoneWhole)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("ab")); });
    // The handler upper-cases the text when a "c" is typed into it.
    Edit->OnItemAction = [](TDVItemAction Action, TCustomDVItemInfo*, TDVRawByteString& Text, TCustomDVData*) {
        if (Action == dviaTextModifying && DVURawToWide(Text).endsWith(QLatin1Char('c')))
            Text = DVUWideToRaw(DVURawToWide(Text).toUpper());
    };
    PlaceCaret(0, 3);
    Type(QStringLiteral("c"));
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("ABC"));
    const QByteArray typed = DVF();
    Undo();
    EXPECT_EQ(DVF(), before);
    Redo();
    EXPECT_EQ(DVF(), typed);
}

TEST_F(TypingTest, ReadOnlyBeepsAndTypesNothing)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("ab")); });
    Edit->SetReadOnly(true);
    PlaceCaret(0, 2);
    Type(QStringLiteral("x"));
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Beeps, 3);
}

// The editor's key handlers hear its keys as the viewer's do: the key-press handler each code
// unit of a typed character (control characters too, which are not typed) and may change it or
// keep it from the document; the key-up handler every key released.
TEST_F(TypingTest, TheKeyHandlersHearTheEditorsKeysAndMayChangeOrKeepATypedCharacter)
{
    Build([&] { AddPara(QStringLiteral("ab")); });
    PlaceCaret(0, 3);
    QStringList heard;
    Edit->OnKeyPress = [&](QChar& Key) {
        heard << QStringLiteral("press %1").arg(int(Key.unicode()), 0, 16);
        if (Key == u'x')
            Key = u'y';
        else if (Key == u'q')
            Key = QChar();
    };
    Edit->OnKeyUp = [&](int& Key, Qt::KeyboardModifiers) { heard << QStringLiteral("up %1").arg(Key, 0, 16); };
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const struct
    {
        const char* Name;
        std::function<void()> Press;
        QStringList Heard;
        QString Text;
    } steps[] = {
        {"a character the handler changes", [&] { Type(QStringLiteral("x")); }, {"press 78", "up 58"},
            QStringLiteral("aby")},
        {"a character the handler keeps back", [&] { Type(QStringLiteral("q")); }, {"press 71", "up 51"},
            QStringLiteral("aby")},
        {"a control character", [&] { Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); },
            {"press 1b", "up 1000000"}, QStringLiteral("aby")},
        {"a surrogate pair", [&] { Type(pair); }, {"press d83d", "press de00", "up 1ffffff"},
            QStringLiteral("aby") + pair},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        heard.clear();
        step.Press();
        EXPECT_EQ(heard, step.Heard);
        EXPECT_EQ(Data().GetItemTextW(0), step.Text);
    }
}
