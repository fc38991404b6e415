// Lists applied to, removed from and re-levelled over the paragraphs of a selection, and the paragraphs after them laid out again when their numbers change width.
#include "tests/richtext/edit/styles/style_test_support.h"

#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/styles/list_info.h"

#include <QStringList>

#include <vector>

namespace {

class ListTest : public StyleTest
{
protected:
    // A numbered list style of Levels levels ("1.", "2." ...) whose markers are as wide as their
    // text, so that a wider number moves the text after it.
    int AddNumberedList(int Levels = 1)
    {
        TDVListInfo& list = Sheet.ListStyles().Add();
        for (int i = 0; i < Levels; ++i) {
            TDVListLevel& level = list.Levels.Add();
            level.ListType = dvlstDecimal;
            level.FormatString = QStringLiteral("%0:s.");
            level.FirstIndent = 0;
        }
        return Sheet.ListStyles().Count() - 1;
    }
    TDVMarkerItemInfo* Marker(int ItemNo) const { return dynamic_cast<TDVMarkerItemInfo*>(Data().GetItem(ItemNo)); }
    // "counter/level" of every marker, in document order.
    QString Markers() const
    {
        QStringList r;
        for (int i = 0; i < Data().ItemCount(); ++i)
            if (TDVMarkerItemInfo* m = Marker(i))
                r << QStringLiteral("%1@%2:%3/%4").arg(i).arg(m->ListNo).arg(m->Counter).arg(m->Level);
        return r.join(' ');
    }
    // Every draw item as "item left,top width x height".
    QString Layout() const
    {
        QStringList r;
        for (int i = 0; i < Data().DrawItems().Count(); ++i) {
            const TDVDrawLineInfo& d = *Data().DrawItems()[i];
            r << QStringLiteral("%1 %2,%3 %4x%5").arg(d.ItemNo).arg(d.Left).arg(d.Top).arg(d.Width).arg(d.Height);
        }
        return r.join('\n');
    }
    void SelectParagraphs(int FirstItemNo, int LastItemNo)
    {
        Data().SetSelectionBounds(FirstItemNo, 1, LastItemNo, Data().GetOffsAfterItem(LastItemNo));
    }
};

} // namespace

TEST_F(ListTest, AListOverParagraphLineAndParagraphNumbersTheParagraphs)
{
    const int list = AddNumberedList();
    const QByteArray before = Build([&] {
        AddPara("one");
        AddText("two");
        Data().GetItem(1)->SetSameAsPrev(false);
        Data().GetItem(1)->SetBR(true);
        AddPara("three");
    });
    SelectParagraphs(0, 2);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    EXPECT_EQ(Dump(), "s-11 p0 - \"\"\ns0 p0 SU \"one\"\ns0 p0 BU \"two\"\ns-11 p0 - \"\"\ns0 p0 SU \"three\"");
    EXPECT_EQ(Markers(), "0@0:1/0 3@0:2/0");
    EXPECT_EQ(Edit->UndoAction(), dvutList);
    EXPECT_EQ(SelectionItems(), (std::array<int, 4>{1, 1, 4, 6}));
    const QByteArray listed = DVF();

    Edit->Undo();
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Markers(), "");
    Edit->Redo();
    EXPECT_EQ(DVF(), listed);
    EXPECT_EQ(Markers(), "0@0:1/0 3@0:2/0");

    // Removing the lists gives the paragraphs back as they were.
    SelectParagraphs(1, 4);
    Data().ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(SelectionItems(), (std::array<int, 4>{0, 1, 2, 6}));
}

TEST_F(ListTest, LevelsClampAndAStartValueResetsOnlyTheFirstParagraph)
{
    const int list = AddNumberedList(3);
    Build([&] {
        AddPara("one");
        AddPara("two");
    });
    SelectParagraphs(0, 1);
    Data().ApplyListStyle(list, 0, 5, true, false, TDVEditDVData::dvplopChange);
    ASSERT_EQ(Markers(), "0@0:5/0 2@0:6/0");
    EXPECT_TRUE(Marker(0)->Reset);
    EXPECT_FALSE(Marker(2)->Reset);

    struct TStep
    {
        int Delta;
        const char* Markers;
    };
    const TStep steps[] = {{-1, "0@0:5/0 2@0:6/0"}, {1, "0@0:5/1 2@0:6/1"}, {5, "0@0:5/2 2@0:6/2"}, {-1, "0@0:5/1 2@0:6/1"}};
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Delta);
        SelectParagraphs(1, 3);
        Data().ApplyListStyle(-1, step.Delta, -1, false, false, TDVEditDVData::dvplopLevel);
        EXPECT_EQ(Markers(), step.Markers);
        EXPECT_TRUE(Marker(0)->Reset);
    }
}

TEST_F(ListTest, RemovingAListTakesTheMarkersCheckpointAndTagAlong)
{
    const int list = AddNumberedList();
    Build([&] { AddPara("one"); });
    SelectParagraphs(0, 0);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    Data().BeginUndoSequence(dvutAddCheckpoint, true);
    Data().Do_Tag(0, 7, true);
    Data().Do_AddCP(0, std::make_unique<TDVCPInfo>());
    Data().EndUndoSequence();
    ASSERT_EQ(Dump(), "s-11 p0 - \"\" #7 cp\ns0 p0 SU \"one\"");
    // A new list keeps them on the new marker.
    SelectParagraphs(1, 1);
    Data().ApplyListStyle(list, -1, 1, false, false, TDVEditDVData::dvplopChange);
    EXPECT_EQ(Dump(), "s-11 p0 - \"\" #7 cp\ns0 p0 SU \"one\"");
    Data().ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
    EXPECT_EQ(Dump(), "s0 p0 U \"one\"");
    EXPECT_EQ(Data().CPCount, 0);
}

TEST_F(ListTest, AParagraphJoiningTheListWidensTheNumbersAfterIt)
{
    const int list = AddNumberedList();
    Edit->resize(400, 400);
    Build([&] {
        for (int i = 1; i <= 12; ++i)
            AddPara(QStringLiteral("p%1").arg(i));
    });
    SelectParagraphs(0, 7);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    SelectParagraphs(17, 19);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    // Paragraph 9 is item 16; paragraph 10's marker ("9." so far) is item 17.
    ASSERT_EQ(Data().GetItemTextW(16), QStringLiteral("p9"));
    ASSERT_TRUE(Marker(17));
    const auto left = [&](int ItemNo) { return Data().DrawItems()[Data().GetItem(ItemNo)->DrawItemNo]->Left; };
    const int widthBefore = Marker(17)->FWidth;
    const int textBefore = left(18);

    Data().SetSelectionBounds(16, 2, 16, 2);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    ASSERT_TRUE(Marker(18));
    EXPECT_EQ(Marker(18)->DisplayString, QStringLiteral("10."));
    EXPECT_EQ(Marker(18)->FWidth, widthBefore + 10);
    EXPECT_EQ(left(19), textBefore + 10);
    EXPECT_EQ(left(23), textBefore + 10) << "paragraph 12";
    // Paragraphs 10 to 12 were laid out again: a full layout changes nothing.
    const QString partial = Layout();
    Edit->Format();
    EXPECT_EQ(Layout(), partial);

    // Undo lays them out again as they were.
    Edit->Undo();
    const QString undone = Layout();
    EXPECT_EQ(Marker(17)->FWidth, widthBefore);
    EXPECT_EQ(left(18), textBefore);
    Edit->Format();
    EXPECT_EQ(Layout(), undone);
}

// Numbers after the edit that change in paragraphs apart from each other, with plain paragraphs
// between them (the last one widening): after the edit, its Undo and its Redo the layout is the one
// a full layout gives.
TEST_F(ListTest, RenumberedParagraphsApartFromEachOtherAreLaidOutAsAFullLayoutWould)
{
    const int list = AddNumberedList();
    Edit->resize(400, 600);
    Build([&] {
        for (int i = 1; i <= 16; ++i)
            AddPara(QStringLiteral("p%1").arg(i));
    });
    // Paragraphs 16, 13, 12 and 10 (items 15, 12, 11, 9), then 1 to 5, join the list.
    for (const int itemNo : {15, 12, 11, 9}) {
        SelectParagraphs(itemNo, itemNo);
        Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    }
    SelectParagraphs(0, 4);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    ASSERT_EQ(Data().GetItemTextW(13), QStringLiteral("p9"));
    EXPECT_EQ(Marker(14)->DisplayString, QStringLiteral("6."));
    EXPECT_EQ(Marker(23)->DisplayString, QStringLiteral("9."));
    const auto matchesFullLayout = [&](const char* When) {
        const QString partial = Layout();
        Edit->Format();
        EXPECT_EQ(Layout(), partial) << When;
    };
    const int widthBefore = Marker(23)->FWidth;

    SelectParagraphs(13, 13);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    EXPECT_EQ(Marker(15)->DisplayString, QStringLiteral("7."));
    EXPECT_EQ(Marker(24)->FWidth, widthBefore + 10);
    matchesFullLayout("edit");
    Edit->Undo();
    EXPECT_EQ(Marker(23)->FWidth, widthBefore);
    matchesFullLayout("undo");
    Edit->Redo();
    EXPECT_EQ(Marker(24)->FWidth, widthBefore + 10);
    matchesFullLayout("redo");
}

TEST_F(ListTest, DeletingTheFirstLineOfAListParagraphMovesItsNextLineUpToTheMarker)
{
    const int list = AddNumberedList();
    Build([&] {
        AddPara("one");
        AddText("two");
        Data().GetItem(1)->SetSameAsPrev(false);
        Data().GetItem(1)->SetBR(true);
    });
    SelectParagraphs(0, 1);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    ASSERT_EQ(Dump(), "s-11 p0 - \"\"\ns0 p0 SU \"one\"\ns0 p0 BU \"two\"");
    const QByteArray listed = DVF();
    // "one" goes whole: the marker keeps an item of its paragraph, the line "two" after it.
    Data().SetSelectionBounds(1, 1, 1, 4);
    ASSERT_TRUE(Data().DeleteSelection());
    EXPECT_EQ(Dump(), "s-11 p0 - \"\"\ns0 p0 SU \"two\"");
    Edit->Undo();
    EXPECT_EQ(DVF(), listed);
}

// Mended: the marker took over the page break of its paragraph and then lost it when the
// paragraph's first item was joined to it, and Undo left the first item's flag off.
TEST_F(ListTest, AParagraphStartingAPageKeepsItsPageBreakOnTheMarkerAndUndoGivesItBack)
{
    const int list = AddNumberedList();
    const QByteArray before = Build([&] {
        AddPara("one");
        AddPara("two");
        Data().GetItem(1)->SetPageBreakBefore(true);
    });
    Data().SetSelectionBounds(1, 2, 1, 2);
    Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
    EXPECT_EQ(Dump(), "s0 p0 U \"one\"\ns-11 p0 P \"\"\ns0 p0 SU \"two\"");
    const QByteArray listed = DVF();
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
    Edit->Redo();
    EXPECT_EQ(DVF(), listed);
    // Leaving the list gives the page break back to the paragraph's first item, and its Undo to the
    // marker.
    Data().SetSelectionBounds(2, 2, 2, 2);
    Data().ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
    EXPECT_EQ(DVF(), before);
    Edit->Undo();
    EXPECT_EQ(DVF(), listed);
    Edit->Redo();
    EXPECT_EQ(DVF(), before);
}

// Lists taken off bullet paragraphs and numbered ones after them move the markers after the range
// back by the bullets too: the numbered paragraphs that follow ("XI)" becomes "VIII)") are laid
// out with their markers' new widths, as a full layout does, after the change, its undo and its
// redo.
TEST_F(ListTest, NumbersAfterListsTakenOffBulletsAndNumbersTakeTheirNewWidths)
{
    const int romanList = AddOneLevelList(dvlstUpperRoman, 20), bulletList = AddOneLevelList(dvlstBullet, 20);
    struct TCase
    {
        const char* Name;
        // A paragraph per letter: N numbered, B a bullet, - no list; the lists come off
        // paragraphs First..Last.
        const char* Paragraphs;
        int First, Last;
    };
    const TCase cases[] = {
        {"bullets, then numbered paragraphs", "NNNNNNNBBBNNNNNNNNNN", 7, 12},
        {"a plain paragraph, bullets and numbered ones", "NNNNNNN-BBNNNNNNNNNN", 7, 12},
        {"bullets and numbered paragraphs in turn", "NNNNNNNBBBNBNNNNNNNN", 7, 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().Clear();
        std::vector<int> textItems;
        Build([&] { textItems = AddListParagraphs(c.Paragraphs, romanList, bulletList); });
        Edit->ClearUndo();
        SelectParagraphs(textItems[size_t(c.First)], textItems[size_t(c.Last)]);
        Data().ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould()) << "the change";
        Edit->Undo();
        EXPECT_TRUE(LaidOutAsAFullLayoutWould()) << "its undo";
        Edit->Redo();
        EXPECT_TRUE(LaidOutAsAFullLayoutWould()) << "its redo";
    }
}
