// Incremental search on a shown tree: typed Unicode text finds nodes (Cyrillic included), the same letter again
// walks on and wraps, a pause resets the search, and a miss beeps.
#include "input_fixture.h"

#include "platform/beep.h"

#include <QKeyEvent>

namespace {

// Drives incremental search with synthetic key events and checks the focused node, the search
// buffer, the beeps and the search timer. TSearchTree builds a shown tree of six names with the
// focus on the first, and counts beeps through a sink of its own. Type sends a press and a release
// for each character straight to the tree. Time passes only when a test advances the fake timers,
// so the time-out of 1000 can be met to the millisecond.
struct TSearchTree : TInputWindow
{
    TSearchTree()
    {
        for (const char* name : {"Анна", "Борис", "Вера", "Виктор", "Галина", "Вадим"})
            Add(nullptr, {QString::fromUtf8(name)});
        Tree->SetIncrementalSearch(isAll);
        // The sink captures this object, so the earlier one is kept and the destructor puts it
        // back.
        Previous = SetBeepSink([this] { ++Beeps; });
        Show();
        Tree->SetFocusedNode(Node(QString::fromUtf8("Анна")));
    }
    ~TSearchTree() { SetBeepSink(Previous); }
    QString Focused() const { return NameOf(Tree->FocusedNode()); }
    // Each character as a keyboard delivers it: the key code of its capital letter and the typed text.
    void Type(const char* text)
    {
        // Decoding first makes the loop run over characters; a Cyrillic letter takes two bytes in
        // UTF-8.
        for (const QChar ch : QString::fromUtf8(text)) {
            QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Tree, &press);
            QKeyEvent release(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Tree, &release);
        }
    }

    int Beeps = 0;
    std::function<void()> Previous;
};

} // namespace

TEST(SearchInput, TypedCyrillicTextFindsTheNode)
{
    TSearchTree w;
    w.Type("В");
    EXPECT_EQ(w.Focused(), QString::fromUtf8("Вера"));
    // The buffer is now "Ви", which Вера no longer matches, so the focus goes on to Виктор.
    w.Type("и");
    EXPECT_EQ(w.Focused(), QString::fromUtf8("Виктор"));
    EXPECT_EQ(w.Tree->SearchBuffer(), QString::fromUtf8("Ви"));
    EXPECT_EQ(w.Selection(), QString::fromUtf8("Виктор"));
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsIncrementalSearching));
    EXPECT_EQ(w.Timers->Interval(SearchTimer), 1000);
    EXPECT_EQ(w.Beeps, 0);
}

TEST(SearchInput, TheSameLetterAgainWalksOnAndWraps)
{
    TSearchTree w;
    // The walk skips Галина, reaches Вадим at the end and wraps past Анна and Борис. The buffer
    // stays one letter long; "ВВ" would match nothing.
    const char* expected[] = {"Вера", "Виктор", "Вадим", "Вера"};
    for (const char* name : expected) {
        w.Type("В");
        EXPECT_EQ(w.Focused(), QString::fromUtf8(name));
        EXPECT_EQ(w.Tree->SearchBuffer(), QString::fromUtf8("В"));
    }
}

TEST(SearchInput, APauseStartsANewSearchAndBackspaceShortens)
{
    TSearchTree w;
    w.Type("Ви");
    EXPECT_EQ(w.Focused(), QString::fromUtf8("Виктор"));
    // One millisecond short of the time-out, so the next letter still joins the old text.
    w.Timers->Advance(999);
    w.Type("к");
    EXPECT_EQ(w.Tree->SearchBuffer(), QString::fromUtf8("Вик")) << "typed within the time-out the buffer grows";
    QTest::keyClick(w.Tree, Qt::Key_Backspace);
    EXPECT_EQ(w.Tree->SearchBuffer(), QString::fromUtf8("Ви"));
    w.Timers->Advance(1000);
    EXPECT_EQ(w.Tree->SearchBuffer(), QString());
    EXPECT_FALSE(w.Tree->TreeStates().Contains(tsIncrementalSearching));
    EXPECT_FALSE(w.Timers->IsActive(SearchTimer));
    w.Type("Г");
    EXPECT_EQ(w.Focused(), QString::fromUtf8("Галина"));
    EXPECT_EQ(w.Tree->SearchBuffer(), QString::fromUtf8("Г"));
}

TEST(SearchInput, AMissBeepsAndKeepsTheFocusAndTheMatchIsCaseSensitive)
{
    TSearchTree w;
    w.Type("Б");
    ASSERT_EQ(w.Focused(), QString::fromUtf8("Борис"));
    w.Type("я");
    EXPECT_EQ(w.Beeps, 1);
    EXPECT_EQ(w.Focused(), QString::fromUtf8("Борис"));
    // The letter that missed is dropped, so the buffer still holds the text that matched.
    EXPECT_EQ(w.Tree->SearchBuffer(), QString::fromUtf8("Б"));
    // Lets the buffer run empty, so that "г" is searched alone; as "Бг" it would miss whatever its
    // case.
    w.Timers->Advance(1000);
    w.Type("г");
    EXPECT_EQ(w.Beeps, 2) << "a lower-case letter does not find a capitalised name";
}

TEST(SearchInput, WithoutSearchTypedTextChangesNothing)
{
    TSearchTree w;
    w.Tree->SetIncrementalSearch(isNone);
    w.Type("В");
    EXPECT_EQ(w.Focused(), QString::fromUtf8("Анна"));
    EXPECT_FALSE(w.Timers->IsActive(SearchTimer));
    // With the search off, a typed letter is no miss either, so nothing beeps.
    EXPECT_EQ(w.Beeps, 0);
}

TEST(SearchInput, ASynchBracketEmptiesTheBufferSoTheNextKeyStartsAfresh)
{
    TSearchTree w;
    w.Type("Ви");
    ASSERT_EQ(w.Tree->SearchBuffer(), QString::fromUtf8("Ви"));
    w.Tree->BeginSynch();
    EXPECT_EQ(w.Tree->SearchBuffer(), QString());
    EXPECT_FALSE(w.Timers->IsActive(SearchTimer));
    w.Tree->EndSynch();
    // Had the buffer survived the bracket, this key would make "ВиГ", which no name begins with.
    w.Type("Г");
    EXPECT_EQ(w.Focused(), QString::fromUtf8("Галина")) << "the old text does not prefix the new key";
    EXPECT_EQ(w.Tree->SearchBuffer(), QString::fromUtf8("Г"));
}
