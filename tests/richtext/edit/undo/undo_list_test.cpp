#include "../edit_fixture.h"

#include "richtext/edit/undo/substring_undo.h"
#include "richtext/edit/undo/typing_undo.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/text/unicode_text.h"

#include <stdexcept>

namespace {

// A record whose undo fails.
class TFailingUndo : public TDVUndoInfo
{
public:
    void Undo(TDVEditDVData&) override { throw std::runtime_error("disk on fire"); }
};

} // namespace

class UndoListTest : public EditTest
{
protected:
    // "xy" in a Unicode style, formatted.
    void SetUp() override
    {
        AddPara("xy");
        Format();
    }
    // What typing does: the character goes into the text, then the undo list learns of it.
    void Type(int ItemNo, int Offs, QChar c)
    {
        TDVRawByteString text = Data().GetItemTextR(ItemNo);
        DVUInsert(DVUWideToRaw(QString(c)), text, Offs, Data().GetItem(ItemNo)->ItemOptions);
        Data().SetItemTextR(ItemNo, text);
        Data().UndoList->AddTyping(ItemNo, Offs, true);
    }
    TDVUndoList& Undos() const { return *Data().UndoList; }
    TDVUndoList& Redos() const { return *Data().RedoList; }
    QString Text(int ItemNo = 0) const { return Data().GetItemTextW(ItemNo); }
    void Undo() { Undos().Undo(Data()); }
    void Redo() { Redos().Redo(Data()); }
    // One editing step: a group of Type that deletes Length characters of item 0 at Index.
    void DeleteStep(int Index, int Length, TDVUndoType Type = dvutDelete)
    {
        Data().BeginUndoSequence(Type, true);
        Data().Do_DeleteSubstring(0, Index, Length);
    }
};

TEST_F(UndoListTest, ThreeTypedCharactersAreOneGroupUndoneAndRedoneOneByOne)
{
    Type(0, 2, 'a');
    Type(0, 3, 'b');
    Type(0, 4, 'c');
    ASSERT_EQ(Undos().Count(), 1);
    const TDVUndoInfos& group = *Undos()[0];
    ASSERT_EQ(group.Count(), 1);
    EXPECT_EQ(static_cast<TDVUndoTypingInfo*>(group[0])->Length, 3);
    EXPECT_EQ(group.CaretOffs, 4);
    EXPECT_EQ(Undos().CurrentUndoType(), dvutTyping);
    EXPECT_EQ(Edit->UndoAction(), dvutTyping);

    const char* afterUndo[] = {"xaby", "xay", "xy"};
    for (int i = 0; i < 3; ++i) {
        Undo();
        EXPECT_EQ(Text(), afterUndo[i]) << i;
        EXPECT_EQ(Undos().Count(), i < 2 ? 1 : 0) << i;
        EXPECT_EQ(Redos().Count(), 1) << i;
    }
    const char* afterRedo[] = {"xay", "xaby", "xabcy"};
    for (int i = 0; i < 3; ++i) {
        Redo();
        EXPECT_EQ(Text(), afterRedo[i]) << i;
        EXPECT_EQ(Redos().Count(), i < 2 ? 1 : 0) << i;
    }
    ASSERT_EQ(Undos().Count(), 1);
    EXPECT_EQ(static_cast<TDVUndoTypingInfo*>(Undos()[0]->Items(0))->Length, 3);
    // The caret went back to where each character was undone, then after each one retyped.
    int item = 0, offs = 0, endItem = 0, endOffs = 0;
    Data().GetSelectionBoundsEx(item, offs, endItem, endOffs, true);
    EXPECT_EQ(offs, 5);
}

TEST_F(UndoListTest, TypingElsewhereStartsANewGroup)
{
    Type(0, 2, 'a');
    Type(0, 2, 'b'); // the caret moved back before 'a'
    EXPECT_EQ(Text(), "xbay");
    EXPECT_EQ(Undos().Count(), 2);
}

TEST_F(UndoListTest, ListErrors)
{
    const auto message = [](const std::function<void()>& Action) -> std::string {
        try {
            Action();
        } catch (const EDocViewError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { Undos().AddInfo(std::make_unique<TDVUndoInsertSubstringInfo>()); }),
        "Can't modify empty undo list");
    EXPECT_EQ(message([&] { Undo(); }), "Undo buffer is empty");
    EXPECT_EQ(message([&] { Redo(); }), "Undo buffer is empty");
    Type(0, 2, 'a');
    EXPECT_EQ(message([&] { Undos().AddInfo(std::make_unique<TDVUndoInsertSubstringInfo>()); }),
        "Incorrect adding into undo list");
    // So an editing step opens a group of its own after typing.
    DeleteStep(1, 1);
    EXPECT_EQ(Undos().Count(), 2);
}

TEST_F(UndoListTest, LimitsOfZeroAndOneAndALoweredLimit)
{
    Edit->SetUndoLimit(0);
    Data().BeginUndoSequence(dvutDelete, true);
    EXPECT_EQ(Data().UndoDest, udNone);
    Data().UndoDest = udUndo;
    EXPECT_EQ(Data().GetUndoList(), nullptr);
    Data().Do_DeleteSubstring(0, 1, 1);
    Type(0, 1, 'a');
    EXPECT_EQ(Text(), "ay");
    EXPECT_EQ(Undos().Count(), 0);
    EXPECT_EQ(Edit->UndoAction(), dvutNone);

    Edit->SetUndoLimit(1);
    DeleteStep(1, 1);
    DeleteStep(1, 1, dvutPara);
    ASSERT_EQ(Undos().Count(), 1);
    EXPECT_EQ(Undos().CurrentUndoType(), dvutPara);

    Edit->SetUndoLimit(-1);
    Data().Do_InsertSubstring(0, 1, DVUWideToRaw("12345"));
    for (int i = 0; i < 4; ++i)
        DeleteStep(1, 1, TDVUndoType(dvutDelete + i));
    ASSERT_EQ(Undos().Count(), 5);
    // Lowering the limit frees the oldest groups at once.
    Edit->SetUndoLimit(2);
    ASSERT_EQ(Undos().Count(), 2);
    EXPECT_EQ(Undos()[0]->UndoType, dvutPara);
    EXPECT_EQ(Undos()[1]->UndoType, dvutMiscTyping);
}

TEST_F(UndoListTest, AnEmptyGroupHandsItsCaretAndCaptionOn)
{
    EXPECT_EQ(Undos().CurrentUndoType(), dvutNone);
    EXPECT_EQ(Undos().CurrentUndoCaption(), "");
    Undos().BeginItem(dvutCustom, "Named", 3, 0);
    Undos().BeginItem(dvutDelete, "", 1, 0);
    ASSERT_EQ(Undos().Count(), 1);
    EXPECT_EQ(Undos()[0]->UndoType, dvutDelete);
    EXPECT_EQ(Undos()[0]->CaretOffs, 3);
    EXPECT_EQ(Undos().CurrentUndoCaption(), "Named");
    Data().EndUndoSequence();
    EXPECT_EQ(Undos().Count(), 0);
}

TEST_F(UndoListTest, GroupModeCollectsSeveralStepsInOneGroup)
{
    Data().BeginUndoSequence(dvutInsert, true);
    Data().SetUndoGroupMode(true);
    Data().Do_InsertSubstring(0, 2, DVUWideToRaw("12"));
    DeleteStep(1, 1);
    Data().SetUndoGroupMode(false);
    EXPECT_EQ(Text(), "12y");
    ASSERT_EQ(Undos().Count(), 1);
    EXPECT_EQ(Undos().CurrentUndoType(), dvutInsert);
    Undo();
    EXPECT_EQ(Text(), "xy");
}

// In group mode a step that records nothing leaves no empty group to undo; the steps after it still
// record into a group of their own, not into the step before.
TEST_F(UndoListTest, InGroupModeAnEmptyGroupLeavesTheListButTakesTheRecordsThatFollow)
{
    DeleteStep(1, 1);
    Data().EndUndoSequence();
    ASSERT_EQ(Text(), "y");
    Data().BeginUndoSequence(dvutInsert, true);
    Data().SetUndoGroupMode(true);
    Data().BeginUndoSequence(dvutMiscTyping, true);
    Data().EndUndoSequence();
    EXPECT_EQ(Undos().Count(), 1);
    EXPECT_EQ(Undos().CurrentUndoType(), dvutDelete);
    EXPECT_EQ(Edit->UndoAction(), dvutDelete);
    Data().Do_InsertSubstring(0, 1, DVUWideToRaw("ab"));
    Type(0, 3, 'c');
    Data().SetUndoGroupMode(false);
    EXPECT_EQ(Text(), "abcy");
    ASSERT_EQ(Undos().Count(), 2);
    EXPECT_EQ(Undos().CurrentUndoType(), dvutInsert);
    Undo();
    EXPECT_EQ(Text(), "y");
    Undo();
    EXPECT_EQ(Text(), "xy");
    // A group mode that recorded nothing leaves nothing.
    Data().BeginUndoSequence(dvutInsert, true);
    Data().SetUndoGroupMode(true);
    Data().EndUndoSequence();
    Data().SetUndoGroupMode(false);
    EXPECT_EQ(Undos().Count(), 0);
    EXPECT_EQ(Data().UndoDest, udNone);
}

// Mended: typing while group mode is on used to put a typing record into the open group, so that
// the group's next record, or its undo, failed half way.
TEST_F(UndoListTest, TypingInGroupModeRecordsSubstringInsertions)
{
    Data().BeginUndoSequence(dvutInsert, true);
    Data().SetUndoGroupMode(true);
    Data().Do_DeleteSubstring(0, 1, 1);
    Type(0, 1, 'a');
    Type(0, 2, 'b');
    Data().Do_InsertSubstring(0, 4, DVUWideToRaw("!"));
    Data().SetUndoGroupMode(false);
    EXPECT_EQ(Text(), "aby!");
    ASSERT_EQ(Undos().Count(), 1);
    EXPECT_EQ(Undos()[0]->Count(), 3); // the two typed characters are one insertion
    Undo();
    EXPECT_EQ(Text(), "xy");
    Redo();
    EXPECT_EQ(Text(), "aby!");
}

// Mended: a record that raised left its group half undone, and the next Undo replayed the rest
// against a document that no longer matched.
TEST_F(UndoListTest, ARaisingRecordEmptiesBothLists)
{
    DeleteStep(1, 1);
    Undo();
    ASSERT_EQ(Redos().Count(), 1);
    Data().BeginUndoSequence(dvutDelete, true);
    Data().AddUndoInfo(std::make_unique<TFailingUndo>());
    Data().Do_DeleteSubstring(0, 1, 1);
    EXPECT_THROW(Undo(), std::runtime_error);
    EXPECT_EQ(Undos().Count(), 0);
    EXPECT_EQ(Redos().Count(), 0);
    EXPECT_EQ(Data().UndoDest, udNone);
    EXPECT_EQ(Text(), "xy"); // the record before the failing one was undone
    EXPECT_EQ(Data().DrawItems().Count(), 1);
}

// Mended: undoing under a reformat lock placed the caret through draw items of the old text.
TEST_F(UndoListTest, UndoUnderAReformatLockLeavesTheCaretToTheCaller)
{
    Type(0, 2, 'a');
    Format();
    Undos().LockRFR();
    Undo();
    Undos().UnlockRFR();
    EXPECT_EQ(Text(), "xy");
    EXPECT_EQ(Data().Selection().StartNo, -1);
    Format();
    Redo();
    EXPECT_EQ(Text(), "xay");
    EXPECT_EQ(Data().Selection().StartNo, 0);
    EXPECT_EQ(Data().Selection().StartOffs, 3);
}

// Mended: only the control's Change emptied the redo list, so a change made without it left
// groups that belonged to another document.
TEST_F(UndoListTest, TheFirstRecordOfANewStepEmptiesTheRedoList)
{
    DeleteStep(1, 1);
    DeleteStep(1, 1);
    Undo();
    Undo();
    ASSERT_EQ(Redos().Count(), 2);
    Redo(); // redoing records into the undo list and keeps the other redo group
    EXPECT_EQ(Redos().Count(), 1);
    Data().BeginUndoSequence(dvutInsert, true);
    EXPECT_EQ(Redos().Count(), 1); // an empty group changes nothing yet
    Data().Do_InsertSubstring(0, 1, DVUWideToRaw("z"));
    EXPECT_EQ(Redos().Count(), 0);
    EXPECT_EQ(Text(), "zy");
}

TEST_F(UndoListTest, SubstringPrimitivesAndTheirUndo)
{
    const QByteArray before = DVF();
    struct TCase
    {
        const char* Name;
        std::function<void()> Step;
        const char* Text;
    };
    const TCase cases[] = {
        {"delete to the end", [&] { Data().Do_DeleteSubstring(0, 1, -1); }, ""},
        {"delete one", [&] { Data().Do_DeleteSubstring(0, 2, 1); }, "x"},
        {"insert", [&] { Data().Do_InsertSubstring(0, 2, DVUWideToRaw("\U0001F600")); }, "x\U0001F600y"},
        {"change", [&] { Data().Do_ChangeTextR(0, DVUWideToRaw("other")); }, "other"},
    };
    for (const TCase& c : cases) {
        Data().BeginUndoSequence(dvutModifyItem, true);
        c.Step();
        EXPECT_EQ(Text(), QString::fromUtf8(c.Text)) << c.Name;
        EXPECT_EQ(Data().ItemCount(), 1) << c.Name;
        const QByteArray after = DVF();
        Undo();
        EXPECT_EQ(DVF(), before) << c.Name;
        Redo();
        EXPECT_EQ(DVF(), after) << c.Name;
        Undo();
    }
}

TEST_F(UndoListTest, NoOpSubstringCallsRecordNothing)
{
    Data().BeginUndoSequence(dvutModifyItem, true);
    Data().Do_InsertSubstring(0, 1, TDVRawByteString());
    Data().Do_DeleteSubstring(0, 1, 0);
    Data().Do_ChangeTextR(0, Data().GetItemTextR(0));
    Data().EndUndoSequence();
    EXPECT_EQ(Undos().Count(), 0);
}

TEST_F(UndoListTest, InsertingIntoANonTextItemIsAnUndoError)
{
    AddPicture(10, 10);
    Format();
    EXPECT_THROW(Data().Do_InsertSubstring(1, 1, "a"), std::runtime_error);
    EXPECT_THROW(Data().Do_InsertSubstring(7, 1, "a"), std::runtime_error);
}

TEST_F(UndoListTest, ClearEmptiesBothListsAndTheModifiedMark)
{
    DeleteStep(1, 1);
    DeleteStep(1, 1);
    Undo();
    Edit->SetModified(true);
    Edit->Clear();
    EXPECT_EQ(Undos().Count(), 0);
    EXPECT_EQ(Redos().Count(), 0);
    EXPECT_FALSE(Edit->Modified());
    EXPECT_TRUE(Data().State.Contains(dvstEditorUnformatted));
}

TEST_F(UndoListTest, AnUndoThatChangesNothingLeavesNothingToRedo)
{
    Data().BeginUndoSequence(dvutModifyItem, true);
    Data().Do_ChangeTextR(0, DVUWideToRaw("ab"));
    // Set back meanwhile without a primitive: the record's undo finds its old text in place.
    Data().SetItemTextR(0, DVUWideToRaw("xy"));
    Undo();
    EXPECT_EQ(Text(), "xy");
    EXPECT_EQ(Undos().Count(), 0);
    EXPECT_EQ(Redos().Count(), 0);
    EXPECT_EQ(Edit->RedoAction(), dvutNone);
}
