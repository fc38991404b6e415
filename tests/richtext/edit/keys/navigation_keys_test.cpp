// The caret keys with real key events: list markers passed over, word moves, the page keys at the document's ends, the caret leaving the document, right-to-left controls and keyboard selection.
#include "tests/richtext/edit/keys/key_fixture.h"

#include <vector>

namespace {

class NavigationTest : public KeyTest
{
};

} // namespace

// BuildList gives each paragraph a marker item followed by its text item, so "one" is item 1 and
// "two" is item 3. Offsets count from 1: {1, 4} is behind "one" and {3, 1} before "two", and the
// caret passes between them without stopping at marker item 2.
TEST_F(NavigationTest, TheCaretNeverStandsBeforeAListMarker)
{
    BuildList({QStringLiteral("one"), QStringLiteral("two")});
    ASSERT_EQ(Data().GetItem(2)->StyleNo, dvsListMarker);
    const struct
    {
        const char* Name;
        std::pair<int, int> From;
        int Key;
        std::pair<int, int> To;
    } cases[] = {
        {"Home", {3, 3}, Qt::Key_Home, {3, 1}},
        {"Left at the paragraph start", {3, 1}, Qt::Key_Left, {1, 4}},
        {"Right at the paragraph end", {1, 4}, Qt::Key_Right, {3, 1}},
        {"Up", {3, 1}, Qt::Key_Up, {1, 1}},
        {"Down", {1, 1}, Qt::Key_Down, {3, 1}},
        {"Left at the document start", {1, 1}, Qt::Key_Left, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaceCaret(c.From.first, c.From.second);
        Key(c.Key);
        EXPECT_EQ(Caret(), c.To);
    }
}

// In "один, два" offset 5 is the end of the first word, 7 the start of the second and 10 the end
// of the text. The comma and the space after it are crossed in one step, in both directions.
TEST_F(NavigationTest, CtrlArrowsStopAtWordEdges)
{
    Build([&] { AddPara(QStringLiteral("один, два")); });
    PlaceCaret(0, 1);
    std::vector<int> right, left;
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Right, Qt::ControlModifier);
        right.push_back(Caret().second);
    }
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Left, Qt::ControlModifier);
        left.push_back(Caret().second);
    }
    EXPECT_EQ(right, (std::vector<int>{5, 7, 10}));
    EXPECT_EQ(left, (std::vector<int>{7, 5, 1}));
}

TEST_F(NavigationTest, PageKeysReachTheDocumentEnds)
{
    Build([&] {
        for (int i = 0; i < 30; ++i)
            AddPara(QStringLiteral("line %1").arg(i));
    });
    PlaceCaret(0, 1);
    int previous = -1;
    int presses = 0;
    // A press that leaves the caret in the same paragraph ends the loop. Starting previous at -1
    // makes sure of a first press, and the limit of 40 ends the test if the caret never settles.
    while (Caret().first != previous && presses < 40) {
        previous = Caret().first;
        Key(Qt::Key_PageDown);
        ++presses;
    }
    EXPECT_EQ(Caret(), std::make_pair(29, 8));
    // Shows that a page is only a part of the 30 lines, so the end was not reached by one jump.
    EXPECT_GT(presses, 3);
    // PgUp keeps the caret's x; from the first screen it goes to the document start.
    for (int i = 0; i < 40 && Caret() != std::make_pair(0, 1); ++i)
        Key(Qt::Key_PageUp);
    EXPECT_EQ(Caret(), std::make_pair(0, 1));
}

TEST_F(NavigationTest, PageKeysEndInAnAreaUnderTwoPixelsHigh)
{
    Build([&] {
        for (int i = 0; i < 5; ++i)
            AddPara(QStringLiteral("line %1").arg(i));
    });
    Edit->resize(200, 1);
    QCoreApplication::processEvents();
    // Every press ends, and the presses reach both ends.
    PlaceCaret(0, 1);
    // Ten presses are twice the number of paragraphs, enough even if a page moves the caret by a
    // single line.
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(Caret().first, 4);
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_PageUp);
    EXPECT_EQ(Caret(), std::make_pair(0, 1));
}

TEST_F(NavigationTest, KeysThatCannotMoveFurtherRaiseCaretGetOut)
{
    Build([&] {
        AddPara(QStringLiteral("ab"));
        AddPara(QStringLiteral("cd"));
    });
    std::vector<TDVGetOutDirection> raised;
    Edit->OnCaretGetOut = [&](TCustomDocViewEdit* Sender, TDVGetOutDirection Direction) {
        EXPECT_EQ(Sender, Edit.get());
        raised.push_back(Direction);
    };
    // Between "c" and "d" of the last line Down is refused at once, the first Right still moves to
    // offset 3 and only the second is refused. At (0, 1) Up and Left are both refused, so five
    // keys raise four events.
    PlaceCaret(1, 2);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    PlaceCaret(0, 1);
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    EXPECT_EQ(raised, (std::vector<TDVGetOutDirection>{dvdDown, dvdRight, dvdUp, dvdLeft}));
}

TEST_F(NavigationTest, RightToLeftSwapsLeftAndRight)
{
    Build([&] { AddPara(QStringLiteral("abc")); });
    Edit->SetBiDiMode(dvbdRightToLeft);
    PlaceCaret(0, 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(Caret(), std::make_pair(0, 3));
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(Caret(), std::make_pair(0, 1));
}

TEST_F(NavigationTest, ShiftExtendsTheSelectionAndAPlainMoveRemovesIt)
{
    Build([&] { AddPara(QStringLiteral("abcd")); });
    PlaceCaret(0, 2);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Edit->GetSelText(), QStringLiteral("bc"));
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Edit->GetSelText(), QStringLiteral("bcd"));
    // The moving end of the selection is at offset 5, behind "d". A plain Left steps from there to
    // 4, not from the fixed end at 2.
    Key(Qt::Key_Left);
    EXPECT_FALSE(Data().SelectionExists(false, false));
    EXPECT_EQ(Caret(), std::make_pair(0, 4));
    // A character typed now goes where the caret is, not where the selection was.
    Type(QStringLiteral("x"));
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abcxd"));
}
