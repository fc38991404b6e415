// How editing commands shape the history: a closed group takes no more records, group mode keeps a custom group open, and a command that changes nothing leaves the history, the redo list and the modified mark as they were.
#include "tests/richtext/edit/edit_fixture.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/styles/list_info.h"

namespace {

class HistoryTest : public EditTest
{
protected:
    HistoryTest()
    {
        Sheet.ParaStyles().Add().Alignment = dvaCenter;
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        // Every style met becomes the command's argument, as applying a fixed style does.
        Data().FCurStyleConversion = [](TCustomDocViewEdit*, int, int, int UserData, bool, int& NewStyleNo, bool) {
            NewStyleNo = UserData;
        };
    }
    TDVUndoList& Undos() const { return *Data().UndoList; }
    TDVUndoList& Redos() const { return *Data().RedoList; }
    // The paragraph style of the caret's paragraph (or of the selection's), in a group of its own,
    // as the editor's command gives it.
    void ParaStyleCommand(int ParaNo)
    {
        Edit->BeginUndoGroup(dvutPara);
        Data().ApplyParaStyle(ParaNo, dvscParaStyle);
        Data().EndUndoSequence();
    }
    void Caret(int ItemNo, int Offs) { DVPlaceCaretAtItem(Data(), ItemNo, Offs); }
};

// Mended: closing a group ended only the group, so the primitives went on recording into it (or,
// once it was dropped, into no group at all, which raised).
TEST_F(HistoryTest, AClosedGroupTakesNoMoreRecords)
{
    Build([&] {
        AddPara("one");
        AddPara("two");
    });
    Caret(0, 1);
    ParaStyleCommand(1);
    ASSERT_EQ(Undos().Count(), 1);
    EXPECT_EQ(Data().UndoDest, udNone);
    const int records = Undos()[0]->Count();
    // A change made outside any group is not part of the closed one.
    Caret(1, 1);
    Data().ApplyParaStyle(1, dvscParaStyle);
    EXPECT_EQ(Undos().Count(), 1);
    EXPECT_EQ(Undos()[0]->Count(), records);
    EXPECT_EQ(Data().GetItem(1)->ParaNo, 1);
    Edit->Undo();
    EXPECT_EQ(Data().GetItem(0)->ParaNo, 0);
    EXPECT_EQ(Data().GetItem(1)->ParaNo, 1);

    // A group that stayed empty was dropped, or the history was emptied while a group was open: a
    // change after it raises nothing.
    for (const bool emptied : {false, true}) {
        Edit->ClearUndo();
        Edit->BeginUndoGroup(dvutPara);
        if (emptied)
            Edit->ClearUndo();
        else
            Data().EndUndoSequence();
        Caret(0, 1);
        EXPECT_NO_THROW(Data().ApplyParaStyle(emptied ? 0 : 1, dvscParaStyle)) << emptied;
        EXPECT_EQ(Undos().Count(), 0) << emptied;
        EXPECT_EQ(Data().GetItem(0)->ParaNo, emptied ? 0 : 1) << emptied;
    }
}

// Mended: a custom group whose first command changed nothing was dropped although group mode was
// on, and the rest of the macro joined the step before it.
TEST_F(HistoryTest, ACustomGroupInGroupModeOutlivesACommandThatChangesNothing)
{
    const QByteArray before = Build([&] { AddPara("one two"); });
    Data().SetSelectionBounds(0, 1, 0, 2);
    ASSERT_TRUE(Data().DeleteSelection());
    const QByteArray deleted = DVF();
    Edit->BeginUndoCustomGroup(QStringLiteral("macro"));
    Edit->SetUndoGroupMode(true);
    Data().SetSelectionBounds(0, 1, 0, 4);
    Data().ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
    Data().ApplyStyleConversion_(AnsiStyle, dvscTextStyle, false);
    Edit->SetUndoGroupMode(false);
    ASSERT_EQ(Undos().Count(), 2);
    EXPECT_EQ(Undos().CurrentUndoType(), dvutCustom);
    EXPECT_EQ(Edit->UndoName(), QStringLiteral("macro"));
    EXPECT_EQ(Data().UndoDest, udNone);
    Edit->Undo();
    EXPECT_EQ(DVF(), deleted);
    Edit->Undo();
    EXPECT_EQ(DVF(), before);

    // A macro that changed nothing at all leaves no group.
    Edit->BeginUndoCustomGroup(QStringLiteral("empty macro"));
    Edit->SetUndoGroupMode(true);
    Data().SetSelectionBounds(0, 1, 0, 4);
    Data().ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
    Edit->SetUndoGroupMode(false);
    EXPECT_EQ(Undos().Count(), 0);
    EXPECT_EQ(Edit->UndoAction(), dvutNone);
}

// Mended: a command that changed nothing left an empty group at the end of the history (so the
// next Undo did nothing), freed the oldest group at the limit, emptied the redo list and marked the
// document modified.
TEST_F(HistoryTest, ACommandThatChangesNothingLeavesTheHistoryAsItWas)
{
    struct TCommand
    {
        const char* Name;
        std::function<void()> Run;
    };
    const TCommand commands[] = {
        {"deleting a selection of nothing", [&] {
             Data().SetSelectionBounds(0, 4, 1, 0);
             EXPECT_TRUE(Data().DeleteSelection());
         }},
        {"the editor deleting a selection of nothing", [&] {
             Data().SetSelectionBounds(0, 4, 1, 0);
             Edit->DeleteSelection();
         }},
        {"the paragraph style the paragraph has", [&] {
             Caret(0, 2);
             ParaStyleCommand(0);
         }},
        {"a text style the text has", [&] {
             Data().SetSelectionBounds(0, 1, 0, 3);
             Data().ApplyStyleConversion_(0, dvscTextStyle, false);
         }},
        {"a list removed where there is none", [&] {
             Caret(0, 2);
             Data().ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
         }},
        {"list levels moved where there is no list", [&] {
             Caret(0, 2);
             Data().ApplyListStyle(-1, 1, -1, false, false, TDVEditDVData::dvplopLevel);
         }},
        {"a picture resized to its size", [&] { Data().ResizeItem(1, 32, 22); }},
        {"a custom group of such commands in group mode", [&] {
             Edit->BeginUndoCustomGroup(QStringLiteral("macro"));
             Edit->SetUndoGroupMode(true);
             Caret(0, 2);
             ParaStyleCommand(0);
             Data().SetSelectionBounds(0, 4, 1, 0);
             Data().DeleteSelection();
             Edit->SetUndoGroupMode(false);
         }},
    };
    for (const int limit : {0, 1, 100}) {
        for (const TCommand& command : commands) {
            SCOPED_TRACE(std::string(command.Name) + ", undo limit " + std::to_string(limit));
            Data().Clear();
            Edit->SetUndoLimit(limit);
            const QByteArray original = Build([&] {
                AddPara("abc");
                AddPicture(20, 10);
                AddPara("def");
            });
            // The history before the command: nothing (limit 0), the resize (limit 1), the resize
            // and the deletion undone, in the redo list (limit 100).
            Data().ResizeItem(1, 32, 22);
            const QByteArray resized = DVF();
            if (limit != 1) {
                Data().SetSelectionBounds(2, 1, 2, 2);
                Data().DeleteSelection();
            }
            if (limit == 100)
                Edit->Undo();
            Edit->Format();
            const QByteArray before = DVF();
            const int undos = Undos().Count();
            const int redos = Redos().Count();
            ASSERT_EQ(undos, limit == 0 ? 0 : 1);
            ASSERT_EQ(redos, limit == 100 ? 1 : 0);
            Edit->SetModified(false);
            const int beeps = Beeps;

            command.Run();
            EXPECT_EQ(DVF(), before);
            EXPECT_EQ(Undos().Count(), undos);
            EXPECT_EQ(Redos().Count(), redos);
            EXPECT_FALSE(Edit->Modified());
            EXPECT_EQ(Beeps, beeps);
            EXPECT_EQ(Data().UndoDest, udNone);
            if (limit == 0)
                continue;
            // The redo list still redoes the deletion, and the next Undo reverses the resize.
            if (limit == 100) {
                Edit->Redo();
                EXPECT_NE(DVF(), before);
                Edit->Undo();
                EXPECT_EQ(DVF(), before);
            }
            EXPECT_EQ(resized, before);
            Edit->Undo();
            EXPECT_EQ(DVF(), original);
        }
    }
}

// A program that changes the items itself and then reports the change: the undone step no longer
// fits the document, so the report empties the redo list; a report with nothing changed keeps it.
TEST_F(HistoryTest, AChangeReportedAfterTheItemsWereChangedByCodeEmptiesTheRedoList)
{
    const struct
    {
        const char* Name;
        std::function<void()> Change;
        bool Changes;
    } cases[] = {
        {"items deleted", [&] { Data().DeleteItems(1, 2); }, true},
        {"a paragraph added", [&] { AddPara("more"); }, true},
        {"an item's text set", [&] { Data().SetItemTextW(0, QStringLiteral("xyz")); }, true},
        {"a page break set", [&] { Data().SetPageBreakBeforeItem(2, true); }, true},
        {"nothing", [] {}, false},
        {"the document laid out again", [&] { Edit->Format(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().Clear();
        Edit->SetUndoLimit(100);
        Build([&] {
            AddPara("abc");
            AddPicture(20, 10);
            AddPara("def");
        });
        Caret(0, 4);
        Edit->InsertText(QStringLiteral("x"));
        Edit->Format();
        const QByteArray typed = DVF();
        Edit->Undo();
        ASSERT_EQ(Redos().Count(), 1);
        c.Change();
        Edit->Format();
        const QByteArray changed = DVF();
        Edit->Change();
        EXPECT_EQ(Redos().Count(), c.Changes ? 0 : 1);
        // Redo either redoes the typing or has nothing to redo; it never fails.
        Edit->Redo();
        QApplication::processEvents();
        if (c.Changes)
            EXPECT_EQ(DVF(), changed);
        else
            EXPECT_EQ(DVF(), typed);
    }
}

} // namespace
