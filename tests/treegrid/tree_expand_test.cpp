// Expanding and collapsing, hidden nodes, content ranges and scrolling nodes into view.
#include "tests/treegrid/tree_fixture.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

TEST(TreeExpand, ExpansionThatFindsNoChildren)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    int expanded = 0;
    // The node promises children when it is initialised, but the count asked for on expansion is
    // 0. The toggle has to notice this and withdraw the promise.
    t.OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& s) { s += ivsHasChildren; };
    t.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 0; };
    t.OnExpanded = [&](TBaseLazyTree*, PLazyNode) { ++expanded; };
    t.SetRootNodeCount(1);
    PLazyNode node = t.GetFirst();
    // GetFirst initialises the node, so OnInitNode has already run here. Without the flag the
    // toggle would have nothing to ask for and the test would prove nothing.
    ASSERT_TRUE(node->States.Contains(vsHasChildren));
    t.ToggleNode(node);
    EXPECT_FALSE(node->States.Contains(vsExpanded));
    EXPECT_FALSE(node->States.Contains(vsHasChildren)) << "the expand button goes away";
    EXPECT_EQ(expanded, 0);
    EXPECT_FALSE(t.TreeStates().Contains(tsToggling));
    ExpectConsistent(t);
}

TEST(TreeExpand, RefusedTogglesAndEventsInOrder)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(1);
    PLazyNode node = t.GetFirst();
    t.SetChildCount(node, 3);
    std::vector<std::string> events;
    bool allow = false;
    // The handler reads allow by reference, so the same handler refuses the first toggle and
    // permits the second.
    t.OnExpanding = [&](TBaseLazyTree*, PLazyNode, bool& a) { events.push_back("expanding"); a = allow; };
    t.OnExpanded = [&](TBaseLazyTree*, PLazyNode) { events.push_back("expanded"); };
    t.OnCollapsing = [&](TBaseLazyTree*, PLazyNode, bool&) { events.push_back("collapsing"); };
    t.OnCollapsed = [&](TBaseLazyTree*, PLazyNode) { events.push_back("collapsed"); };
    t.ToggleNode(node);
    EXPECT_FALSE(node->States.Contains(vsExpanded));
    EXPECT_EQ(t.VisibleCount(), 1u);
    allow = true;
    t.ToggleNode(node);
    EXPECT_EQ(t.VisibleCount(), 4u);
    // The root's total includes its own height: root, node and three children make 5 * 18 = 90,
    // while VisibleCount leaves the root out and gives 4.
    EXPECT_EQ(t.RootNode()->TotalHeight, 18u * 5);
    t.ToggleNode(node);
    // The refused toggle leaves a lone "expanding" at the front. The collapsing handler does not
    // touch its flag, and the collapse goes ahead.
    EXPECT_EQ(events, (std::vector<std::string>{"expanding", "expanding", "expanded", "collapsing", "collapsed"}));
    ExpectConsistent(t);
}

TEST(TreeExpand, AutoFreeOnCollapseFreesInitialisedDescendants)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    int freed = 0;
    t.OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
    t.TreeOptions().SetAutoOptions(t.TreeOptions().AutoOptions() + toAutoFreeOnCollapse);
    t.SetRootNodeCount(1);
    PLazyNode node = t.GetFirst();
    t.SetChildCount(node, 3);
    t.ToggleNode(node);
    // Fetching the first and the last child initialises these two and leaves the middle one
    // untouched. The free event is then expected twice, not three times, although all three
    // children go.
    t.GetFirstChild(node);
    t.GetLastChild(node);
    t.ToggleNode(node);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(node->ChildCount, 0u);
    EXPECT_TRUE(node->States.Contains(vsHasChildren)) << "the node keeps its expand button";
    ExpectConsistent(t);
}

TEST(TreeExpand, FullExpandAndCollapse)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.OnInitNode = [&t](TBaseLazyTree*, PLazyNode, PLazyNode node, TLazyNodeInitStates& s) {
        // Levels 0 and 1 claim children and level 2 does not, so the tree ends after three levels.
        // Without this limit the full expansion would never finish, since every node would get two
        // more children.
        if (t.GetNodeLevel(node) < 2)
            s += ivsHasChildren;
    };
    t.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 2; };
    t.SetRootNodeCount(2);
    t.FullExpand();
    EXPECT_EQ(t.VisibleCount(), 2u + 4u + 8u);
    EXPECT_FALSE(t.TreeStates().Contains(tsExpanding));
    ExpectConsistent(t);
    t.FullCollapse(t.GetFirst());
    // Closing the first top-level node hides its 2 + 4 descendants. Left are the two top-level
    // rows and the 6 below the second one.
    EXPECT_EQ(t.VisibleCount(), 2u + 6u);
    ExpectConsistent(t);
    t.FullCollapse();
    EXPECT_EQ(t.VisibleCount(), 2u);
    EXPECT_FALSE(t.TreeStates().Contains(tsCollapsing));
    ExpectConsistent(t);
}

TEST(TreeExpand, FullExpandAsksEveryClosedNodeAndFullCollapseStopsAtTheLastRow)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.OnInitNode = [&t](TBaseLazyTree*, PLazyNode, PLazyNode node, TLazyNodeInitStates& s) {
        if (t.GetNodeLevel(node) < 2)
            s += ivsHasChildren;
    };
    t.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 2; };
    int asked = 0;
    t.OnExpanding = [&](TBaseLazyTree*, PLazyNode, bool&) { ++asked; };
    t.SetRootNodeCount(2);
    t.FullExpand();
    // 2 + 4 nodes with children and 8 leaves: each closed node is asked; leaves stay closed.
    EXPECT_EQ(asked, 14);
    // The NoInit walk reads the nodes as the expansion left them; an initialising walk could
    // change the states being checked.
    for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextNoInit(n))
        EXPECT_EQ(n->States.Contains(vsExpanded), n->ChildCount > 0);

    // Close the second top-level node by itself: its open children lie after the last row.
    PLazyNode second = t.GetFirst()->NextSibling;
    t.ToggleNode(second);
    // With second closed, it is the last visible row. The collapse goes no further, so the two
    // children inside it keep their expanded state, and opening second again would show them open.
    t.FullCollapse();
    EXPECT_EQ(t.VisibleCount(), 2u);
    EXPECT_FALSE(t.GetFirst()->States.Contains(vsExpanded));
    EXPECT_TRUE(second->FirstChild->States.Contains(vsExpanded));
    EXPECT_TRUE(second->LastChild->States.Contains(vsExpanded));
    ExpectConsistent(t);
}

TEST(TreeExpand, ToggleInsideUpdateBracketLeavesScrollBarsAlone)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    // The harness installs a window that reports HasWindow as false. This one reports true, so
    // that the scroll-bar calls are made and can be counted.
    auto window = std::make_unique<TFixedWindow>(&t, QSize(200, 100), true);
    // The raw pointer is taken before ownership moves to the tree, and it is used only while the
    // tree keeps this window.
    TFixedWindow* w = window.get();
    t.SetWindowServices(std::move(window));
    t.SetRootNodeCount(1);
    t.SetChildCount(t.GetFirst(), 10);
    t.BeginUpdate();
    // The count is read inside the bracket, after the setup, so that calls made while nodes were
    // added are not mistaken for calls of the toggle.
    const int calls = w->ScrollBarCalls;
    t.ToggleNode(t.GetFirst());
    EXPECT_EQ(w->ScrollBarCalls, calls) << "the bars follow at the end of the bracket";
    EXPECT_EQ(t.RangeY(), 18 * 11) << "only the range is recomputed";
    t.EndUpdate();
    EXPECT_GT(w->ScrollBarCalls, calls);
}

TEST(TreeExpand, ShowHiddenNodesToggleMatchesARecount)
{
    // Hidden nodes at the top level, under a collapsed parent, and an expanded hidden node with children.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    // Hidden nodes have to be shown before vsHidden is written below. Those writes go straight
    // into States and update no totals, which stays correct only while a hidden node counts like
    // any other.
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowHiddenNodes);
    t.SetRootNodeCount(4);
    std::vector<PLazyNode> top;
    for (PLazyNode n = t.GetFirst(); n; n = t.GetNextSibling(n))
        top.push_back(n);
    t.SetChildCount(top[1], 2);
    t.SetChildCount(top[2], 3);
    t.ToggleNode(top[2]);
    top[0]->States += TLazyNodeStates(vsHidden);
    t.GetFirstChild(top[1])->States += TLazyNodeStates(vsHidden);
    top[2]->States += TLazyNodeStates(vsHidden);
    // A collapsed parent whose only child is hidden: its button follows the option.
    t.SetChildCount(top[3], 1);
    t.GetFirstChild(top[3])->States += TLazyNodeStates(vsHidden);
    ExpectConsistent(t);
    // Four top-level rows and the three children of the open top[2]. The children of top[1] and
    // top[3] lie under closed parents and do not count.
    EXPECT_EQ(t.VisibleCount(), 7u);
    EXPECT_FALSE(top[3]->States.Contains(vsAllChildrenHidden));

    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() - toShowHiddenNodes);
    // Only top[1] and top[3] remain: top[0] is hidden itself, and top[2] takes its three children
    // with it. With the root's own row the height is 3 * 18.
    EXPECT_EQ(t.VisibleCount(), 2u);
    EXPECT_EQ(t.RootNode()->TotalHeight, 18u * 3);
    EXPECT_TRUE(top[3]->States.Contains(vsAllChildrenHidden));
    // Only one of the two children of top[1] is hidden, so the flag must stay clear.
    EXPECT_FALSE(top[1]->States.Contains(vsAllChildrenHidden));
    ExpectConsistent(t);
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowHiddenNodes);
    EXPECT_EQ(t.VisibleCount(), 7u);
    EXPECT_FALSE(top[3]->States.Contains(vsAllChildrenHidden));
    ExpectConsistent(t);
}

TEST(TreeExpand, RangesScrollBarsAndScrollIntoView)
{
    TTreeHarness h(true, QSize(200, 100));
    TBaseLazyTree& t = h.tree;
    t.SetWindowServices(std::make_unique<TFixedWindow>(&t, QSize(200, 100), true));
    // Without bottom space the range is made of rows alone, so twenty rows give 20 * 18 = 360.
    t.SetBottomSpace(0);
    t.UpdateScrollBars(true);
    EXPECT_EQ(t.RangeY(), 0) << "an empty tree has only its bottom space";
    t.SetRootNodeCount(20);
    EXPECT_EQ(t.RangeY(), 360);
    PLazyNode last = t.GetLast();
    EXPECT_TRUE(t.ScrollIntoView(last, false));
    // Offsets are zero or negative. Showing the end of 360 pixels in a client 100 high needs -260.
    EXPECT_EQ(t.OffsetY(), 100 - 360);
    EXPECT_EQ(t.GetNodeAt(0, 99), last);
    EXPECT_TRUE(t.ScrollIntoView(t.GetFirst(), false));
    EXPECT_EQ(t.OffsetY(), 0);
    t.SetOffsetY(-10000);
    EXPECT_EQ(t.OffsetY(), -260) << "offsets are clamped by the range";
    t.SetTopNode(t.GetFirst());
    EXPECT_EQ(t.OffsetY(), 0);

    // A node inside a collapsed parent is expanded into view.
    PLazyNode parent = t.GetFirst();
    PLazyNode child = t.AddChild(parent);
    t.ScrollIntoView(child, false);
    EXPECT_TRUE(parent->States.Contains(vsExpanded));

    t.ScrollBarOptions().SetScrollBars(ssNone);
    t.SetOffsetY(-10000);
    // The added child is now visible too, so there are 21 rows: the range is 378 and the limit
    // moves to -278.
    EXPECT_EQ(t.OffsetY(), 100 - t.RangeY()) << "still clamped without a vertical bar";
}

TEST(TreeExpand, ScrollColumnIntoViewKeepsClearOfFixedColumns)
{
    // Columns 50 (fixed), 100, 100, 100 in a client 200 wide.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    for (int width : {50, 100, 100, 100})
        t.Header()->Columns().Add()->SetWidth(width);
    TLazyTreeColumn* fixed = t.Header()->Columns()[0];
    fixed->SetOptions(fixed->Options() + coFixed);
    t.SetRootNodeCount(1);
    t.UpdateScrollBars(true);
    ASSERT_EQ(t.RangeX(), 350);

    struct TCase
    {
        int offset;
        TColumnIndex column;
        bool center;
        int expected;
        const char* why;
    };
    // Column 2 covers 150 to 250. At offset 120 it starts at 30, and the fixed column covers up to
    // 50, so the offset drops by 20 to 100. For centring, the free part runs from 50 to 200 with
    // its middle at 125; the column's middle is 200, which gives 75.
    const TCase cases[] = {
        {0, 2, false, 50, "the right edge 250 lies 50 beyond the client"},
        {50, 1, false, 0, "the column's left edge lies under the fixed column"},
        {120, 2, false, 100, "only the part under the fixed column is uncovered"},
        {50, 0, false, 50, "the fixed column is always in view"},
        {0, 2, true, 75, "centred in the part right of the fixed column"},
        {50, 0, true, 50, "the fixed column is not centred either"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        t.SetOffsetX(-c.offset);
        // This makes sure the starting offset was not clamped. The limit is 350 - 200 = 150, so
        // 120 still fits.
        ASSERT_EQ(t.EffectiveOffsetX(), c.offset);
        EXPECT_TRUE(t.ScrollIntoView(c.column, c.center));
        EXPECT_EQ(t.EffectiveOffsetX(), c.expected);
    }
}

TEST(TreeExpand, ScrollIntoViewLeavesRoomForAComingHorizontalBarOnlyWithoutColumns)
{
    // Twenty rows of 18 in a client 200 x 100; the eleventh row ends at 198. The content is 300 wide.
    class TWideTree : public TTestTree
    {
    protected:
        // Without columns this extent supplies the content width. Three columns of 100 give the
        // same 300, so both rounds differ only in having columns.
        int GetMaxRightExtent() override { return 300; }
    };
    for (bool columns : {false, true}) {
        SCOPED_TRACE(columns ? "columns, none focused" : "no columns");
        TWideTree t;
        t.SetTimerService(std::make_unique<TFakeTimerService>());
        t.SetWindowServices(std::make_unique<TFixedWindow>(&t, QSize(200, 100), false));
        t.SetSynchronousValidation(true);
        if (columns)
            for (int i = 0; i < 3; ++i)
                t.Header()->Columns().Add()->SetWidth(100);
        t.SetRootNodeCount(20);
        t.UpdateScrollBars(true);
        ASSERT_EQ(t.RangeX(), 300);
        ASSERT_EQ(t.FocusedColumn(), NoColumn);
        PLazyNode node = t.GetFirst();
        // Ten steps from the first node reach the eleventh, whose bottom edge is 11 * 18 = 198.
        for (int i = 0; i < 10; ++i)
            node = t.GetNext(node);
        EXPECT_TRUE(t.ScrollIntoView(node, false));
        // With columns the row's bottom meets the client's bottom, at -98. Without them another 16
        // pixels, the bar height TFixedWindow reports, are kept free, which gives -114.
        EXPECT_EQ(t.OffsetY(), columns ? 100 - 198 : 100 - 198 - 16);
    }
}
