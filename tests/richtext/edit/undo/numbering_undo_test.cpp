// Undo steps in long numbered documents with fields: the lists of markers and fields are compared and laid out again only from where a step changed them, not at all for a typed letter, and every step leaves what a fresh load shows.
#include "tests/richtext/edit/keys/long_document_fixture.h"

#include "support/linear_growth.h"

#include <functional>
#include <map>

namespace {

class NumberingUndoTest : public LongDocumentTest
{
protected:
    void InsertField() { Edit->InsertItem(QString(), std::make_unique<TDVSeqItemInfo>(&Data(), QStringLiteral("n"), dvseqDecimal, -1, 1, false)); }
};

struct TNumberingEdit
{
    const char* Name;
    std::function<void()> Edit;
};

} // namespace

// A letter typed, Enter, a field inserted, the list taken off, and the list taken off with a field
// added in the same undo step (an undo that brings a marker back where a field goes, the count of
// markers and fields kept), at the end of the first or the last of 100, 200 and 400 numbered
// paragraphs with fields. After the edit, its undo and its redo the numbers and lines are those a
// fresh load shows. At the last paragraph the undo and the redo walk the lists of markers and
// fields no further whatever their length, and the undo of a typed letter does not walk them.
TEST_F(NumberingUndoTest, UndoStepsWalkTheNumberingOnlyFromWhereTheyChangedIt)
{
    const TNumberingEdit edits[] = {
        {"a letter typed", [&] { Type(QStringLiteral("w")); }},
        {"Enter", [&] { Key(Qt::Key_Return); }},
        {"a field inserted", [&] { InsertField(); }},
        {"the list taken off", [&] { Edit->RemoveLists(false); }},
        {"the list taken off and a field added in one step",
            [&] {
                Edit->BeginUndoCustomGroup(QStringLiteral("field"));
                Edit->SetUndoGroupMode(true);
                Edit->RemoveLists(false);
                InsertField();
                Edit->SetUndoGroupMode(false);
            }},
    };
    for (const TNumberingEdit& edit : edits)
        for (const bool atEnd : {false, true}) {
            std::map<int, std::pair<std::uint64_t, std::uint64_t>> work;
            for (const int n : {100, 200, 400}) {
                SCOPED_TRACE(std::string(edit.Name) + (atEnd ? " in the last" : " in the first") + " of "
                    + std::to_string(n) + " paragraphs");
                BuildLongDocument(NumberedParagraphsWithFields, n);
                const int itemNo = atEnd ? Data().ItemCount() - 1 : FirstParagraphEnd();
                PlaceCaret(itemNo, Data().GetOffsAfterItem(itemNo));
                const QByteArray before = DVF();
                edit.Edit();
                const QByteArray edited = DVF();
                EXPECT_NE(edited, before);
                EXPECT_TRUE(AsAFreshLoadGivesIt()) << "edited";
                std::uint64_t start = DVNumberingWork();
                Undo();
                work[n].first = DVNumberingWork() - start;
                EXPECT_EQ(DVF(), before);
                EXPECT_TRUE(AsAFreshLoadGivesIt()) << "undone";
                start = DVNumberingWork();
                Redo();
                work[n].second = DVNumberingWork() - start;
                EXPECT_EQ(DVF(), edited);
                EXPECT_TRUE(AsAFreshLoadGivesIt()) << "redone";
            }
            if (!atEnd)
                continue;
            EXPECT_TRUE(StaysFlat([&](int n) { return work[n].first; }, {100, 200, 400})) << edit.Name << ", its undo";
            EXPECT_TRUE(StaysFlat([&](int n) { return work[n].second; }, {100, 200, 400})) << edit.Name << ", its redo";
        }
    // Nothing in the numbering changed: the lists are not looked at.
    BuildLongDocument(NumberedParagraphsWithFields, 400);
    PlaceCaret(FirstParagraphEnd(), Data().GetOffsAfterItem(FirstParagraphEnd()));
    Type(QStringLiteral("w"));
    const std::uint64_t start = DVNumberingWork();
    Undo();
    EXPECT_EQ(DVNumberingWork(), start);
}

// Steps near the start of 120 numbered paragraphs with fields that give every later marker and
// field another number: from paragraph 100 on the numbers lose or gain a digit, far beyond the
// paragraphs the step itself touched. After the step, its undo and its redo the numbers and the
// lines of those far paragraphs are those a fresh load shows.
TEST_F(NumberingUndoTest, UndoStepsLayOutTheEntriesTheyRenumberFarAfterTheirRange)
{
    // Paragraph p holds items 4p (its marker) to 4p + 3 (its field is item 4p + 2).
    const auto select = [&](int FromItemNo, int FromOffs, int ToItemNo, int ToOffs) {
        Data().SetSelectionBounds(FromItemNo, FromOffs, ToItemNo, ToOffs);
    };
    const TNumberingEdit edits[] = {
        {"the second paragraph deleted",
            [&] {
                select(3, Data().GetOffsAfterItem(3), 7, Data().GetOffsAfterItem(7));
                Key(Qt::Key_Delete);
            }},
        {"the middle of the first paragraph to the middle of the fourth deleted",
            [&] {
                select(1, 2, 13, 2);
                Key(Qt::Key_Delete);
            }},
        {"the second paragraph's field deleted",
            [&] {
                select(6, Data().GetOffsBeforeItem(6), 6, Data().GetOffsAfterItem(6));
                Key(Qt::Key_Delete);
            }},
        {"Enter at the end of the first paragraph",
            [&] {
                PlaceCaret(3, Data().GetOffsAfterItem(3));
                Key(Qt::Key_Return);
            }},
        {"the second paragraph's list taken off",
            [&] {
                PlaceCaret(5, 1);
                Edit->RemoveLists(false);
            }},
    };
    for (const TNumberingEdit& edit : edits) {
        SCOPED_TRACE(edit.Name);
        BuildLongDocument(NumberedParagraphsWithFields, 120);
        const std::string numbersBefore = Numbers(Data());
        ASSERT_NE(numbersBefore.find(" 120. [120]"), std::string::npos) << numbersBefore;
        const QByteArray before = DVF();
        edit.Edit();
        const QByteArray edited = DVF();
        ASSERT_NE(edited, before);
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << "edited";
        Undo();
        EXPECT_EQ(DVF(), before);
        EXPECT_EQ(Numbers(Data()), numbersBefore);
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << "undone";
        Redo();
        EXPECT_EQ(DVF(), edited);
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << "redone";
    }
}
