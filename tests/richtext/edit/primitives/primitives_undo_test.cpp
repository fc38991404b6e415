// Item primitives: each row's group, undone, gives back the DVF bytes and, redone, the changed ones; what their records report; calls that change nothing and a switched-off history record nothing.
#include "tests/richtext/edit/edit_fixture.h"
#include "tests/richtext/edit/primitives/primitives_table.h"

#include "richtext/edit/undo/item_records.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/note_items.h"

#include <QPointer>

namespace {

// Checks the item primitives of the editor's document through its undo history. The builders below
// fill a document whose item numbers the tests rely on, and the table rows go through Run to the
// shared runner, which compares bytes before and after. The remaining tests open and close the
// undo group themselves, with the primitive calls in between, and then look at the records, object
// pointers, numbering, checkpoints and controls that a comparison of bytes can't show. Every group
// has to be closed before its records are read or undone.
std::unique_ptr<TDVGraphic> UndoGraphic(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return std::make_unique<TDVBitmapGraphic>(image);
}

std::unique_ptr<TCustomDVItemInfo> NewPicture(TDVEditDVData& D, int Width, int Height)
{
    return std::make_unique<TDVGraphicItemInfo>(&D, UndoGraphic(Width, Height), dvvaBaseline);
}

TDVRawByteString Raw(const QString& s)
{
    // The length is counted in bytes, two for each UTF-16 unit, so "xy" gives 4 bytes.
    return TDVRawByteString(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// "ab" "cd" "ef" in one paragraph (styles 0, 1, 0), then "gh" and "ij" as paragraphs of style 1.
void ThreeRuns(TDVEditDVData& D)
{
    // The last argument is the paragraph style, and -1 continues the paragraph before. The items
    // are numbered 0 "ab", 1 "cd", 2 "ef", 3 "gh" and 4 "ij", and the calls in the rows use these
    // numbers.
    D.AddNL(QStringLiteral("ab"), 0, 0);
    D.AddNL(QStringLiteral("cd"), 1, -1);
    D.AddNL(QStringLiteral("ef"), 0, -1);
    D.AddNL(QStringLiteral("gh"), 0, 1);
    D.AddNL(QStringLiteral("ij"), 0, 1);
}

// Two numbered list paragraphs and a picture between plain paragraphs.
void ListAndPicture(TDVEditDVData& D)
{
    // Each SetListMarkerInfo puts a marker item in front of the text and moves the text up by one.
    // The result is 0 "top", 1 marker, 2 "one", 3 marker, 4 "two", 5 "see " and 6 the picture,
    // which is why the second marker is set on item 3 and the picture rows use item 6.
    D.AddNL(QStringLiteral("top"), 0, 0);
    D.AddNL(QStringLiteral("one"), 0, 0);
    D.SetListMarkerInfo(1, 0, 0, 1, 0, false);
    D.AddNL(QStringLiteral("two"), 0, 0);
    D.SetListMarkerInfo(3, 0, 0, 1, 0, false);
    D.AddNL(QStringLiteral("see "), 0, 0);
    D.AddPictureEx("picture", UndoGraphic(30, 20), -1, dvvaBaseline);
}

class ItemPrimitivesTest : public EditTest
{
protected:
    // The list style has to exist before a builder numbers paragraphs with it, so it is added
    // before the test body starts.
    ItemPrimitivesTest() { SetUpListStyle(); }

    void Run(const TPrimitiveRow& Row)
    {
        // Laying out goes through the control, while the primitives are called on its data
        // directly.
        CheckPrimitiveRow(Data(), [this] { Edit->Format(); }, Row);
    }
    // A numbered list style for the list rows.
    void SetUpListStyle()
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        level.LeftIndent = 24;
    }
    // The records of the last group of the undo list.
    TDVUndoInfos& LastGroup() { return *Data().UndoList->Items(Data().UndoList->Count() - 1); }
};

// Each row is checked by the bytes of the whole document, so a tag, style or checkpoint that is
// saved but not restored fails the row just as a lost item does.
TEST_F(ItemPrimitivesTest, UndoingAGroupRestoresTheDocumentAndRedoingRepeatsIt)
{
    bool fr = false;
    // The item numbers in a call are those of the document as its builder leaves it. The fourth
    // value of a row is left out where the call changes something; the last three rows set it to
    // false, and for them the runner expects an empty undo list.
    const TPrimitiveRow rows[] = {
        {"a text item inside a paragraph deleted", ThreeRuns, [&](TDVEditDVData& d) { d.Do_DeleteItem(1, fr); }},
        {"a paragraph-starting item deleted", ThreeRuns, [&](TDVEditDVData& d) { d.Do_DeleteItem(3, fr); }},
        {"an item with a checkpoint deleted",
            [](TDVEditDVData& d) {
                ThreeRuns(d);
                // The checkpoint sits on the very item the call deletes, so the undo has to bring
                // back both.
                d.CreateItemCheckpoint(1, 7, QStringLiteral("here"), false);
            },
            [&](TDVEditDVData& d) { d.Do_DeleteItem(1, fr); }},
        {"three items deleted", ThreeRuns, [&](TDVEditDVData& d) { d.Do_DeleteItems(1, 3, fr); }},
        {"a list paragraph deleted, the next renumbered", ListAndPicture,
            [&](TDVEditDVData& d) { d.Do_DeleteItems(1, 2, fr); }},
        {"a picture deleted", ListAndPicture, [&](TDVEditDVData& d) { d.Do_DeleteItem(6, fr); }},
        {"a text item inserted into a paragraph", ThreeRuns,
            [&](TDVEditDVData& d) {
                // The fourth argument, true here, makes the new item continue the paragraph; the
                // next row passes false to start one. The item then lands between "ab" and "cd"
                // without splitting their paragraph.
                auto item = d.CreateTextItem(0, 0, false, true, 1);
                TDVRawByteString s = Raw(QStringLiteral("xy"));
                d.Do_InsertItem(1, s, fr, false, std::move(item));
            }},
        {"a paragraph started inside a paragraph gives the rest its style", ThreeRuns,
            [&](TDVEditDVData& d) {
                // The new item starts a paragraph of style 1 in front of "cd", so "cd" and "ef"
                // now belong to it and change from paragraph style 0 to 1. The undo has to remove
                // the item and also give these two their old style back.
                auto item = d.CreateTextItem(0, 1, false, false, 0);
                TDVRawByteString s = Raw(QStringLiteral("new"));
                d.Do_InsertItem(1, s, fr, false, std::move(item));
            }},
        {"a picture with a checkpoint inserted", ThreeRuns,
            [&](TDVEditDVData& d) {
                auto item = NewPicture(d, 10, 10);
                // Without this the picture would start a paragraph of its own instead of standing
                // between "cd" and "ef".
                item->SetSameAsPrev(true);
                // The item owns its checkpoint before it enters the document, so the insertion has
                // to take in both and its undo has to take out both.
                item->Checkpoint = std::make_unique<TDVCPInfo>();
                item->Checkpoint->Name = QStringLiteral("pic");
                TDVRawByteString s("pic");
                d.Do_InsertItem(2, s, fr, false, std::move(item));
            }},
        {"two items inserted between paragraphs", ThreeRuns,
            [&](TDVEditDVData& d) {
                TDVItemList list;
                // The list is filled from the end: "second" goes in before "first", yet "first"
                // comes first in the document. It starts the new paragraph in front of "gh", and
                // "second" continues it.
                auto second = d.CreateTextItem(0, 0, false, true, 1);
                list.AddObject(Raw(QStringLiteral("second")), std::move(second));
                auto first = d.CreateTextItem(0, 1, false, false, 0);
                list.AddObject(Raw(QStringLiteral("first")), std::move(first));
                d.Do_InsertItems(3, list, fr, false);
            }},
        {"items inserted before a continuing item give it their paragraph style", ThreeRuns,
            [&](TDVEditDVData& d) {
                // The same change of style as for a single inserted item, here by way of the list:
                // "cd" and "ef" fall into the paragraph that "head" starts and take its style 1.
                TDVItemList list;
                list.AddObject(Raw(QStringLiteral("head")), d.CreateTextItem(0, 1, false, false, 0));
                d.Do_InsertItems(1, list, fr, false);
            }},
        {"a picture replaced by a larger one", ListAndPicture,
            [&](TDVEditDVData& d) { d.Do_ModifyItem(6, "larger", NewPicture(d, 60, 40)); }},
        {"a picture becomes a hot picture", ListAndPicture,
            [&](TDVEditDVData& d) { d.Do_ReplaceItem(6, std::make_unique<TDVHotGraphicItemInfo>(&d)); }},
        {"two text items joined", ThreeRuns, [&](TDVEditDVData& d) { d.Do_Concate(3); }},
        {"an empty item takes the text, tag and style of the next",
            [](TDVEditDVData& d) {
                // The two items differ in text, style (0 and 1) and tag (3 and 9), so an undo that
                // restores only a part of them gives other bytes.
                d.AddNLTag(QString(), 0, 0, 3);
                d.AddNLTag(QStringLiteral("text"), 1, -1, 9);
            },
            [&](TDVEditDVData& d) { d.Do_Concate(0); }},
        {"an empty ANSI item dropped before Unicode text, which starts its paragraph",
            [this](TDVEditDVData& d) {
                d.AddNL(QStringLiteral("before"), 0, 0);
                // This empty item 1 starts the second paragraph. When it is dropped, "de" moves
                // from 2 to 1 and has to start that paragraph itself, or it would run on from
                // "before".
                d.AddNL(QString(), AnsiStyle, 1);
                d.AddNL(QStringLiteral("de"), 0, -1);
            },
            [&](TDVEditDVData& d) { d.Do_Concate(1); }},
        {"a footnote deleted",
            [](TDVEditDVData& d) {
                d.AddNL(QStringLiteral("text"), 0, 0);
                auto note = std::make_unique<TDVFootnoteItemInfo>(&d, 0, 1, false);
                // The note has a document of its own, so the undo has to bring back the nested
                // text along with the item.
                note->Document()->AddNL(QStringLiteral("note"), 0, 0);
                // As with AddNL, -1 keeps the note in the paragraph of "text".
                note->ParaNo = -1;
                d.AddItem(QString(), std::move(note));
            },
            [&](TDVEditDVData& d) { d.Do_DeleteItem(1, fr); }},
        {"tagged items deleted",
            [](TDVEditDVData& d) {
                // Each item has its own tag, so tags that come back on the wrong items show in the
                // bytes.
                d.AddNLTag(QStringLiteral("one"), 0, 0, 11);
                d.AddNLTag(QStringLiteral("two"), 1, -1, 12);
                d.AddNLTag(QStringLiteral("three"), 1, 0, 13);
            },
            [&](TDVEditDVData& d) { d.Do_DeleteItems(0, 1, fr); }},
        {"an empty range deleted", ThreeRuns, [&](TDVEditDVData& d) { d.Do_DeleteItems(2, 1, fr); }, false},
        {"an empty list inserted", ThreeRuns,
            [&](TDVEditDVData& d) {
                // With nothing to insert the group closes without a record, and such a group must
                // not appear in the undo list.
                TDVItemList list;
                d.Do_InsertItems(1, list, fr, false);
            },
            false},
        {"ANSI and Unicode texts are not joined",
            [this](TDVEditDVData& d) {
                // Neither text is empty, so no item can simply be dropped as in the row with the
                // empty ANSI item, and the join has to leave both alone.
                d.AddNL(QStringLiteral("abc"), AnsiStyle, 0);
                d.AddNL(QStringLiteral("def"), 0, -1);
            },
            [&](TDVEditDVData& d) { d.Do_Concate(0); }, false},
    };
    for (const TPrimitiveRow& row : rows) {
        // An exception would end the whole test; caught here, it fails its own row by name and the
        // next rows still run. A failed ASSERT in the runner likewise leaves only the runner.
        try {
            Run(row);
        } catch (const std::exception& e) {
            ADD_FAILURE() << row.Name << ": " << e.what();
        }
    }
}

TEST_F(ItemPrimitivesTest, StringTagsAreRestoredByUndo)
{
    // The option is set before the tags are added, since they hold strings here and not numbers.
    Edit->Options.Include(dvoTagsArePChars);
    bool fr = false;
    Run({"string tags of deleted items",
        [](TDVEditDVData& d) {
            d.AddNLTag(QStringLiteral("one"), 0, 0, TDVTag::FromString(QStringLiteral("first")));
            d.AddNLTag(QStringLiteral("two"), 1, -1, TDVTag::FromString(QStringLiteral("second")));
            d.AddNLTag(QStringLiteral("three"), 1, 0, TDVTag::FromString(QString()));
        },
        [&](TDVEditDVData& d) { d.Do_DeleteItems(1, 2, fr); }});
    // The runner's last step is an undo, so the document is again as built and item 1 is "two"
    // with its own tag.
    EXPECT_EQ(Data().GetItemTag(1).StringValue(), QStringLiteral("second"));
}

TEST_F(ItemPrimitivesTest, RecordsReportTheItemsTheirUndoAddsOrRemoves)
{
    // The cases build on one another and are not undone in between: 5 items become 2, then 1, then
    // 3, then 4.
    bool fr = false;
    ThreeRuns(Data());
    Edit->Format();
    const std::string original = Dump();
    const struct
    {
        const char* Name;
        std::function<void()> Call;
        // Counted from the side of the undo: 3 for a deletion of three items, which the undo adds
        // again, and -2 for an insertion of two, which it removes.
        int ItemsAdded;
    } cases[] = {
        {"three items deleted", [&] { Data().Do_DeleteItems(1, 3, fr); }, 3},
        {"one item deleted", [&] { Data().Do_DeleteItem(0, fr); }, 1},
        {"two items inserted",
            [&] {
                TDVItemList list;
                list.AddObject(Raw(QStringLiteral("b")), Data().CreateTextItem(0, 0, false, true, 0));
                list.AddObject(Raw(QStringLiteral("a")), Data().CreateTextItem(0, 0, false, false, 0));
                Data().Do_InsertItems(0, list, fr, false);
            },
            -2},
        {"one item inserted",
            [&] {
                TDVRawByteString s = Raw(QStringLiteral("c"));
                Data().Do_InsertItem(0, s, fr, false, Data().CreateTextItem(0, 0, false, false, 0));
            },
            -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().BeginUndoSequence(dvutCustom, true);
        c.Call();
        Data().EndUndoSequence();
        // Three items deleted in one call still make a single record; one record for each item
        // would fail here.
        ASSERT_EQ(LastGroup().Count(), 1);
        EXPECT_EQ(LastGroup().Items(0)->ItemsAdded(), c.ItemsAdded);
    }
    // Undone, the deletions bring their items back in document order.
    for (int i = 0; i < 4; ++i)
        Data().UndoList->Undo(Data());
    // The four undos run from the newest group back, and the item count goes from 4 to 3, 1, 2 and
    // 5.
    EXPECT_EQ(Dump(), original);
}

// A range leaves the document and comes back in one move: the record keeps it from the last item
// to the first, its list markers leave the numbering and come back into it in document order, and
// a list of items goes in with its last entry first.
TEST_F(ItemPrimitivesTest, ARangeLeavesAndComesBackInDocumentOrderWithItsNumbering)
{
    bool fr = false;
    ListAndPicture(Data());
    Data().AddNL(QStringLiteral("three"), 0, 0);
    // "three" was just added as item 7, so its marker takes 7 and the text moves to 8. The
    // document now has three numbered paragraphs.
    Data().SetListMarkerInfo(Data().ItemCount() - 1, 0, 0, 1, 0, false);
    Edit->Format();
    const std::string original = Dump();
    // Holds the objects of items 1 to 4: marker, "one", marker, "two". They are compared by
    // address later, because the undo must return the same objects and not equal copies. The
    // record owns them while they are out of the document, so the pointers stay valid.
    std::vector<TCustomDVItemInfo*> range;
    for (int i = 1; i <= 4; ++i)
        range.push_back(Data().GetItem(i));
    TDVMarkerList* markers = Data().GetMarkers(false);
    ASSERT_NE(markers, nullptr);
    ASSERT_EQ(markers->Count(), 3);
    // Pairs each marker object with its number, so one comparison covers both the order of the
    // markers and their counters.
    const auto numbering = [&] {
        std::vector<std::pair<TCustomDVItemInfo*, int>> result;
        for (int i = 0; i < markers->Count(); ++i)
            result.emplace_back(markers->Items(i), markers->Items(i)->Counter);
        return result;
    };
    const auto numbered = numbering();
    EXPECT_EQ(numbered[2].second, 3);

    Data().BeginUndoSequence(dvutCustom, true);
    // Takes out two of the three markers along with their texts, so the marker of "three" is the
    // only one left and counts 1 instead of 3.
    Data().Do_DeleteItems(1, 4, fr);
    Data().EndUndoSequence();
    Edit->Format();
    auto* record = dynamic_cast<TDVUndoDeleteItemsInfo*>(LastGroup().Items(0));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->List.Count(), 4);
    // The record runs backwards: entry 0 is item 4 and entry 3 is item 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(record->List.GetObject(i), range[size_t(3 - i)]) << i;
    ASSERT_EQ(markers->Count(), 1);
    EXPECT_EQ(markers->Items(0)->Counter, 1);

    Data().UndoList->Undo(Data());
    EXPECT_EQ(Dump(), original);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Data().GetItem(i), range[size_t(i - 1)]) << i;
    // The markers have to return in front of the one that stayed, with the counters 1, 2 and 3;
    // added at the end they would give another order.
    EXPECT_EQ(numbering(), numbered);
    Data().RedoList->Redo(Data());
    ASSERT_EQ(markers->Count(), 1);
    // The redo has to renumber by itself, as no layout is run between it and this check.
    EXPECT_EQ(markers->Items(0)->Counter, 1);
    Data().UndoList->Undo(Data());
    EXPECT_EQ(numbering(), numbered);

    TDVItemList list;
    list.AddObject(Raw(QStringLiteral("c")), Data().CreateTextItem(0, 0, false, true, 0));
    list.AddObject(Raw(QStringLiteral("b")), Data().CreateTextItem(0, 0, false, true, 0));
    list.AddObject(Raw(QStringLiteral("a")), Data().CreateTextItem(0, 0, false, false, 0));
    Data().BeginUndoSequence(dvutCustom, true);
    Data().Do_InsertItems(0, list, fr, false);
    Data().EndUndoSequence();
    // The insertion moves the items out of the list into the document, so the caller is left with
    // an empty list.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Data().GetItemTextW(0) + Data().GetItemTextW(1) + Data().GetItemTextW(2) + Data().GetItemTextW(3),
        QStringLiteral("abctop"));
}

TEST_F(ItemPrimitivesTest, WithoutAHistoryThePrimitivesChangeTheDocumentAndRecordNothing)
{
    bool fr = false;
    ThreeRuns(Data());
    Edit->Format();
    Edit->SetUndoLimit(0);
    Data().BeginUndoSequence(dvutCustom, true);
    // The undo list is null even inside an open sequence, so a primitive has to ask before it adds
    // a record.
    EXPECT_EQ(Data().GetUndoList(), nullptr);
    Data().Do_DeleteItems(0, 1, fr);
    Data().Do_DeleteItem(0, fr);
    // This call makes only the record of a bulk insertion and puts in no items, as the item count
    // below shows.
    EXPECT_EQ(Data().Do_InsertItems_1(0, 2), nullptr);
    TDVRawByteString s = Raw(QStringLiteral("new"));
    Data().Do_InsertItem(0, s, fr, false, Data().CreateTextItem(0, 0, false, false, 0));
    Data().Do_ModifyItem(0, Raw(QStringLiteral("other")), Data().CreateTextItem(0, 0, false, false, 0));
    Data().EndUndoSequence();
    // Of 5 items the first call deletes two and the second one, which leaves "gh" and "ij"; the
    // insertion makes 3, and the modification replaces item 0 without changing the count.
    EXPECT_EQ(Data().ItemCount(), 3);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("other"));
    EXPECT_EQ(Data().UndoList->Count(), 0);
    EXPECT_EQ(Data().RedoList->Count(), 0);
    // A bulk insertion of no items opens no record either.
    Edit->SetUndoLimit(-1);
    // The history is on again, so the null below comes from the count of 0 and not from the limit.
    Data().BeginUndoSequence(dvutCustom, true);
    EXPECT_EQ(Data().Do_InsertItems_1(0, 0), nullptr);
    Data().EndUndoSequence();
    EXPECT_EQ(Data().UndoList->Count(), 0);
}

TEST_F(ItemPrimitivesTest, AKeptControlIsDestroyedWithItsRecordNotWithItsDeletion)
{
    std::vector<TDVControlAction> actions;
    Edit->OnControlAction = [&](TCustomDVData*, TDVControlAction Action, int, QWidget*) { actions.push_back(Action); };
    auto widget = std::make_unique<QWidget>();
    widget->resize(40, 20);
    // A QPointer turns null when its widget is destroyed, so the test can follow the control
    // without owning it. It is taken before the widget is moved into the document.
    QPointer<QWidget> control = widget.get();
    Data().AddNL(QStringLiteral("control "), 0, 0);
    Data().AddControlEx("button", std::move(widget), -1, dvvaBaseline);
    Edit->Format();
    bool fr = false;
    Data().BeginUndoSequence(dvutCustom, true);
    Data().Do_DeleteItem(1, fr);
    Data().EndUndoSequence();
    ASSERT_FALSE(control.isNull());
    // The deletion takes the control out of the editor but doesn't destroy it, since the undo will
    // need the same widget again.
    EXPECT_EQ(control->parentWidget(), nullptr);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), dvcaDestroyInUndoList), 0);
    // Freeing the record is what destroys the control, and the action has to be reported exactly
    // once.
    Data().UndoList->Clear();
    EXPECT_TRUE(control.isNull());
    EXPECT_EQ(std::count(actions.begin(), actions.end(), dvcaDestroyInUndoList), 1);
}

TEST_F(ItemPrimitivesTest, AJoinOfTextsInDifferentEncodingsKeepsBoth)
{
    // Joining would put UTF-16 bytes into an ANSI item or drop the first text: nothing happens.
    Data().AddNL(QStringLiteral("abc"), AnsiStyle, 0);
    Data().AddNL(QString::fromUtf8("где"), 0, -1);
    Edit->Format();
    Data().BeginUndoSequence(dvutCustom, true);
    Data().Do_Concate(0);
    Data().EndUndoSequence();
    // The texts are read by number below, so the test stops here if the items were joined.
    ASSERT_EQ(Data().ItemCount(), 2);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abc"));
    EXPECT_EQ(Data().GetItemTextW(1), QString::fromUtf8("где"));
}

TEST_F(ItemPrimitivesTest, AReplacedItemTakesOverTheCheckpointAndTheActiveReferences)
{
    ListAndPicture(Data());
    Data().CreateItemCheckpoint(6, 0, QStringLiteral("pic"), false);
    Edit->Format();
    // Taken before the replacement, to show that the same checkpoint object passes to the new
    // item.
    TCheckpointData cp = Data().GetItemCheckpoint(6);
    Data().BeginUndoSequence(dvutCustom, true);
    Data().Do_ReplaceItem(6, std::make_unique<TDVHotGraphicItemInfo>(&Data()));
    Data().EndUndoSequence();
    EXPECT_EQ(Data().GetItem(6)->StyleNo, dvsHotPicture);
    EXPECT_EQ(Data().GetItemCheckpoint(6), cp);
    // The checkpoint also points back to its item. Were this still the old one, its item number
    // could not be found in the document.
    EXPECT_EQ(cp->ItemInfo, Data().GetItem(6));
    EXPECT_EQ(Data().GetCheckpointItemNo(cp), 6);
    // The new item is made without a picture, so the width of 30 can only come from the item it
    // replaces.
    EXPECT_EQ(Data().GetItem(6)->AsImage()->Width(), 30);
}

TEST_F(ItemPrimitivesTest, AReplacedListMarkerLeavesTheMarkerListToItsSuccessor)
{
    // The list of markers holds item objects: a kept marker left in it would be read after its
    // record is freed.
    ListAndPicture(Data());
    Edit->Format();
    TDVMarkerList* markers = Data().GetMarkers(false);
    ASSERT_NE(markers, nullptr);
    TCustomDVItemInfo* old = Data().GetItem(3);
    ASSERT_EQ(old->StyleNo, dvsListMarker);
    auto marker = std::make_unique<TDVMarkerItemInfo>(&Data(), 0, 0, 5, true);
    // The address is taken before the move, which leaves the unique_ptr empty.
    TCustomDVItemInfo* replacement = marker.get();
    Data().BeginUndoSequence(dvutCustom, true);
    Data().Do_ModifyItem(3, TDVRawByteString(), std::move(marker));
    Data().EndUndoSequence();
    // The new marker takes the place of the old one at index 1. It is not added as a third, which
    // would put the numbering out of document order.
    ASSERT_EQ(markers->Count(), 2);
    EXPECT_EQ(markers->Items(1), replacement);
    Data().UndoList->Undo(Data());
    EXPECT_EQ(markers->Items(1), old);
    // After the undo the record holds the replacement, and clearing the redo list frees it. The
    // marker list must by then hold only the old marker, as the layout below works on the document
    // again.
    Data().RedoList->Clear();
    EXPECT_EQ(markers->Items(1), old);
    Edit->Format();
    EXPECT_EQ(Data().GetItem(3), old);
}

} // namespace
