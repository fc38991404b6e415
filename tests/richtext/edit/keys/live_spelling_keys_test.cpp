// Live spelling while the editor's keys and commands change the text: the marks follow typed and deleted characters, joins, splits, inserted text and Undo, and the worker checks what changed again.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "platform/spelling/word_list_checker.h"
#include "richtext/view/spelling/word_enum_thread.h"

#include <vector>

namespace {

using TMarks = std::vector<std::pair<int, int>>;

class LiveSpellingKeysTest : public KeyTest
{
protected:
    LiveSpellingKeysTest()
    {
        Edit->SetSpellingClock(&Clock);
        Edit->OnSpellingCheck = [this](const QString& Word, int StyleNo, bool& Misspelled) {
            Misspelled = Checker.IsMisspelled(Word, StyleNo);
        };
    }
    ~LiveSpellingKeysTest() override { Edit->ClearLiveSpellingResults(); }

    // The typing pause runs out and the worker walks what it was sent back to.
    void Run()
    {
        Clock.Advance(TDVWordEnumThread::TypingPauseMs);
        ASSERT_NE(Edit->WordEnumThread(), nullptr);
        ASSERT_TRUE(Edit->WordEnumThread()->WaitUntilDone());
    }
    // The marks of every item as (offset, length), item after item.
    std::vector<TMarks> Marks() const
    {
        std::vector<TMarks> all;
        for (int i = 0; i < Data().ItemCount(); ++i) {
            TMarks marks;
            const QString text = Data().GetItemTextW(i);
            for (int offs = 1; offs <= text.size(); ++offs) {
                int start = 0, length = 0;
                if (Data().GetItem(i)->GetMisspelling(offs, start, length) && (marks.empty() || marks.back().first != start))
                    marks.emplace_back(start, length);
            }
            all.push_back(marks);
        }
        return all;
    }

    TFakeClock Clock;
    TWordListSpellChecker Checker{{QStringLiteral("good"), QStringLiteral("words"), QStringLiteral("here")}};
};

} // namespace

TEST_F(LiveSpellingKeysTest, MarksFollowTheEditsAndChangedWordsAreCheckedAgain)
{
    Build([&] { AddPara(QStringLiteral("teh good words")); });
    Edit->StartLiveSpelling();
    Run();
    ASSERT_EQ(Marks(), std::vector<TMarks>({{{1, 3}}}));
    const struct
    {
        const char* Name;
        std::function<void()> Edit;
        std::vector<TMarks> Expected;
    } steps[] = {
        {"a space typed before the word", [&] { PlaceCaret(0, 1); Type(QStringLiteral(" ")); }, {{{2, 3}}}},
        // The word being typed waits until the caret leaves it.
        {"a letter typed into a good word", [&] { PlaceCaret(0, 7); Type(QStringLiteral("x")); }, {{{2, 3}}}},
        {"the caret leaving it", [&] { Key(Qt::Key_End); }, {{{2, 3}, {6, 5}}}},
        {"Undo of the letter", [&] { Undo(); }, {{{2, 3}}}},
        {"Enter inside a word", [&] { PlaceCaret(0, 13); Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); },
            {{{2, 3}, {11, 2}}, {{1, 3}}}},
        {"Backspace joining the paragraphs", [&] { Key(Qt::Key_Backspace); }, {{{2, 3}}}},
        {"Delete of the space before the word", [&] { PlaceCaret(0, 1); Key(Qt::Key_Delete); }, {{{1, 3}}}},
        {"text inserted", [&] { PlaceCaret(0, 1); Edit->InsertText(QStringLiteral("wrods ")); }, {{{1, 5}, {7, 3}}}},
        {"the item's text set", [&] { Edit->SetItemTextEd(0, QStringLiteral("good teh")); }, {{{6, 3}}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Edit();
        Run();
        EXPECT_EQ(Marks(), step.Expected);
    }
}

TEST_F(LiveSpellingKeysTest, ARefusedOrAbandonedChangeLetsTheWorkerGoOn)
{
    const struct
    {
        const char* Name;
        bool ReadOnly;
    } cases[] = {{"refused: the editor is read-only", true}, {"allowed, and the caller changes nothing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Build([&] { AddPara(QStringLiteral("teh good words")); });
        Edit->SetReadOnly(c.ReadOnly);
        Edit->StartLiveSpelling();
        EXPECT_EQ(Edit->CanChange(), !c.ReadOnly);
        // No change follows: once the event loop runs, the worker goes on.
        QCoreApplication::processEvents();
        Run();
        EXPECT_EQ(Marks(), std::vector<TMarks>({{{1, 3}}}));
        Edit->SetReadOnly(false);
        Edit->ClearLiveSpellingResults();
        Edit->Clear();
    }
}

// A change reported inside an undo group that is still collecting (group mode) leaves spelling to
// the change that closes the group, which starts it; every change reported hides the smart popup.
TEST_F(LiveSpellingKeysTest, SpellingStartsWithTheChangeThatClosesAnUndoGroupAndAChangeHidesTheSmartPopup)
{
    Build([&] { AddPara(QStringLiteral("good words")); });
    ASSERT_EQ(Edit->WordEnumThread(), nullptr);
    Edit->BeginUndoGroup(dvutCustom);
    Edit->SetUndoGroupMode(true);
    PlaceCaret(0, 1);
    Edit->InsertText(QStringLiteral("teh "));
    Edit->InsertText(QStringLiteral("wrods "));
    EXPECT_EQ(Edit->WordEnumThread(), nullptr);
    Edit->SetUndoGroupMode(false);
    Edit->Change();
    Run();
    EXPECT_EQ(Marks(), std::vector<TMarks>({{{1, 3}, {5, 5}}}));

    for (const bool command : {true, false}) {
        SCOPED_TRACE(command ? "text inserted" : "Change()");
        Edit->SetSmartPopupVisible(true);
        ASSERT_TRUE(Edit->SmartPopupVisible());
        if (command)
            Edit->InsertText(QStringLiteral("x"));
        else
            Edit->Change();
        EXPECT_FALSE(Edit->SmartPopupVisible());
    }
}
