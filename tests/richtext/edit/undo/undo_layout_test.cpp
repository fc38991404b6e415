#include "../edit_fixture.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/text/unicode_text.h"

// Undoing and redoing lays out only the paragraphs a group touched; the result must be the layout
// a full format gives.
class UndoLayoutTest : public EditTest
{
protected:
    // The layout now, then after a full format (which must agree).
    void ExpectFullLayout(const char* Step) { EXPECT_TRUE(LaidOutAsAFullLayoutWould()) << Step; }
};

TEST_F(UndoLayoutTest, UndoAndRedoLayOutWhatAFullFormatWould)
{
    AddPara("first paragraph");
    AddPara("second");
    AddText(" and more", AnsiStyle);
    AddPara("third");
    Format();
    const std::string original = LayoutDump();
    struct TStep
    {
        const char* Name;
        std::function<void()> Do;
    };
    const TStep steps[] = {
        {"a long insertion wraps", [&] { Data().Do_InsertSubstring(0, 6, DVUWideToRaw("very long words in the ")); }},
        {"a deletion joins lines", [&] { Data().Do_DeleteSubstring(1, 1, -1); }},
        {"items go", [&] { bool fr = false; Data().Do_DeleteItems(1, 2, fr); }},
        {"a paragraph style", [&] { bool fr = false; Data().Do_Para(0, 0, fr, 1); }},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        Data().BeginUndoSequence(dvutCustom, true);
        step.Do();
        Format();
        const std::string after = LayoutDump();
        Data().UndoList->Undo(Data());
        ExpectFullLayout("undo");
        EXPECT_EQ(LayoutDump(), original);
        Data().RedoList->Redo(Data());
        ExpectFullLayout("redo");
        EXPECT_EQ(LayoutDump(), after);
        Data().UndoList->Undo(Data());
        Format();
    }
}

// The editor is 200 px wide (190 for text, its vertical bar hidden): a word wider than that widens
// the document, and every line then is laid out at the new width. Commands and their undo and redo
// must notice when the paragraphs they change make the document wider or give back the width a
// word took.
TEST_F(UndoLayoutTest, ChangesThatMoveTheDocumentsWidthLayOutAsAFullFormatWould)
{
    Edit->SetVScrollVisible(false);
    const auto insertPicture = [&](int ItemNo, int Offs) {
        DVPlaceCaretAtItem(Data(), ItemNo, Offs);
        Data().BeginUndoSequence(dvutInsert, true);
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        TDVRawByteString text;
        QString error;
        ASSERT_TRUE(Data().InsertSomething(
            std::make_unique<TDVGraphicItemInfo>(&Data(), std::make_unique<TDVBitmapGraphic>(image), dvvaBaseline), text,
            true, false, true, error));
    };
    const auto deleteSelection = [&](int ItemNo, int From, int To) {
        Data().SetSelectionBounds(ItemNo, From, ItemNo, To);
        ASSERT_TRUE(Data().DeleteSelection());
    };
    // A numbered list whose marker "1." stays on the line of the paragraph's first word.
    TDVListInfo& list = Sheet.ListStyles().Add();
    TDVListLevel& level = list.Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    level.FirstIndent = 0;
    const int listNo = Sheet.ListStyles().Count() - 1;
    struct TCase
    {
        const char* Name;
        const char* Text;
        std::function<void()> Do;
        int WidthBefore, WidthAfter;
    };
    const TCase cases[] = {
        // A picture cuts the widest word: the document narrows (its undo widens it again).
        {"a picture splits the widest word", "abcdefghijklmnopqrstuvwxyz end", [&] { insertPicture(1, 14); }, 260,
            190},
        // Deleting a space joins two words into one wider than the text area, and back.
        {"a deletion joins two words", "abcdefghijklmn opqrstuvwxyz end", [&] { deleteSelection(1, 15, 16); }, 190,
            260},
        // Deleting the tail of the widest word gives the width back.
        {"a deletion shortens the widest word", "abcdefghijklmnopqrstuvwxyz end",
            [&] { deleteSelection(1, 11, 27); }, 260, 190},
        // The marker and the first word make one unbreakable run wider than the text area: undoing
        // the list takes the marker away and gives the width back.
        {"a list marker widens the first word", "abcdefghijklmnopqr end",
            [&] {
                Data().SetSelectionBounds(1, 1, 1, 1);
                Data().ApplyListStyle(listNo, 0, 1, false, false, TDVEditDVData::dvplopChange);
            },
            190, 200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().Clear();
        Data().UndoList->Clear();
        Data().RedoList->Clear();
        AddPara("first line");
        AddPara(c.Text);
        // Wraps after "dddd" at 190 px and after "eeee" at 260.
        AddPara("aaaa bbbb cccc dddd eeee ffff");
        Format();
        ASSERT_EQ(Data().DocumentWidth(), c.WidthBefore);
        c.Do();
        ExpectFullLayout("the command");
        EXPECT_EQ(Data().DocumentWidth(), c.WidthAfter);
        Data().UndoList->Undo(Data());
        ExpectFullLayout("its undo");
        EXPECT_EQ(Data().DocumentWidth(), c.WidthBefore);
        Data().RedoList->Redo(Data());
        ExpectFullLayout("its redo");
        EXPECT_EQ(Data().DocumentWidth(), c.WidthAfter);
    }
}

// An embedded control below a line whose height a change moves shows where a full format puts it,
// after the change's partial layout and after its undo and redo.
TEST_F(UndoLayoutTest, ControlsBelowALineThatChangesHeightMoveWithIt)
{
    AddPara("abcdef");
    AddPicture(20, 40);
    AddPara("ijk");
    auto control = std::make_unique<QWidget>();
    control->resize(30, 12);
    QWidget* shown = control.get();
    Data().AddControlEx("control", std::move(control), 0, dvvaBaseline);
    AddPara("lmn");
    Format();
    const auto expectWhereAFullFormatPutsIt = [&](const char* Step, TDVVAlign Align) {
        const QRect partial = shown->geometry();
        Format();
        EXPECT_EQ(partial, shown->geometry()) << Step << " to alignment " << int(Align);
    };
    for (TDVVAlign align : {dvvaMiddle, dvvaAbsTop, dvvaAbsBottom, dvvaAbsMiddle}) {
        // The picture's line gets another height, laid out as the group's undo lays it out.
        Data().BeginUndoSequence(dvutCustom, true);
        Data().Do_ChangeVAlign(1, align);
        Data().EndUndoSequence();
        Data().UndoList->Undo(Data());
        Data().RedoList->Redo(Data());
        expectWhereAFullFormatPutsIt("redo", align);
        Data().UndoList->Undo(Data());
        expectWhereAFullFormatPutsIt("undo", align);
    }
    // A line taller on the screen: the same through the editor's own command.
    const int big = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Size = 30;
    const QRect before = shown->geometry();
    Data().SetSelectionBounds(0, 1, 0, 7);
    Data().FCurStyleConversion = [&](TCustomDocViewEdit*, int, int, int, bool, int& NewStyleNo, bool) { NewStyleNo = big; };
    Data().ApplyStyleConversion_(0, dvscTextStyle, false);
    EXPECT_NE(shown->geometry(), before);
    expectWhereAFullFormatPutsIt("a bigger font", dvvaBaseline);
}

// Mended: the Redo of one group holding a deletion across paragraphs and a later insertion laid out
// the paragraphs the first record named, not those the later one moved, and a right-aligned
// paragraph below stood at the left margin.
TEST_F(UndoLayoutTest, RedoOfADeletionAndALaterInsertionInOneGroupLaysOutWhatAFullFormatWould)
{
    Sheet.ParaStyles().Add().Alignment = dvaRight;
    Edit->resize(480, 400);
    for (const int firstAlignment : {0, 1}) {
        for (const bool oneGroup : {true, false}) {
            SCOPED_TRACE(std::string(oneGroup ? "one custom group" : "two groups") + ", first paragraph "
                + (firstAlignment == 1 ? "right" : "left"));
            Data().Clear();
            for (int i = 1; i <= 12; ++i)
                AddPara(QStringLiteral("paragraph %1").arg(i), 0, (i - 1 + firstAlignment) % 2);
            Format();
            if (oneGroup) {
                Edit->BeginUndoCustomGroup(QStringLiteral("macro"));
                Edit->SetUndoGroupMode(true);
            }
            Data().SetSelectionBounds(0, 4, 5, 4);
            ASSERT_TRUE(Data().DeleteSelection());
            // The paragraph now fifth ("paragraph 10") gets a break before it.
            ASSERT_EQ(Data().GetItemTextW(4), QStringLiteral("paragraph 10"));
            DVPlaceCaretAtItem(Data(), 4, 1);
            if (!oneGroup)
                Data().BeginUndoSequence(dvutInsert, true);
            TDVRawByteString text;
            QString error;
            ASSERT_TRUE(Data().InsertSomething(std::make_unique<TDVBreakItemInfo>(&Data()), text, true, false, true, error));
            if (oneGroup)
                Edit->SetUndoGroupMode(false);
            ExpectFullLayout("the commands");
            const int groups = oneGroup ? 1 : 2;
            ASSERT_EQ(Data().UndoList->Count(), groups);
            for (int i = 0; i < groups; ++i) {
                Edit->Undo();
                ExpectFullLayout("undo");
            }
            for (int i = 0; i < groups; ++i) {
                Edit->Redo();
                ExpectFullLayout("redo");
            }
        }
    }
}

// A group that takes endnotes out renumbers the notes after it ("iv" becomes "ii"), and its undo
// numbers them back: both lay those notes out with the widths of their new numbers, as a full
// layout does, though no renumbering was recorded.
TEST_F(UndoLayoutTest, NotesRenumberedByAGroupTakeTheirNewWidthsInItsUndoAndRedo)
{
    AddParagraphsWithEndnotes(6);
    Format();
    // The notes of the first two paragraphs.
    Data().BeginUndoSequence(dvutCustom, true);
    bool fr = false;
    Data().Do_DeleteItem(3, fr);
    Data().Do_DeleteItem(1, fr);
    Data().EndUndoSequence();
    Format();
    Data().UndoList->Undo(Data());
    ExpectFullLayout("undo");
    Data().RedoList->Redo(Data());
    ExpectFullLayout("redo");
}
