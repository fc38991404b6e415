// A tree's life around its content: the loading bracket, scaling, window creation and the frame, and the base
// tree's incremental search and image texts.
#include "tree_fixture.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <vector>

namespace {

// Follows a tree through the stages around its content: loading, scaling, showing and changing the
// frame, and then the handlers for search and image texts. A root count given between BeginLoading
// and Loaded is held back behind a state flag, so the tree is read both inside that bracket and
// after it. Scaling depends on the same bracket, because a height set during loading is treated
// differently from the default one. The window tests build their own tree, and ShowTree runs
// several event rounds before anything is measured.
TEST(TreeLifecycle, ARootCountGivenWhileLoadingMakesItsNodesWhenLoadingEnds)
{
    for (const bool readOnly : {false, true}) {
        TTreeHarness h;
        TTestTree& t = h.tree;
        // Creating the waiting nodes changes the tree, so it has to work in spite of toReadOnly,
        // and the option must still be set afterwards.
        if (readOnly)
            t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toReadOnly);
        t.BeginLoading();
        t.SetRootNodeCount(5);
        EXPECT_TRUE(t.TreeStates().Contains(tsNeedRootCountUpdate));
        // The waiting count is already reported although not a single node exists yet.
        EXPECT_EQ(t.RootNodeCount(), 5u);
        EXPECT_EQ(t.GetFirstNoInit(), nullptr) << "no nodes while loading";
        t.Loaded();
        EXPECT_FALSE(t.Loading());
        EXPECT_FALSE(t.TreeStates().Contains(tsNeedRootCountUpdate));
        EXPECT_EQ(t.RootNodeCount(), 5u);
        EXPECT_EQ(t.TotalCount(), 5u) << "read-only " << readOnly;
        EXPECT_EQ(t.TreeOptions().MiscOptions().Contains(toReadOnly), readOnly) << "the option comes back";
    }
    // A count of 0 while loading leaves the tree empty; loading without a count changes nothing.
    TTreeHarness h;
    h.tree.SetRootNodeCount(2);
    h.tree.BeginLoading();
    h.tree.SetRootNodeCount(0);
    h.tree.Loaded();
    EXPECT_EQ(h.tree.RootNodeCount(), 2u) << "as before: a count of 0 given while loading is not applied";
}

TEST(TreeLifecycle, ScalingFollowsTheAutoOptionAndTheHeightsTheFormDataGave)
{
    struct TCase
    {
        bool AutoChangeScale;
        bool Loading;
        int HeightGiven; // 0: the default height stays
        int M, D;
        int ExpectedHeight;
        int ExpectedFontHeight;
    };
    // Each case scales by M/D. At 3/2 the default height of 18 becomes 27 and the font's -12
    // becomes -18; at 2/3 a given height of 30 becomes 20 and the font's -12 becomes -8.
    const TCase cases[] = {
        {true, false, 0, 3, 2, 27, -18},   // a live tree scales at once
        {false, false, 0, 3, 2, 18, -12},  // without the option nothing changes
        {true, false, 20, 1, 1, 20, -12},  // the same scale changes nothing
        {true, true, 0, 3, 2, 18, -12},    // while loading, the default height is already in the new scale
        {true, true, 20, 3, 2, 30, -18},   // while loading, a height the form data gave is scaled
        {true, false, 30, 2, 3, 20, -8},
    };
    for (const TCase& c : cases) {
        TTreeHarness h;
        TTestTree& t = h.tree;
        t.Header()->Font().SetHeight(-12);
        TLTAutoOptions autoOptions = t.TreeOptions().AutoOptions();
        autoOptions.Set(toAutoChangeScale, c.AutoChangeScale);
        t.TreeOptions().SetAutoOptions(autoOptions);
        // Loading has to begin before the height is set, since only then does the height count as
        // given by the form data. The fifth case relies on this to get from 20 to 30.
        if (c.Loading)
            t.BeginLoading();
        if (c.HeightGiven)
            t.SetDefaultNodeHeight(c.HeightGiven);
        t.ChangeScale(c.M, c.D);
        EXPECT_EQ(t.DefaultNodeHeight(), c.ExpectedHeight) << c.HeightGiven << " " << c.M << "/" << c.D;
        EXPECT_EQ(t.Header()->Font().Height(), c.ExpectedFontHeight) << c.HeightGiven << " " << c.M << "/" << c.D;
        if (c.Loading)
            t.Loaded();
        if (c.AutoChangeScale && c.M != c.D) {
            EXPECT_FALSE(t.TreeStates().Contains(tsNeedScale)) << "a scaled height waits no more";
        }
    }
    // A second scaling while loading does not scale the same height again.
    TTreeHarness h;
    h.tree.TreeOptions().SetAutoOptions(h.tree.TreeOptions().AutoOptions() + toAutoChangeScale);
    h.tree.BeginLoading();
    h.tree.SetDefaultNodeHeight(20);
    // The first call takes 20 to 30. Scaling that result once more would give 45.
    h.tree.ChangeScale(3, 2);
    h.tree.ChangeScale(3, 2);
    h.tree.Loaded();
    EXPECT_EQ(h.tree.DefaultNodeHeight(), 30);
}

// Handling one event can post others, such as a resize after the show, so several rounds are run
// to let the layout settle.
void ShowTree(QWidget& w)
{
    w.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

TEST(TreeLifecycle, WindowCreationIsBracketedByItsState)
{
    TTestTree tree;
    tree.resize(200, 120);
    std::vector<std::pair<bool, bool>> changes; // (entered, left) of the creation state
    tree.OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates enter, TLazyTreeStates leave) {
        // The event also reports other state changes. Keeping only those that touch the creation
        // state makes a count of 2 mean one entry and one exit.
        if (enter.Contains(tsWindowCreating) || leave.Contains(tsWindowCreating))
            changes.emplace_back(enter.Contains(tsWindowCreating), leave.Contains(tsWindowCreating));
    };
    ShowTree(tree);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_pair(true, false));
    EXPECT_EQ(changes[1], std::make_pair(false, true));
    EXPECT_FALSE(tree.TreeStates().Contains(tsWindowCreating));
    // Hiding keeps the window, so showing the tree again adds no further entry.
    tree.hide();
    ShowTree(tree);
    EXPECT_EQ(changes.size(), 2u) << "a window is created once";
}

TEST(TreeLifecycle, BorderStyleNoneGivesTheFrameToTheClient)
{
    TTestTree tree;
    tree.resize(200, 120);
    tree.Header()->SetOptions(tree.Header()->Options() + hoVisible);
    ShowTree(tree);
    EXPECT_EQ(tree.BorderStyle(), bsSingle);
    const int framed = tree.viewport()->width();
    const int frame = tree.frameWidth();
    // With a frame of 0 the comparisons below would hold even if the border style did nothing, so
    // the test stops here in that case.
    ASSERT_GT(frame, 0);
    tree.SetBorderStyle(bsNone);
    QApplication::processEvents();
    EXPECT_EQ(tree.frameWidth(), 0);
    // The frame disappears on the left and on the right, so the client gains its width twice.
    EXPECT_EQ(tree.viewport()->width(), framed + 2 * frame);
    EXPECT_EQ(tree.HeaderWidget()->geometry().topLeft(), QPoint(0, 0)) << "the header strip moves into the corner";
    EXPECT_EQ(tree.HeaderWidget()->width(), tree.viewport()->width());
    tree.SetBorderStyle(bsSingle);
    QApplication::processEvents();
    EXPECT_EQ(tree.viewport()->width(), framed);
    EXPECT_EQ(tree.HeaderWidget()->geometry().topLeft(), QPoint(frame, frame));
}

TEST(TreeLifecycle, TheBaseTreeAsksItsHandlersForSearchMatchesAndImageTexts)
{
    TTreeHarness h;
    TTestTree& t = h.tree;
    t.SetRootNodeCount(4);
    PLazyNode third = t.GetFirst()->NextSibling->NextSibling;
    EXPECT_EQ(t.DoIncrementalSearch(third, "x"), 0) << "without a handler every node matches";
    std::vector<QString> asked;
    // A result of 0 means a match, as in a comparison. The handler searches by index plus one, so
    // the text 3 matches the third node, whose index is 2.
    t.OnIncrementalSearch = [&](TBaseLazyTree*, PLazyNode node, const QString& text, int& result) {
        EXPECT_EQ(result, 0);
        asked.push_back(text);
        result = QString::number(node->Index + 1).startsWith(text) ? 0 : 1;
    };
    t.SetIncrementalSearch(isAll);
    t.SetFocusedNode(t.GetFirst());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    // sendEvent returns only after the key has been handled, so the new focus can be checked at
    // once. The search leaves the focused first node and stops at the third.
    QApplication::sendEvent(&t, &press);
    EXPECT_EQ(t.FocusedNode(), third);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "3");

    EXPECT_EQ(t.DoGetImageText(third, ikNormal, NoColumn), QString()) << "no text without a handler";
    // The handler writes its own arguments into the text, so the result shows that node, kind and
    // column arrive unchanged: index 2, state images and column 1 give "2 state 1".
    t.OnGetImageText = [](TBaseLazyTree*, PLazyNode node, TLTImageKind kind, TColumnIndex column, QString& text) {
        text = QStringLiteral("%1 %2 %3").arg(node->Index).arg(kind == ikState ? "state" : "normal").arg(column);
    };
    EXPECT_EQ(t.DoGetImageText(third, ikState, 1), "2 state 1");
}

} // namespace
