// Text inserted at the caret (separators, tabs, page breaks, byte-order marks, odd lengths), input-method compositions, each one undo step, and input language switches.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/edit/control/editor_impl.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/text/unicode_text.h"

#include <QInputMethodEvent>

namespace {

// Puts text into the editor at the caret by several routes: the editor's own insert calls,
// TDVEditKeys directly, typed keys and input-method events. Most cases take the document's bytes
// from Build, place the caret, insert, and check the result as a readable Dump, as item text or as
// DVF bytes. Undo must then give back exactly the bytes from before, so an insertion of several
// paragraphs still has to be a single step. The last test inserts nothing and watches the current
// text style and the style count instead.
class TextInputTest : public KeyTest
{
protected:
    // An empty Commit leaves the composition in progress; an empty Preedit with a Commit ends it.
    // sendEvent delivers before it returns, so the event can live on the stack and the results can
    // be checked at once.
    void Compose(const QString& Preedit, const QString& Commit = QString())
    {
        QInputMethodEvent event(Preedit, {});
        event.setCommitString(Commit);
        QCoreApplication::sendEvent(Edit.get(), &event);
    }
};

} // namespace

TEST_F(TextInputTest, SeparatorsCutTheTextIntoParagraphsAndLines)
{
    const struct
    {
        const char* Name;
        QString Text;
        bool Ansi;
        int SpacesInTab;
        const char* Expected;
    } cases[] = {
        {"CR LF, LF CR and CR CR", QStringLiteral("a\r\nb\n\rc\r\rd"), false, 0,
            "s0 p0 U \"xa\"\ns0 p0 U \"b\"\ns0 p0 U \"c\"\ns0 p0 U \"\"\ns0 p0 U \"dy\""},
        {"a line separator keeps the paragraph", QStringLiteral("a\u2028b"), false, 0,
            "s0 p0 U \"xa\"\ns0 p0 BU \"by\""},
        {"FF is text in UTF-16", QStringLiteral("a\fb"), false, 0, "s0 p0 U \"xa\fby\""},
        {"FF is a page break in 8-bit text", QStringLiteral("a\fb"), true, 0, "s0 p0 U \"xa\"\ns0 p0 PU \"by\""},
        {"a tab item", QStringLiteral("a\tb"), false, 0, "s0 p0 U \"xa\"\ns-12 p0 S \"\"\ns0 p0 SU \"by\""},
        {"four spaces", QStringLiteral("a\tb"), false, 4, "s0 p0 U \"xa    by\""},
        {"a trailing break", QStringLiteral("a\n"), false, 0, "s0 p0 U \"xa\"\ns0 p0 U \"y\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The sheet is shared by the cases, so the value is set each time; 0 makes a tab an item
        // of its own, 4 makes it four spaces.
        Sheet.SpacesInTab = c.SpacesInTab;
        Edit->Clear();
        Edit->ClearUndo();
        const QByteArray before = Build([&] { AddPara(QStringLiteral("xy")); });
        // Offsets in text count from 1, so 2 lies between "x" and "y".
        PlaceCaret(0, 2);
        if (c.Ansi)
            Edit->InsertTextA(c.Text.toLatin1());
        else
            Edit->InsertTextW(c.Text);
        EXPECT_EQ(Dump(), c.Expected);
        const QByteArray after = DVF();
        EXPECT_EQ(UndoGroups(), 1);
        Undo();
        EXPECT_EQ(DVF(), before);
        Redo();
        EXPECT_EQ(DVF(), after);
    }
}

TEST_F(TextInputTest, InsertedLinesInAListParagraphEachGetAMarker)
{
    // One empty list paragraph: the marker is item 0 and the empty text item 1, where the caret
    // goes.
    BuildList({QString()});
    const QByteArray before = DVF();
    PlaceCaret(1, 1);
    Edit->InsertTextW(QStringLiteral("a\nb\nc"));
    EXPECT_EQ(Dump(), "s-11 p0 - \"\"\ns0 p0 SU \"a\"\ns-11 p0 - \"\"\ns0 p0 SU \"b\"\ns-11 p0 - \"\"\ns0 p0 SU \"c\"");
    Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(TextInputTest, RawTextOfOddLengthIsRefusedAndAByteOrderMarkSkipped)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("xy")); });
    PlaceCaret(0, 2);
    try {
        // Three bytes are one and a half UTF-16 units. The exception has to come before anything
        // changes, which the DVF comparison after the catch checks.
        TDVEditKeys(Data()).InsertTextW_(QByteArray("abc", 3), false, false);
        FAIL() << "odd UTF-16 was inserted";
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Can't perform Unicode operation");
    }
    EXPECT_EQ(DVF(), before);
    // TDVEditKeys is called here without the editor's InsertTextW around it, so the test opens the
    // undo group itself.
    Edit->BeginUndoGroup(dvutInsert);
    TDVEditKeys(Data()).InsertTextW_(DVUWideToRaw(QString(QChar(0xFEFF)) + QStringLiteral("a")), false, false);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("xay"));
}

TEST_F(TextInputTest, ProtectedTextRefusesInsertion)
{
    // The count before Add is the index of the style being added.
    const int readOnly = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Options.Include(dvpaoReadOnly);
    const QByteArray before = Build([&] { AddPara(QStringLiteral("xy"), 0, readOnly); });
    PlaceCaret(0, 2);
    Edit->InsertTextW(QStringLiteral("a\nb"));
    Type(QStringLiteral("c"));
    EXPECT_EQ(DVF(), before);
    EXPECT_GE(Beeps, 2);
}

TEST_F(TextInputTest, ACompositionIsShownAndItsCommitIsOneUndoStep)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abc")); });
    PlaceCaret(0, 4);
    Compose(QStringLiteral("при"));
    // The composed text is shown but stays out of the document until it is committed.
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Edit->PreeditText(), QStringLiteral("при"));
    const QRect caret = static_cast<QWidget*>(Edit.get())->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(caret.topLeft(), Data().GetIMEWinCoord());
    EXPECT_EQ(caret.height(), Data().CaretHeight);
    EXPECT_EQ(caret.left(), Data().CaretRect().left());

    Compose(QString(), QStringLiteral("привет"));
    EXPECT_EQ(Edit->PreeditText(), QString());
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abcпривет"));
    // "abc" and the six committed letters make nine characters, so the caret after the last is at
    // offset 10.
    EXPECT_EQ(Caret(), std::make_pair(0, 10));
    Undo();
    EXPECT_EQ(DVF(), before);

    // Over a selection: one step replaces it.
    Data().SetSelectionBounds(0, 2, 0, 3);
    Data().DoOnSelection(false);
    Compose(QString(), QStringLiteral("привет"));
    // Offsets 2 to 3 cover only "b", so "a" and "c" remain around the committed word.
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("aприветc"));
    Undo();
    EXPECT_EQ(DVF(), before);

    // Read-only: a beep, nothing composed.
    Edit->SetReadOnly(true);
    Compose(QStringLiteral("при"));
    // Beeps is not reset within the test, so 1 also shows that the earlier compositions were
    // accepted silently.
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Edit->PreeditText(), QString());
    EXPECT_EQ(DVF(), before);
}

TEST_F(TextInputTest, AnInputLanguageSwitchFindsOrAddsAStyleOfItsCharset)
{
    Build([&] { AddPara(QStringLiteral("ab"), AnsiStyle); });
    PlaceCaret(0, 2);
    ASSERT_EQ(Edit->CurTextStyleNo(), AnsiStyle);
    const int count = Sheet.TextStyles().Count();
    // Without the option nothing changes.
    DVSwitchToInputLanguage(*Edit, QLocale(QLocale::Russian));
    EXPECT_EQ(Edit->CurTextStyleNo(), AnsiStyle);
    Edit->EditorOptions.Include(dvoAutoSwitchLang);
    DVSwitchToInputLanguage(*Edit, QLocale(QLocale::Russian));
    ASSERT_EQ(Sheet.TextStyles().Count(), count + 1);
    // The new style is appended, so its index equals the old count.
    EXPECT_EQ(Edit->CurTextStyleNo(), count);
    EXPECT_EQ(Sheet.TextStyles()[count].Charset, 204);
    EXPECT_FALSE(Sheet.TextStyles()[count].Standard());
    // The style of that charset is found the next time; a Unicode current style stays.
    Edit->SetCurTextStyleNo(AnsiStyle);
    DVSwitchToInputLanguage(*Edit, QLocale(QLocale::Russian));
    EXPECT_EQ(Edit->CurTextStyleNo(), count);
    // An unchanged count shows that the second switch reused the style added by the first.
    EXPECT_EQ(Sheet.TextStyles().Count(), count + 1);
    Edit->SetCurTextStyleNo(0);
    DVSwitchToInputLanguage(*Edit, QLocale(QLocale::Greek));
    EXPECT_EQ(Edit->CurTextStyleNo(), 0);
}
