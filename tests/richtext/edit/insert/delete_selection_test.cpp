// Deleting the selection: joined paragraphs keep the first style, whole paragraphs leave an empty item, protection refuses, persistent checkpoints move to a neighbour, and one undo restores the bytes.
#include "richtext/edit/edit_fixture.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/numbering/note_items.h"

#include <stdexcept>
#include <vector>

namespace {

class DeleteSelectionTest : public EditTest
{
protected:
    // Selects from (StartNo, StartOffs) to (EndNo, EndOffs) and deletes.
    bool DeleteRange(int StartNo, int StartOffs, int EndNo, int EndOffs)
    {
        Data().SetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs);
        return Data().DeleteSelection();
    }
    void AddPersistentCP(int ItemNo)
    {
        Data().CreateItemCheckpoint(ItemNo, 0, QStringLiteral("keep"), false);
        Data().GetItem(ItemNo)->Checkpoint->Persistent = true;
    }
};

TEST_F(DeleteSelectionTest, ACrossParagraphDeletionJoinsThemInTheFirstStyle)
{
    const QByteArray before = Build([&] {
        AddPara("abc", 0, 1);
        AddPara("def", 0, 2);
    });
    ASSERT_TRUE(DeleteRange(0, 2, 1, 3));
    EXPECT_EQ(Dump(), "s0 p1 U \"af\"");
    EXPECT_EQ(Data().GetCurItemNo(), 0);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 2);
    EXPECT_EQ(Data().UndoList->Count(), 1);
    EXPECT_EQ(Data().UndoList->CurrentUndoType(), dvutDelete);
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(DeleteSelectionTest, ResultsOfSelections)
{
    // A document of two paragraphs ("abc" in style 0, then "de" and a picture and "fg"), the
    // selection, and what is left.
    struct Case {
        const char* Name;
        int StartNo, StartOffs, EndNo, EndOffs;
        const char* Dump;
    };
    const Case cases[] = {
        {"inside one item", 0, 2, 0, 3, "s0 p0 U \"ac\"\ns0 p0 U \"de\"\ns-3 p0 S \"picture\"\ns0 p0 SU \"fg\""},
        {"a whole paragraph leaves an empty item", 0, 1, 0, 4,
            "s0 p0 U \"\"\ns0 p0 U \"de\"\ns-3 p0 S \"picture\"\ns0 p0 SU \"fg\""},
        {"the picture alone: its neighbours join", 2, 0, 2, 1, "s0 p0 U \"abc\"\ns0 p0 U \"defg\""},
        {"from inside the first to inside the last", 1, 2, 3, 2, "s0 p0 U \"abc\"\ns0 p0 U \"dg\""},
        {"the whole second paragraph", 1, 1, 3, 3, "s0 p0 U \"abc\"\ns0 p0 U \"\""},
        {"everything leaves one empty item", 0, 1, 3, 3, "s0 p0 U \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().Clear();
        const QByteArray before = Build([&] {
            AddPara("abc");
            AddPara("de");
            AddPicture(20, 10);
            AddText("fg");
        });
        ASSERT_TRUE(DeleteRange(c.StartNo, c.StartOffs, c.EndNo, c.EndOffs));
        EXPECT_EQ(Dump(), c.Dump);
        Edit->Undo();
        EXPECT_EQ(DVF(), before);
    }
}

TEST_F(DeleteSelectionTest, AWholeFirstParagraphWithThePartOfTheNextUpToTheSelectionsEndJoinsThem)
{
    // The selection takes all of the first paragraph and the break after it: what is left of the
    // next paragraph takes its place, in its style, as one undo step.
    struct Case {
        const char* Name;
        const char* First;
        int EndOffs;
        const char* Dump;
    };
    const Case cases[] = {
        {"an empty paragraph and the break", "", 1, "s0 p1 U \"def\""},
        {"a paragraph and the break", "abc", 1, "s0 p1 U \"def\""},
        {"a paragraph and the head of the next", "abc", 3, "s0 p1 U \"f\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().Clear();
        const QByteArray before = Build([&] {
            AddPara(c.First, 0, 1);
            AddPara("def", 0, 2);
        });
        const int groups = Data().UndoList->Count();
        ASSERT_TRUE(DeleteRange(0, Data().GetOffsBeforeItem(0), 1, c.EndOffs));
        EXPECT_EQ(Dump(), c.Dump);
        EXPECT_EQ(Data().UndoList->Count(), groups + 1);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        Edit->Undo();
        EXPECT_EQ(DVF(), before);
    }
}

TEST_F(DeleteSelectionTest, DeleteProtectionRefusesTheWholeItemButNotAPart)
{
    const int prot = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Protection.Include(dvprDeleteProtect);
    const QByteArray before = Build([&] {
        AddPara("ab");
        AddText("cde", prot);
        AddText("fg");
    });
    Data().SetSelectionBounds(0, 2, 2, 2);
    EXPECT_FALSE(Data().CanDelete());
    EXPECT_FALSE(Data().DeleteSelection());
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(DVF(), before);

    ASSERT_TRUE(DeleteRange(1, 2, 1, 3));
    EXPECT_EQ(Dump(), "s0 p0 U \"ab\"\ns" + std::to_string(prot) + " p0 SU \"ce\"\ns0 p0 SU \"fg\"");
}

TEST_F(DeleteSelectionTest, APersistentCheckpointMovesToANeighbourOfItsParagraph)
{
    const int other = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add();
    const QByteArray before = Build([&] {
        AddPara("abc");
        AddText("def", other);
        AddText("ghi");
    });
    AddPersistentCP(1);
    const QByteArray withCP = DVF();
    ASSERT_TRUE(DeleteRange(1, 1, 1, 4));
    EXPECT_EQ(Dump(), "s0 p0 U \"abcghi\" cp");
    ASSERT_TRUE(Data().GetItem(0)->Checkpoint);
    EXPECT_TRUE(Data().GetItem(0)->Checkpoint->Persistent);
    EXPECT_EQ(Data().GetItem(0)->Checkpoint->Name, QStringLiteral("keep"));
    Edit->Undo();
    EXPECT_EQ(DVF(), withCP);
    EXPECT_NE(before, withCP);
}

TEST_F(DeleteSelectionTest, AParagraphWithAPersistentCheckpointIsNotJoined)
{
    const QByteArray before = Build([&] {
        AddPara("abc");
        AddPara("def");
    });
    AddPersistentCP(1);
    const QByteArray withCP = DVF();
    Data().SetSelectionBounds(0, 2, 1, 2);
    EXPECT_FALSE(Data().CanDelete());
    EXPECT_FALSE(Data().DeleteSelection());
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(DVF(), withCP);
    EXPECT_NE(before, withCP);
}

TEST_F(DeleteSelectionTest, ALineAfterADeletedParagraphStartStartsTheParagraphInstead)
{
    const int other = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add();
    const QByteArray before = Build([&] {
        AddPara("abc");
        AddPara("def");
        AddText("ghi", other);
    });
    Data().GetItem(2)->SetBR(true);
    const QByteArray withLine = DVF();
    // "def" goes; the line "ghi" after it must not join the paragraph of "abc".
    ASSERT_TRUE(DeleteRange(1, 1, 1, 4));
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\ns" + std::to_string(other) + " p0 U \"ghi\"");
    Edit->Undo();
    EXPECT_EQ(DVF(), withLine);
    EXPECT_NE(before, withLine);
}

TEST_F(DeleteSelectionTest, WhatFollowsABreakAfterADeletionStartsAParagraph)
{
    const QByteArray before = Build([&] {
        AddPara("abc");
        Edit->AddBreak();
        AddPara("def");
        AddPara("ghi");
    });
    Data().GetItem(3)->SetBR(true);
    const QByteArray withLine = DVF();
    // From just after the break into the line "ghi": what is left of the line follows the break,
    // which stands alone, so it starts a paragraph instead of continuing one.
    ASSERT_TRUE(DeleteRange(1, 1, 3, 2));
    ASSERT_EQ(Data().ItemCount(), 3);
    EXPECT_TRUE(Data().GetItem(2)->CanBeBorderStart());
    EXPECT_EQ(Data().GetItemTextW(2), QStringLiteral("hi"));
    Edit->Undo();
    EXPECT_EQ(DVF(), withLine);
    EXPECT_NE(before, withLine);
}

// A deletion that takes endnotes renumbers the ones after it ("iv" becomes "ii"): each is laid out
// with its new width, as a full layout does, after the deletion, its undo and its redo.
TEST_F(DeleteSelectionTest, NotesRenumberedByADeletionTakeTheirNewWidths)
{
    struct TCase
    {
        int StartOffs, EndNo, EndOffs;
    };
    // Ten paragraphs "text N" and a note: from inside the first one to the start of a later one,
    // or to after its note.
    const TCase cases[] = {{3, 4, 1}, {2, 6, 1}, {1, 5, 1}, {1, 8, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.StartOffs) + " " + std::to_string(c.EndNo) + " " + std::to_string(c.EndOffs));
        Data().Clear();
        Data().UndoList->Clear();
        Data().RedoList->Clear();
        Build([&] { AddParagraphsWithEndnotes(10); });
        const auto expectFullLayout = [&](const char* Step) { EXPECT_TRUE(LaidOutAsAFullLayoutWould()) << Step; };
        ASSERT_TRUE(DeleteRange(0, c.StartOffs, c.EndNo, c.EndOffs));
        expectFullLayout("the deletion");
        Data().UndoList->Undo(Data());
        expectFullLayout("its undo");
        Data().RedoList->Redo(Data());
        expectFullLayout("its redo");
    }
}

// A deletion that takes bullet paragraphs before numbered ones moves the markers after it back by
// the bullets too: the numbered paragraphs that follow ("XI)" becomes "VIII)") are each laid out
// with their markers' new widths, as a full layout does, after the deletion, its undo and its redo.
TEST_F(DeleteSelectionTest, MarkersRenumberedAfterDeletedBulletsTakeTheirNewWidths)
{
    const int romanList = AddOneLevelList(dvlstUpperRoman, 20), bulletList = AddOneLevelList(dvlstBullet, 20);
    struct TCase
    {
        const char* Name;
        // A paragraph per letter: N numbered, B a bullet, - no list.
        const char* Paragraphs;
        // From the end of paragraph First to the end of paragraph Last, or to its second character.
        int First, Last;
        bool EndInside;
    };
    const TCase cases[] = {
        {"from a bullet paragraph over two more and numbered ones", "NNNNNNNBBBNNNNNNNNNN", 7, 12, false},
        {"from a plain paragraph over bullets and numbered ones", "NNNNNNN-BBNNNNNNNNNN", 7, 12, false},
        {"into a numbered paragraph, whose rest joins", "NNNNNNNBBBNNNNNNNNNN", 7, 12, true},
        {"over bullets and numbered ones in turn", "NNNNNNN-BBBNBNBNNNNNNN", 7, 14, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().Clear();
        Data().UndoList->Clear();
        Data().RedoList->Clear();
        std::vector<int> textItems;
        Build([&] { textItems = AddListParagraphs(c.Paragraphs, romanList, bulletList); });
        const int firstNo = textItems[size_t(c.First)], lastNo = textItems[size_t(c.Last)];
        ASSERT_TRUE(DeleteRange(firstNo, 5, lastNo, c.EndInside ? 2 : 5));
        EXPECT_TRUE(LaidOutAsAFullLayoutWould()) << "the deletion";
        Data().UndoList->Undo(Data());
        EXPECT_TRUE(LaidOutAsAFullLayoutWould()) << "its undo";
        Data().RedoList->Redo(Data());
        EXPECT_TRUE(LaidOutAsAFullLayoutWould()) << "its redo";
    }
}

TEST_F(DeleteSelectionTest, NothingSelectedIsNothingToDo)
{
    const QByteArray before = Build([&] { AddPara("abc"); });
    DVPlaceCaretAtItem(Data(), 0, 2);
    EXPECT_TRUE(Data().DeleteSelection());
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Data().UndoList->Count(), 0);
}

TEST_F(DeleteSelectionTest, ADropPositionInsideTheSelectionRefusesAndOneAfterItFollows)
{
    Build([&] {
        AddPara("abc");
        AddPara("defgh");
    });
    Data().CreateDragDropCaretInfo();
    TDVDragDropCaretInfo* drop = Data().GetDragDropCaretInfo();
    ASSERT_NE(drop, nullptr);
    drop->DVData = &Data();
    drop->ItemNo = 0;
    drop->ItemOffs = 2;
    Data().SetSelectionBounds(0, 1, 0, 3);
    EXPECT_FALSE(Data().DeleteSelection());
    EXPECT_EQ(Beeps, 1);

    // "bc" + the paragraph break + "de" go; the drop position before "g" follows to "a|f|gh".
    drop->ItemNo = 1;
    drop->ItemOffs = 4;
    ASSERT_TRUE(DeleteRange(0, 2, 1, 3));
    EXPECT_EQ(Dump(), "s0 p0 U \"afgh\"");
    EXPECT_EQ(drop->ItemNo, 0);
    EXPECT_EQ(drop->ItemOffs, 3);
    Data().ReleaseDragDropCaretInfo();
}

// Mended: the rest of a justified paragraph whose start went kept its own style in the paragraph it
// joined, and laying that out raised half way through the deletion, leaving no layout at all.
TEST_F(DeleteSelectionTest, TheRestOfAParagraphWhoseStartWentTakesTheStyleOfTheParagraphItJoins)
{
    const int indented = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().LeftIndent = 20;
    const int justified = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Alignment = dvaJustify;
    Edit->resize(600, 100);
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("текст back\\slash обследование,"), 0, indented);
        AddText(QStringLiteral(" и в уровень уровень высокий вопрос"));
        AddPara(QStringLiteral("attention attention fox score score score"), 0, justified);
        AddText(QStringLiteral(" r"));
        auto note = std::make_unique<TDVFootnoteItemInfo>(&Data(), 0, 1, false);
        note->Document()->AddNL(QStringLiteral("note"), 0, 0);
        Edit->AddItem(QString(), std::move(note));
        AddText(QStringLiteral("esult"));
        AddText(QStringLiteral(" quick brown Summary: level"));
    });
    // Backwards, from just before the footnote to offset 25 of the second item.
    Data().SetSelectionBounds(4, 0, 1, 25);
    ASSERT_NO_THROW(ASSERT_TRUE(Data().DeleteSelection()));
    ASSERT_EQ(Data().ItemCount(), 5);
    for (int i = 0; i < Data().ItemCount(); ++i)
        EXPECT_EQ(Data().GetItem(i)->ParaNo, indented) << i;
    EXPECT_NE(Data().DrawItems().Count(), 0);
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
}

// A deletion that fails half way (here a handler of the edited text raises) leaves the document laid
// out as a full layout would, changed and marked so, and its group undoes what was done.
TEST_F(DeleteSelectionTest, ADeletionThatFailsHalfWayLeavesALaidOutDocumentAndAnUndoableGroup)
{
    const QByteArray before = Build([&] {
        AddPara("abc");
        AddPara("def");
        AddPara("ghi");
    });
    Data().OnItemTextEdit = [](const TDVRawByteString&, TDVEditDVData&, int, TDVTag&, int&) {
        throw std::runtime_error("handler failed");
    };
    Edit->SetModified(false);
    Data().SetSelectionBounds(0, 2, 1, 2);
    EXPECT_THROW(Data().DeleteSelection(), std::runtime_error);
    Data().OnItemTextEdit = nullptr;
    EXPECT_NE(DVF(), before);
    EXPECT_TRUE(Edit->Modified());
    EXPECT_EQ(Data().UndoDest, udNone);
    ASSERT_NE(Data().DrawItems().Count(), 0);
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    ASSERT_EQ(Data().UndoList->Count(), 1);
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
}

} // namespace
