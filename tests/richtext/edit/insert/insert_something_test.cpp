// Placing items at the caret: splitting a text item, replacing an empty one, protection refusals, full-width items, one undo group restoring the bytes, and notes listed once whatever brings them in.
#include "richtext/edit/edit_fixture.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/text/unicode_text.h"

#include <set>

namespace {

class InsertSomethingTest : public EditTest
{
protected:
    std::unique_ptr<TCustomDVItemInfo> Picture(int Width = 20, int Height = 10)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return std::make_unique<TDVGraphicItemInfo>(&Data(), std::make_unique<TDVBitmapGraphic>(image), dvvaBaseline);
    }
    // Inserts Item at item position (ItemNo, Offs) in an insertion group, as the editor's commands do.
    bool InsertAt(int ItemNo, int Offs, std::unique_ptr<TCustomDVItemInfo> Item, bool CaretBefore = false)
    {
        DVPlaceCaretAtItem(Data(), ItemNo, Offs);
        Data().BeginUndoSequence(dvutInsert, true);
        TDVRawByteString text;
        QString error;
        return Data().InsertSomething(std::move(Item), text, true, CaretBefore, true, error);
    }
};

TEST_F(InsertSomethingTest, PictureInsideAWordSplitsItAndOneUndoJoinsIt)
{
    const QByteArray before = Build([&] { AddPara("abcdef"); });
    ASSERT_TRUE(InsertAt(0, 4, Picture()));
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\n"
                      "s-3 p0 S \"\"\n"
                      "s0 p0 SU \"def\"");
    // The caret stands after the picture.
    EXPECT_EQ(Data().GetCurItemNo(), 1);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 1);
    EXPECT_EQ(Data().UndoList->Count(), 1);
    EXPECT_EQ(Data().UndoList->CurrentUndoType(), dvutInsert);

    Edit->Undo();
    EXPECT_EQ(Data().ItemCount(), 1);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(InsertSomethingTest, CaretBeforeAndAtTheEdgesOfAText)
{
    // (caret offset, caret before the new item) -> the dump and the caret's item and offset.
    struct Case {
        int Offs;
        bool CaretBefore;
        const char* Dump;
        int CaretItem;
        int CaretOffs;
    };
    const Case cases[] = {
        {1, false, "s-3 p0 - \"\"\ns0 p0 SU \"abc\"", 0, 1},
        {4, false, "s0 p0 U \"abc\"\ns-3 p0 S \"\"", 1, 1},
        // Before the picture is the end of "abc": the caret shows there.
        {4, true, "s0 p0 U \"abc\"\ns-3 p0 S \"\"", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dump);
        Data().Clear();
        Build([&] { AddPara("abc"); });
        ASSERT_TRUE(InsertAt(0, c.Offs, Picture(), c.CaretBefore));
        EXPECT_EQ(Dump(), c.Dump);
        EXPECT_EQ(Data().GetCurItemNo(), c.CaretItem);
        EXPECT_EQ(Data().GetOffsetInCurItem(), c.CaretOffs);
    }
}

TEST_F(InsertSomethingTest, InsertingOnALaterLineOfAWrappedTextLaysOutAsAFullLayoutWould)
{
    Build([&] {
        AddPara("first paragraph");
        AddPara("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk");
        AddPara("last");
    });
    ASSERT_GT(Data().DrawItems().Count(), 4);
    // Inside "iiii", several lines down the wrapped item.
    ASSERT_TRUE(InsertAt(1, 43, Picture()));
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
}

// A break put where the second line of a justified paragraph begins makes the first line the
// paragraph's last: it is no longer stretched, as a full layout shows it; Undo stretches it again.
TEST_F(InsertSomethingTest, ABreakAtASecondJustifiedLineEndsTheLineBeforeIt)
{
    const int justified = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Alignment = dvaJustify;
    Edit->resize(480, 100);
    // 430 pixels of words and a one-space item fill the first line; the tab does not fit after them.
    Build([&] {
        AddPara("aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd", 0, justified);
        AddText(" ");
        Edit->AddTab(0, -1);
        AddText("eeee");
    });
    ASSERT_TRUE(Data().DrawItems()[1]->GetSpaceBefore() > 0) << "the first line is stretched";
    ASSERT_TRUE(Data().DrawItems()[5]->FromNewLine) << "the tab starts the second line";
    const std::string stretched = LayoutDump();
    ASSERT_TRUE(InsertAt(2, 0, std::make_unique<TDVBreakItemInfo>(&Data())));
    EXPECT_EQ(Data().DrawItems()[1]->GetSpaceBefore(), 0);
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    Data().UndoList->Undo(Data());
    EXPECT_EQ(LayoutDump(), stretched);
}

TEST_F(InsertSomethingTest, ModifyProtectedTextBeepsAndStaysAsItWas)
{
    const int prot = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Protection.Include(dvprModifyProtect);
    const QByteArray before = Build([&] { AddPara("abcdef", prot); });
    EXPECT_FALSE(InsertAt(0, 3, Picture()));
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(DVF(), before);
    Data().EndUndoSequence();
    EXPECT_EQ(Data().UndoList->Count(), 0);
    // At its end the text is not modified: the picture goes after it.
    EXPECT_TRUE(InsertAt(0, 7, Picture()));
    EXPECT_EQ(Data().ItemCount(), 2);
}

TEST_F(InsertSomethingTest, ALineInsideAParagraphSplitsIt)
{
    const QByteArray before = Build([&] { AddPara("abcdef", 0, 1); });
    ASSERT_TRUE(InsertAt(0, 4, std::make_unique<TDVBreakItemInfo>(&Data())));
    EXPECT_EQ(Dump(), "s0 p1 U \"abc\"\n"
                      "s-1 p0 - \"\"\n"
                      "s0 p1 U \"def\"");
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(InsertSomethingTest, AnEmptyParagraphGivesItsPlaceAndFlagsToTheNewItem)
{
    const QByteArray before = Build([&] {
        AddPara("abc");
        AddPara("");
        AddPara("def");
    });
    Data().GetItem(1)->SetPageBreakBefore(true);
    const QByteArray withBreak = DVF();
    ASSERT_TRUE(InsertAt(1, 1, Picture()));
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\n"
                      "s-3 p0 P \"\"\n"
                      "s0 p0 U \"def\"");
    Edit->Undo();
    EXPECT_EQ(DVF(), withBreak);
    EXPECT_NE(before, withBreak);
}

TEST_F(InsertSomethingTest, AListMarkerInsideTextIsDroppedAndCountsAsDone)
{
    const QByteArray before = Build([&] { AddPara("abc"); });
    ASSERT_TRUE(InsertAt(0, 2, std::make_unique<TDVMarkerItemInfo>(&Data(), 0, 0, 1, false)));
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(InsertSomethingTest, AListMarkerTakesAnEmptyParagraphAndReplacesAnOlderMarkerThere)
{
    TDVListInfo& list = Sheet.ListStyles().Add();
    list.Levels.Add().ListType = dvlstBullet;
    const QByteArray before = Build([&] {
        AddPara("abc");
        AddPara("");
    });
    const auto marker = [&] { return std::make_unique<TDVMarkerItemInfo>(&Data(), 0, 0, 1, false); };
    // The marker is never left without text after it.
    ASSERT_TRUE(InsertAt(1, 1, marker()));
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\ns-11 p0 - \"\"\ns0 p0 SU \"\"");
    EXPECT_EQ(Data().GetCurItemNo(), 2);
    const QByteArray listed = DVF();
    // A second marker in that empty list paragraph replaces the first.
    ASSERT_TRUE(InsertAt(2, 1, marker()));
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\ns-11 p0 - \"\"\ns0 p0 SU \"\"");
    EXPECT_EQ(Data().GetMarkers(false)->Count(), 1);
    Edit->Undo();
    EXPECT_EQ(DVF(), listed);
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
}

// A break before the text right after a list marker does not join the marker's paragraph: an
// empty item of the current style stays with the marker, the break stands alone and the text
// starts a paragraph after it, whatever item follows the marker.
TEST_F(InsertSomethingTest, ABreakRightAfterAListMarkerLeavesTheMarkerAnEmptyItem)
{
    TDVListInfo& list = Sheet.ListStyles().Add();
    list.Levels.Add().ListType = dvlstBullet;
    struct TCase
    {
        const char* What;
        std::function<void()> AfterMarker;
        const char* Follows;
    };
    const TCase cases[] = {
        {"text", [&] { AddText("abc"); }, "s0 p0 U \"abc\""},
        {"a picture", [&] { AddPicture(8, 8); }, "s-3 p0 - \"picture\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Data().Clear();
        Data().UndoList->Clear();
        const QByteArray before = Build([&] {
            AddPara("first");
            Edit->AddItem(QString(), std::make_unique<TDVMarkerItemInfo>(&Data(), 0, 0, 1, false));
            Data().GetItem(1)->ParaNo = 0;
            c.AfterMarker();
        });
        ASSERT_TRUE(InsertAt(2, Data().GetItem(2)->StyleNo < 0 ? 0 : 1, std::make_unique<TDVBreakItemInfo>(&Data())));
        EXPECT_EQ(Dump(), std::string("s0 p0 U \"first\"\ns-11 p0 - \"\"\ns0 p0 SU \"\"\ns-1 p0 - \"\"\n") + c.Follows);
        Edit->Undo();
        EXPECT_EQ(DVF(), before);
    }
}

// A break at the end of the first line of a list paragraph ends the paragraph there: the items on
// the lines after it become a paragraph of their own, laid out without the list's indent as a full
// layout lays them out; Undo lays them out in the list again.
TEST_F(InsertSomethingTest, ABreakInsideAListParagraphLaysOutTheRestAsAParagraphOfItsOwn)
{
    TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstBullet;
    level.LeftIndent = 24;
    const int listNo = Sheet.ListStyles().Count() - 1;
    Edit->resize(200, 200);
    Build([&] {
        AddPara("first");
        Edit->AddItem(QString(), std::make_unique<TDVMarkerItemInfo>(&Data(), listNo, 0, 1, false));
        Data().GetItem(1)->ParaNo = 0;
        AddText("abc");
        // Too long for the rest of the first line: it starts the second one.
        AddText("wwwwwwwwwwwwww");
        AddText(" tail");
    });
    ASSERT_TRUE(Data().DrawItems()[3]->FromNewLine);
    const std::string listed = LayoutDump();
    ASSERT_TRUE(InsertAt(2, 4, std::make_unique<TDVBreakItemInfo>(&Data())));
    ASSERT_FALSE(Data().GetItem(4)->SameAsPrev());
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    Data().UndoList->Undo(Data());
    EXPECT_EQ(LayoutDump(), listed);
}

TEST_F(InsertSomethingTest, AListMarkerContinuesTheNearestEarlierListThatNumbersAlike)
{
    // Lists 0 and 1 number alike; list 2 shows bullets.
    for (int l = 0; l < 2; ++l) {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
    }
    Sheet.ListStyles().Add().Levels.Add().ListType = dvlstBullet;
    const auto marker = [&](int ListNo) { return std::make_unique<TDVMarkerItemInfo>(&Data(), ListNo, 0, 1, false); };
    struct TCase
    {
        std::vector<int> Earlier; // lists of the earlier list paragraphs, in order
        int Inserted;
        int Expected;
    };
    const TCase cases[] = {{{0}, 1, 0}, {{2}, 1, 1}, {{}, 1, 1}, {{0, 2}, 1, 1}, {{2, 0}, 1, 0}, {{0, 1}, 1, 0}};
    for (const TCase& c : cases) {
        Data().Clear();
        Build([&] {
            for (size_t i = 0; i < c.Earlier.size(); ++i)
                AddPara("");
            AddPara("text");
            AddPara("");
        });
        // Each earlier paragraph becomes a list paragraph, first to last.
        for (size_t i = 0; i < c.Earlier.size(); ++i)
            ASSERT_TRUE(InsertAt(int(2 * i), 1, marker(c.Earlier[i])));
        ASSERT_TRUE(InsertAt(Data().ItemCount() - 1, 1, marker(c.Inserted)));
        const TDVMarkerList* markers = Data().GetMarkers(false);
        ASSERT_EQ(markers->Count(), int(c.Earlier.size()) + 1);
        EXPECT_EQ(markers->Items(markers->Count() - 1)->ListNo, c.Expected) << c.Earlier.size() << " " << c.Expected;
    }
}

TEST_F(InsertSomethingTest, AReadOnlyParagraphStyleRefuses)
{
    const int readOnly = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Options.Include(dvpaoReadOnly);
    const QByteArray before = Build([&] { AddPara("abc", 0, readOnly); });
    Data().FCurParaStyleNo = readOnly;
    EXPECT_FALSE(InsertAt(0, 2, Picture()));
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(DVF(), before);
}

TEST_F(InsertSomethingTest, TheNewItemOfTheCurrentStyleTakesTheCurrentTag)
{
    Build([&] { AddPara("abc"); });
    Data().FCurTag = 7;
    auto item = Data().CreateTextItem(0, 0, false, false, 0);
    DVPlaceCaretAtItem(Data(), 0, 4);
    Data().BeginUndoSequence(dvutInsert, true);
    TDVRawByteString text = DVUWideToRaw(QStringLiteral("xy"));
    QString error;
    ASSERT_TRUE(Data().InsertSomething(std::move(item), text, true, false, true, error));
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\ns0 p0 SU \"xy\" #7");
}

TEST_F(InsertSomethingTest, AnInsertionReplacingTheSelectionIsOneUndoStepAndReadOnlyRefusesIt)
{
    const QByteArray before = Build([&] { AddPara("abcdef"); });
    Data().SetSelectionBounds(0, 2, 0, 5);
    Edit->SetReadOnly(true);
    EXPECT_FALSE(Edit->BeforeInserting());
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(DVF(), before);

    Edit->SetReadOnly(false);
    Data().SetSelectionBounds(0, 2, 0, 5);
    ASSERT_TRUE(Edit->BeforeInserting());
    TDVRawByteString text;
    QString error;
    ASSERT_TRUE(Data().InsertSomething(Picture(), text, true, false, true, error));
    Edit->AfterInserting();
    EXPECT_EQ(Dump(), "s0 p0 U \"a\"\n"
                      "s-3 p0 S \"\"\n"
                      "s0 p0 SU \"ef\"");
    EXPECT_EQ(Data().UndoList->Count(), 1);
    EXPECT_EQ(Edit->UndoAction(), dvutInsert);
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Beeps, 1);
}

TEST_F(InsertSomethingTest, APersistentCheckpointOfAReplacedEmptyItemStaysWithTheNewItem)
{
    Build([&] {
        AddPara("abc");
        AddPara("");
    });
    Data().CreateItemCheckpoint(1, 0, QStringLiteral("keep"), false);
    Data().GetItem(1)->Checkpoint->Persistent = true;
    const QByteArray before = DVF();
    ASSERT_TRUE(InsertAt(1, 1, Picture()));
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\ns-3 p0 - \"\" cp");
    ASSERT_TRUE(Data().GetItem(1)->Checkpoint);
    EXPECT_TRUE(Data().GetItem(1)->Checkpoint->Persistent);
    EXPECT_EQ(Data().GetItem(1)->Checkpoint->Name, QStringLiteral("keep"));
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(InsertSomethingTest, BothHalvesOfASplitTextAreReportedAsEdited)
{
    Build([&] { AddPara("abcdef"); });
    QStringList reports;
    Data().OnItemTextEdit = [&](const TDVRawByteString& OldText, TDVEditDVData& D, int ItemNo, TDVTag& NewTag,
                                int& NewStyleNo) {
        reports << QStringLiteral("%1 %2 %3").arg(DVURawToWide(OldText)).arg(ItemNo).arg(D.GetItemTextW(ItemNo));
        NewTag = ItemNo + 10;
    };
    ASSERT_TRUE(InsertAt(0, 3, Picture()));
    EXPECT_EQ(reports, QStringList({"abcdef 0 ab", "abcdef 1 cdef"}));
    EXPECT_EQ(Dump(), "s0 p0 U \"ab\" #10\ns-3 p0 S \"\"\ns0 p0 SU \"cdef\" #11");
}

// Endnotes added in code are numbered with no registration by hand, and each stays listed once
// when the document is loaded, inserted into itself, and when insertions are undone and redone.
TEST_F(InsertSomethingTest, NotesAddedInCodeAreListedOnceThroughLoadingInsertingUndoAndRedo)
{
    // The numbers of the listed notes; a note listed twice, or one the document no longer holds,
    // shows as "twice" or "gone".
    const auto listed = [this] {
        QStringList out;
        std::set<const TDVSeqItemInfo*> seen;
        if (const TDVSeqList* list = Data().GetSeqList(false))
            for (int i = 0; i < list->Count(); ++i) {
                const TDVSeqItemInfo* field = list->Items(i);
                bool held = false;
                for (int k = 0; k < Data().ItemCount(); ++k)
                    held = held || Data().GetItem(k) == field;
                out << (!seen.insert(field).second ? QStringLiteral("twice") : held ? field->Text : QStringLiteral("gone"));
            }
        return out.join(u' ').toStdString();
    };
    const QByteArray dvf = Build([&] { AddParagraphsWithEndnotes(2); });
    EXPECT_EQ(listed(), "i ii");

    Edit->Clear();
    QBuffer loading;
    loading.setData(dvf);
    loading.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Edit->LoadDVFFromStream(loading));
    Format();
    EXPECT_EQ(listed(), "i ii");

    DVPlaceCaretAtItem(Data(), Data().ItemCount() - 1, Data().GetOffsAfterItem(Data().ItemCount() - 1));
    QBuffer inserting;
    inserting.setData(dvf);
    inserting.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Edit->InsertDVFFromStreamEd(inserting));
    EXPECT_EQ(listed(), "i ii iii iv");
    auto note = std::make_unique<TDVEndnoteItemInfo>(&Data(), 0, 1, false);
    note->Document()->AddNL(QStringLiteral("note"), 0, 0);
    ASSERT_TRUE(Edit->InsertItem(QString(), std::move(note)));
    EXPECT_EQ(listed(), "i ii iii iv v");
    Edit->Undo();
    EXPECT_EQ(listed(), "i ii iii iv");
    Edit->Undo();
    EXPECT_EQ(listed(), "i ii");
    Edit->Redo();
    Edit->Redo();
    EXPECT_EQ(listed(), "i ii iii iv v");
}

} // namespace
