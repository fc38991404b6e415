// The editor's commands on styles, templates, lists, items, checkpoints and page breaks: the undo group each leaves, refusals and wrong item kinds, each undone to the byte; the standard edit actions.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "platform/image_list.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/styles/style_templates.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Drives the editor through its public commands and compares results two ways: Dump() gives a
// readable list of items for the expected shape, DVF() gives the document's bytes for exact undo
// and redo. Most tests build a small document, keep its bytes and pass both to CheckCommand, which
// leaves the document as it found it, so several commands can share one starting state. Styles are
// outside that cycle: those a command adds stay in the sheet after Undo, so expected style numbers
// depend on the commands already run in the test.
class EditorCommandsTest : public KeyTest
{
protected:
    // Runs Command, expects its group type and Expected, then that Undo gives Before back and Redo
    // the result.
    void CheckCommand(const QByteArray& Before, const std::function<void()>& Command, TDVUndoType Group,
        const std::string& Expected)
    {
        // Counted relative to now, because earlier commands in the same test may have left groups
        // of their own.
        const int groups = UndoGroups();
        Command();
        EXPECT_EQ(Dump(), Expected);
        EXPECT_EQ(UndoGroups(), groups + 1);
        EXPECT_EQ(Edit->UndoAction(), Group);
        // Taken before Undo, as the reference for Redo: a redo that rebuilds the same dump but
        // loses a detail kept only in the bytes still fails.
        const QByteArray after = DVF();
        Undo();
        EXPECT_EQ(DVF(), Before);
        Redo();
        EXPECT_EQ(DVF(), after);
        // Ends in the undone state, so the caller's document equals Before again and the next
        // CheckCommand can reuse the same bytes. A caller that needs the result must run the
        // command once more.
        Undo();
    }
    // A template that makes text 14 points and paragraphs centred.
    int AddTemplate()
    {
        TDVStyleTemplate& t = Sheet.StyleTemplates().Add();
        t.SetName(QStringLiteral("Heading"));
        t.TextStyle().Size = 14;
        // Only properties listed as valid are taken from the template: the size here and the
        // alignment below. Without these sets the values assigned above would not reach the text.
        t.ValidTextProperties = {dvfiSize};
        t.ParaStyle().Alignment = dvaCenter;
        t.ValidParaProperties1 = DVParaProperties1Of(dvpiAlignment);
        return Sheet.StyleTemplates().Count() - 1;
    }
};

} // namespace

TEST_F(EditorCommandsTest, StyleTemplatesAtTheCaretAndOnASelection)
{
    const int tmpl = AddTemplate();
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("abcd"));
        AddPara(QStringLiteral("ef"));
    });
    // Styles are appended, so the count before the command is the index of the first style it
    // adds: with 3 text styles, the new one is s3.
    const int textStyles = Sheet.TextStyles().Count(), paraStyles = Sheet.ParaStyles().Count();
    // At the caret: the whole paragraph, one dvutPara group.
    PlaceCaret(0, 2);
    CheckCommand(before, [&] { Edit->ApplyStyleTemplate(tmpl); }, dvutPara,
        "s" + std::to_string(textStyles) + " p" + std::to_string(paraStyles) + " U \"abcd\"\ns0 p0 U \"ef\"");
    // Equal styles are reused: applying again adds none.
    Edit->ApplyStyleTemplate(tmpl);
    // The first application was undone, yet the second finds its styles still in the sheet: one
    // more than at the start, not two.
    EXPECT_EQ(Sheet.TextStyles().Count(), textStyles + 1);
    EXPECT_EQ(Sheet.ParaStyles().Count(), paraStyles + 1);
    Undo();
    // A selection inside one paragraph: only its text, one dvutStyleNo group; the template's text
    // properties override there, so the style differs from the whole paragraph's.
    Data().SetSelectionBounds(0, 2, 0, 4);
    Data().DoOnSelection(false);
    // Offsets are 1-based positions between characters, so 2 to 4 in "abcd" covers "bc" and the
    // item falls into three. The text style lands at textStyles + 1, because textStyles is held by
    // the style made for the whole paragraph.
    CheckCommand(before, [&] { Edit->ApplyStyleTemplate(tmpl); }, dvutStyleNo,
        "s0 p0 U \"a\"\ns" + std::to_string(textStyles + 1) + " p0 SU \"bc\"\ns0 p0 SU \"d\"\ns0 p0 U \"ef\"");
    EXPECT_EQ(Sheet.TextStyles()[textStyles + 1].Size, 14);
    EXPECT_EQ(Sheet.TextStyles().Count(), textStyles + 2);
    // The paragraph count has not moved since the first application: a selection inside a
    // paragraph leaves paragraph styles alone.
    EXPECT_EQ(Sheet.ParaStyles().Count(), paraStyles + 1);
}

TEST_F(EditorCommandsTest, ParaAndTextStylesAndLists)
{
    Sheet.ParaStyles().Add();
    const int list = AddNumberedList();
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("abcd"));
        AddPara(QStringLiteral("ef"));
    });
    PlaceCaret(0, 2);
    // The caret inside "abcd" is enough to restyle its paragraph; "ef" keeps p0.
    CheckCommand(before, [&] { Edit->ApplyParaStyle(1); }, dvutPara, "s0 p1 U \"abcd\"\ns0 p0 U \"ef\"");
    Data().SetSelectionBounds(0, 2, 0, 3);
    Data().DoOnSelection(false);
    CheckCommand(before, [&] { Edit->ApplyTextStyle(1); }, dvutStyleNo,
        "s0 p0 U \"a\"\ns1 p0 SU \"b\"\ns0 p0 SU \"cd\"\ns0 p0 U \"ef\"");
    PlaceCaret(1, 1);
    // The marker is an item of its own that starts the paragraph, so "ef" moves to item 2 and
    // gains the S of an item continuing the one before it.
    CheckCommand(before, [&] { Edit->ApplyListStyle(list, 0, 1, false, false); }, dvutList,
        "s0 p0 U \"abcd\"\ns-11 p0 - \"\"\ns0 p0 SU \"ef\"");
}

TEST_F(EditorCommandsTest, ItemCommands)
{
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("abcd"));
        AddPicture(20, 10);
    });
    // An equal tag makes no group.
    const int groups = UndoGroups();
    Edit->SetItemTagEd(0, TDVTag());
    EXPECT_EQ(UndoGroups(), groups);
    CheckCommand(before, [&] { Edit->SetItemTagEd(0, TDVTag(5)); }, dvutTag, "s0 p0 U \"abcd\" #5\ns-3 p0 S \"picture\"");
    CheckCommand(before, [&] { Edit->SetItemTextEd(0, QStringLiteral("xyz")); }, dvutModifyItem,
        "s0 p0 U \"xyz\"\ns-3 p0 S \"picture\"");
    // The wrong kind of item.
    try {
        Edit->SetBreakInfoEd(0, 1, dvbsLine, clBlack, TDVTag());
        // Reached only if nothing was thrown. FAIL() records the failure and returns from the
        // test, so the checks below do not run on a changed document.
        FAIL() << "a text item took line settings";
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Can't get or set this kind of information for this item");
    }
    EXPECT_EQ(DVF(), before);
    // The picture kind.
    CheckCommand(before, [&] { Edit->ConvertToHotPicture(1); }, dvutModifyItem,
        "s0 p0 U \"abcd\"\ns-10 p0 S \"picture\"");
    // Item 0 is text: unlike the line setter above, this conversion ignores a wrong kind without
    // raising.
    Edit->ConvertToPicture(0);
    EXPECT_EQ(DVF(), before);
    // CheckCommand undid its own conversion, so it is done again to give the reverse conversion a
    // hot picture to start from.
    Edit->ConvertToHotPicture(1);
    const QByteArray hot = DVF();
    CheckCommand(hot, [&] { Edit->ConvertToPicture(1); }, dvutModifyItem, "s0 p0 U \"abcd\"\ns-3 p0 S \"picture\"");
    // Takes back the conversion made outside CheckCommand; the one inside is already undone.
    Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(EditorCommandsTest, CheckpointsAtTheCaret)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    PlaceCaret(0, 3);
    // The item is split at the caret and its second half takes the checkpoint, one group.
    CheckCommand(before, [&] { Edit->InsertCheckpoint(TDVTag(), QStringLiteral("cp"), false); }, dvutAddCheckpoint,
        "s0 p0 U \"ab\"\ns0 p0 SU \"cd\" cp");
    // Inserted again because the check above ended with Undo; the refusals below need a checkpoint
    // in place.
    Edit->InsertCheckpoint(TDVTag(), QStringLiteral("cp"), false);
    const QByteArray withCheckpoint = DVF();
    EXPECT_NE(Edit->GetCheckpointAtCaret(), nullptr);
    // Where one exists already: a beep, nothing added.
    const int beeps = Beeps;
    Edit->InsertCheckpoint(TDVTag(), QStringLiteral("again"), false);
    EXPECT_EQ(Beeps, beeps + 1);
    EXPECT_EQ(Dump(), "s0 p0 U \"ab\"\ns0 p0 SU \"cd\" cp");
    // At the end of the document: a beep.
    PlaceCaret(1, 3);
    Edit->InsertCheckpoint(TDVTag(), QStringLiteral("end"), false);
    EXPECT_EQ(Beeps, beeps + 2);
    // The refused insertions changed nothing, so withCheckpoint is still the starting state.
    // Removing the checkpoint does not join the halves: "ab" and "cd" stay two items.
    CheckCommand(withCheckpoint, [&] { Edit->RemoveCheckpointEd(1); }, dvutRemoveCheckpoint,
        "s0 p0 U \"ab\"\ns0 p0 SU \"cd\"");
}

TEST_F(EditorCommandsTest, PageBreaks)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    const struct
    {
        const char* Name;
        // Item number and offset of the caret. Offset 1 is before the first character, so {0, 3}
        // stands between "b" and "c".
        std::pair<int, int> Caret;
        const char* Expected;
    } cases[] = {
        {"in the middle of a paragraph", {0, 3}, "s0 p0 U \"ab\"\ns0 p0 PU \"cd\""},
        {"at the document start", {0, 1}, "s0 p0 U \"\"\ns0 p0 PU \"abcd\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaceCaret(c.Caret.first, c.Caret.second);
        CheckCommand(before, [&] { Edit->InsertPageBreak(); }, dvutInsertPageBreak, c.Expected);
    }
    // Twice at the same place: an empty paragraph between two breaks.
    PlaceCaret(0, 3);
    Edit->InsertPageBreak();
    const QByteArray once = DVF();
    // The start of "cd", which already carries the first break. The new empty paragraph takes a
    // break of its own and "cd" keeps its P.
    PlaceCaret(1, 1);
    CheckCommand(once, [&] { Edit->InsertPageBreak(); }, dvutInsertPageBreak,
        "s0 p0 U \"ab\"\ns0 p0 PU \"\"\ns0 p0 PU \"cd\"");
}

TEST_F(EditorCommandsTest, StandardActionsWithTheFocus)
{
    Build([&] { AddPara(QStringLiteral("abcd")); });
    // The window must be active before setFocus can take effect, and the edit actions checked
    // below depend on the focus.
    Edit->activateWindow();
    QApplication::setActiveWindow(Edit.get());
    Edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(Edit->hasFocus());
    // Text left on the clipboard by another test would turn Paste on.
    QGuiApplication::clipboard()->clear();
    PlaceCaret(0, 2);
    // Without a selection, something to paste or something to undo, the edit actions are off.
    for (const TDVStandardAction action : {dvsaCut, dvsaPaste, dvsaDelete, dvsaUndo})
        EXPECT_FALSE(Edit->IsActionEnabled(action)) << action;
    EXPECT_TRUE(Edit->IsActionEnabled(dvsaSelectAll));
    Data().SetSelectionBounds(0, 2, 0, 4);
    EXPECT_TRUE(Edit->IsActionEnabled(dvsaCut));
    EXPECT_TRUE(Edit->IsActionEnabled(dvsaDelete));
    EXPECT_TRUE(Edit->ExecuteAction(dvsaCut));
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("ad"));
    EXPECT_TRUE(Edit->IsActionEnabled(dvsaPaste));
    EXPECT_TRUE(Edit->IsActionEnabled(dvsaUndo));
    // Cut left the caret between "a" and "d"; the pasted "bc" joins both sides, so item 0 alone
    // holds the whole text again.
    EXPECT_TRUE(Edit->ExecuteAction(dvsaPaste));
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abcd"));
    Data().SetSelectionBounds(0, 1, 0, 2);
    EXPECT_TRUE(Edit->ExecuteAction(dvsaDelete));
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("bcd"));
    EXPECT_TRUE(Edit->ExecuteAction(dvsaUndo));
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abcd"));
    // Read-only: every edit action is off.
    Data().SetSelectionBounds(0, 1, 0, 2);
    // A selection, clipboard text and undo groups are all present here, so read-only is the only
    // thing that can turn these four off.
    Edit->SetReadOnly(true);
    for (const TDVStandardAction action : {dvsaCut, dvsaPaste, dvsaDelete, dvsaUndo})
        EXPECT_FALSE(Edit->IsActionEnabled(action)) << action;
    Edit->SetReadOnly(false);
    // Without the focus they are the viewer's, which serves none of them.
    Edit->clearFocus();
    // "a" is still selected, so the missing focus is what disables Cut, while Copy stays
    // available.
    ASSERT_FALSE(Edit->hasFocus());
    EXPECT_FALSE(Edit->IsActionEnabled(dvsaCut));
    EXPECT_FALSE(Edit->ExecuteAction(dvsaDelete));
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abcd"));
    EXPECT_TRUE(Edit->IsActionEnabled(dvsaCopy));
}

TEST_F(EditorCommandsTest, TheCaretItemsSettersEachOneUndoStep)
{
    TImageList images(8, 8);
    QImage cell(8, 8, QImage::Format_RGB32);
    cell.fill(Qt::red);
    for (int i = 0; i < 3; ++i)
        images.Add(cell);
    // Ownership of the widget moves into the document; this plain pointer is kept to recognise it
    // later and read its size.
    QWidget* control = nullptr;
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("text"));
        Edit->AddBulletExTag("bullet", 0, &images, -1, 0);
        Edit->AddHotspotExTag("hotspot", 0, 1, &images, -1, 0);
        auto widget = std::make_unique<QWidget>();
        widget->resize(20, 10);
        control = widget.get();
        Edit->AddControlExTag("control", std::move(widget), -1, dvvaBaseline, 0);
        Edit->AddBreakExTag(1, dvbsLine, clBlack, 0);
    });
    ASSERT_EQ(Data().ItemCount(), 5);
    const struct
    {
        const char* Name;
        int ItemNo;
        std::function<void()> Set;
        std::function<void()> Check;
    } cases[] = {
        {"bullet", 1, [&] { Edit->SetCurrentBulletInfo("b2", 2, nullptr, TDVTag(7)); },
            [&] {
                QByteArray name;
                int index = 0;
                TImageList* list = nullptr;
                TDVTag tag;
                Edit->GetCurrentBulletInfo(name, index, list, tag);
                EXPECT_EQ(name, "b2");
                EXPECT_EQ(index, 2);
                // The setter was given a null image list, which keeps the item's present one.
                EXPECT_EQ(list, &images);
                EXPECT_EQ(tag, TDVTag(7));
            }},
        {"hotspot", 2, [&] { Edit->SetCurrentHotspotInfo("h2", 1, 2, nullptr, TDVTag(8)); },
            [&] {
                QByteArray name;
                int index = 0, hot = 0;
                TImageList* list = nullptr;
                TDVTag tag;
                Edit->GetCurrentHotspotInfo(name, index, hot, list, tag);
                EXPECT_EQ(name, "h2");
                EXPECT_EQ(index, 1);
                EXPECT_EQ(hot, 2);
                EXPECT_EQ(tag, TDVTag(8));
            }},
        {"control", 3, [&] { Edit->SetCurrentControlInfo("c2", dvvaMiddle, TDVTag(9)); },
            [&] {
                QByteArray name;
                QWidget* widget = nullptr;
                TDVVAlign align = dvvaBaseline;
                TDVTag tag;
                Edit->GetCurrentControlInfo(name, widget, align, tag);
                EXPECT_EQ(name, "c2");
                EXPECT_EQ(widget, control);
                EXPECT_EQ(align, dvvaMiddle);
                EXPECT_EQ(tag, TDVTag(9));
                // Comes after the getter, because a full layout puts the caret at the start and
                // the getter reads the caret's item.
                EXPECT_TRUE(LaidOutAsAFullLayoutWould());
            }},
        {"line", 4, [&] { Edit->SetCurrentBreakInfo(3, dvbsLine, clRed, TDVTag(5)); },
            [&] {
                unsigned char width = 0;
                TDVBreakStyle style = dvbsLine;
                TColor color = clNone;
                TDVTag tag;
                Edit->GetCurrentBreakInfo(width, style, color, tag);
                EXPECT_EQ(width, 3);
                EXPECT_EQ(color, clRed);
                EXPECT_EQ(tag, TDVTag(5));
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // With an empty list, exactly one group afterwards proves that name, index, tag and the
        // rest were recorded as a single step.
        Edit->ClearUndo();
        // An item without text is the caret's item when the caret stands right after it.
        PlaceCaret(c.ItemNo, Data().GetOffsAfterItem(c.ItemNo));
        ASSERT_EQ(Data().GetCurItemNo(), c.ItemNo);
        c.Set();
        EXPECT_EQ(UndoGroups(), 1);
        c.Check();
        Undo();
        EXPECT_EQ(DVF(), before);
    }
    // A setter or getter of another kind raises and changes nothing.
    PlaceCaret(0, 1);
    EXPECT_THROW(Edit->SetCurrentBulletInfo("x", 0, nullptr, TDVTag()), EDocViewError);
    EXPECT_THROW(Edit->SetCurrentControlInfo("x", dvvaBaseline, TDVTag()), EDocViewError);
    // A hotspot is a bullet too, but a bullet is no hotspot.
    PlaceCaret(1, 1);
    EXPECT_THROW(Edit->SetCurrentHotspotInfo("x", 0, 0, nullptr, TDVTag()), EDocViewError);
    EXPECT_THROW(Edit->ResizeCurrentControl(10, 10), EDocViewError);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Edit->GetCurrentItem(), Data().GetItem(1));
    PlaceCaret(3, 1);
    // From the 20 by 10 it was built with; the live widget itself is resized, not only the item's
    // record of it.
    Edit->ResizeCurrentControl(30, 12);
    EXPECT_EQ(control->width(), 30);
    Undo();
    EXPECT_EQ(DVF(), before);
}
