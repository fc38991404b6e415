// The current tag: text committed by an input method, inserted, read from a file or pasted at a tagged item of the current style takes the item's tag and joins it; over a selection only the commands that keep the tag through the deletion give it.
#include "tests/richtext/edit/keys/key_fixture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

class CurrentTagTest : public KeyTest
{
protected:
    // "abcd" tagged 7 in the current style, the caret before "c" or the selection of "bc".
    void BuildTagged(bool OverSelection)
    {
        Edit->Clear();
        Edit->ClearUndo();
        Build([&] { AddPara(QStringLiteral("abcd")); });
        Data().GetItem(0)->Tag = TDVTag(7);
        if (OverSelection) {
            Data().SetSelectionBounds(0, 2, 0, 4);
            Data().DoOnSelection(false);
        } else {
            PlaceCaret(0, 3);
        }
    }
    void Commit(const QString& Text)
    {
        QInputMethodEvent event;
        event.setCommitString(Text);
        QCoreApplication::sendEvent(Edit.get(), &event);
    }
    void PasteText(const QString& Text)
    {
        auto* mime = new QMimeData;
        mime->setText(Text);
        QGuiApplication::clipboard()->setMimeData(mime);
        Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    }
};

} // namespace

TEST_F(CurrentTagTest, TextAtATaggedItemTakesItsTag)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("x.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("X");
    }
    const char* joined = "s0 p0 U \"abXcd\" #7";
    const char* replaced = "s0 p0 U \"aXd\" #7";
    const struct
    {
        const char* Name;
        std::function<void()> Insert;
        bool OverSelection;
        const char* Expected;
    } cases[] = {
        {"an input method's text", [&] { Commit(QStringLiteral("X")); }, false, joined},
        {"8-bit text", [&] { Edit->InsertTextA("X"); }, false, joined},
        {"Unicode text", [&] { Edit->InsertTextW(QStringLiteral("X")); }, false, joined},
        {"a text file", [&] { EXPECT_TRUE(Edit->InsertTextFromFile(file)); }, false, joined},
        {"pasted text", [&] { PasteText(QStringLiteral("X")); }, false, joined},
        // The tag is taken before the selection goes: these keep it through the deletion.
        {"8-bit text over the selection", [&] { Edit->InsertTextA("X"); }, true, replaced},
        {"an input method's text over the selection", [&] { Commit(QStringLiteral("X")); }, true, replaced},
        {"pasted text over the selection", [&] { PasteText(QStringLiteral("X")); }, true, replaced},
        // Deleting the selection is a change, which clears the tag taken.
        {"Unicode text over the selection", [&] { Edit->InsertTextW(QStringLiteral("X")); }, true,
            "s0 p0 U \"a\" #7\ns0 p0 SU \"X\"\ns0 p0 SU \"d\" #7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        BuildTagged(c.OverSelection);
        c.Insert();
        EXPECT_EQ(Dump(), c.Expected);
        // The tag was taken for that insertion only.
        EXPECT_EQ(Data().FCurTag, TDVTag());
    }
}

TEST_F(CurrentTagTest, AnItemOfAnotherStyleGivesNoTag)
{
    Build([&] {
        AddPara(QStringLiteral("ab"));
        AddText(QStringLiteral("cd"), 1);
    });
    Data().GetItem(1)->Tag = TDVTag(5);
    // The caret at the end of the item of style 1, the current style 0.
    PlaceCaret(1, 3);
    Edit->SetCurTextStyleNo(0);
    Edit->InsertTextA("X");
    EXPECT_EQ(Dump(), "s0 p0 U \"ab\"\ns1 p0 SU \"cd\" #5\ns0 p0 SU \"X\"");
    // In the current style it does.
    Data().AssignCurTag();
    EXPECT_EQ(Data().FCurTag, TDVTag());
    PlaceCaret(1, 2);
    Data().AssignCurTag();
    EXPECT_EQ(Data().FCurTag, TDVTag(5));
}
