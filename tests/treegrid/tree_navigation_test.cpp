// Walks with and without initialisation, positions, display rectangles, subtree iteration and hit tests.
#include "tests/treegrid/tree_fixture.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {
// Three top-level nodes; the second announces two children through its init states.
struct TSmallTree : TTreeHarness
{
    // Counts init events, which is how the tests tell a walk that initialises from one that
    // follows links.
    int inits = 0;
    TSmallTree()
    {
        // The second node gets ivsHasChildren but no ivsExpanded, so it has two children and stays
        // closed. Its children announce none, as their parent is not null.
        tree.OnInitNode = [this](TBaseLazyTree*, PLazyNode parent, PLazyNode node, TLazyNodeInitStates& s) {
            ++inits;
            if (!parent && node->Index == 1)
                s += ivsHasChildren;
        };
        tree.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 2; };
        tree.SetRootNodeCount(3);
    }
    // After a walk with init the result holds five nodes: indexes 0, 1 and 4 are the top-level
    // nodes, 2 and 3 the children of the second one. The tests below refer to nodes by these
    // indexes.
    std::vector<PLazyNode> Walk(bool init)
    {
        std::vector<PLazyNode> nodes;
        for (PLazyNode n = init ? tree.GetFirst() : tree.GetFirstNoInit(); n;
             n = init ? tree.GetNext(n) : tree.GetNextNoInit(n))
            nodes.push_back(n);
        return nodes;
    }
};
} // namespace

TEST(TreeNavigation, WalksWithAndWithoutInitialisation)
{
    TSmallTree s;
    // The two children don't exist until the second node is initialised, so the first walk finds
    // three nodes and the second five.
    EXPECT_EQ(s.Walk(false).size(), 3u) << "NoInit follows existing links only";
    EXPECT_EQ(s.inits, 0);
    const std::vector<PLazyNode> all = s.Walk(true);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(s.inits, 5);
    for (PLazyNode n : all)
        EXPECT_TRUE(n->States.Contains(vsInitialized));
    EXPECT_EQ(s.Walk(false), all);
    EXPECT_EQ(s.tree.GetNodeLevel(all[2]), 1u);
    EXPECT_FALSE(all[1]->States.Contains(vsExpanded)) << "walking does not expand";

    std::vector<PLazyNode> backwards;
    for (PLazyNode n = s.tree.GetLast(); n; n = s.tree.GetPrevious(n))
        backwards.push_back(n);
    EXPECT_EQ(backwards, std::vector<PLazyNode>(all.rbegin(), all.rend()));
    EXPECT_EQ(s.tree.GetLastNoInit(), all[4]);
    EXPECT_EQ(s.tree.GetLastChildNoInit(all[1]), all[3]);
    EXPECT_EQ(s.tree.GetFirstLeaf(), all[0]);
    // all[1] has children and is passed over as no leaf.
    EXPECT_EQ(s.tree.GetNextLeaf(all[0]), all[2]);
    EXPECT_EQ(s.tree.GetFirstLevel(1), all[2]);
    EXPECT_EQ(s.tree.GetNextLevel(all[0], 0), all[1]);
    EXPECT_EQ(s.tree.GetPreviousLevel(all[4], 1), all[3]);
    EXPECT_EQ(s.tree.GetFirstInitialized(), all[0]);
    EXPECT_EQ(s.tree.GetNext(s.tree.RootNode()), nullptr);
    EXPECT_EQ(s.tree.GetNext(nullptr), nullptr);
}

TEST(TreeNavigation, FirstAndLastChildOfTheRootAreInitialised)
{
    TSmallTree s;
    // GetFirstChild takes nullptr and GetLastChild the root node itself; both mean the top level.
    // The middle node lies between the two and must remain untouched, so two inits are counted in
    // the end.
    PLazyNode first = s.tree.GetFirstChild(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->States.Contains(vsInitialized));
    PLazyNode last = s.tree.GetLastChild(s.tree.RootNode());
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->States.Contains(vsInitialized));
    EXPECT_EQ(s.inits, 2) << "only the two children returned";
}

TEST(TreeNavigation, VisibleWalksSkipCollapsedAndHiddenNodes)
{
    TSmallTree s;
    TBaseLazyTree& t = s.tree;
    const std::vector<PLazyNode> all = s.Walk(true);
    auto visible = [&](bool init) {
        std::vector<PLazyNode> nodes;
        for (PLazyNode n = init ? t.GetFirstVisible() : t.GetFirstVisibleNoInit(); n;
             n = init ? t.GetNextVisible(n) : t.GetNextVisibleNoInit(n))
            nodes.push_back(n);
        return nodes;
    };
    // Walk(true) has created the children, but their parent is closed, so indexes 2 and 3 are left
    // out.
    EXPECT_EQ(visible(true), (std::vector<PLazyNode>{all[0], all[1], all[4]}));
    t.ToggleNode(all[1]);
    EXPECT_EQ(visible(false), all);
    EXPECT_EQ(t.GetPreviousVisible(all[4]), all[3]);
    EXPECT_EQ(t.GetPreviousVisible(all[2]), all[1]);
    EXPECT_EQ(t.GetLastVisible(), all[4]);
    t.ToggleNode(all[1]);
    // The start node all[2] is not visible itself. Forwards the walk goes on behind its closed
    // parent, backwards it stops at that parent.
    EXPECT_EQ(t.GetNextVisible(all[2]), all[4]) << "from inside a collapsed node the walk leaves it";
    EXPECT_EQ(t.GetPreviousVisible(all[3]), all[1]);

    // A hidden node and its subtree disappear from the visible walks.
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowHiddenNodes);
    t.ToggleNode(all[1]);
    // The flag is written straight into the node while toShowHiddenNodes is on, so the rows are
    // expected to go once the option is switched off. all[1] is expanded at this point, so hiding
    // it must take its two children along: of five rows all[0] and all[4] remain.
    all[1]->States += TLazyNodeStates(vsHidden);
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() - toShowHiddenNodes);
    EXPECT_EQ(visible(false), (std::vector<PLazyNode>{all[0], all[4]}));
    EXPECT_EQ(t.GetPreviousVisible(all[4]), all[0]);
    EXPECT_EQ(t.VisibleCount(), 2u);
    ExpectConsistent(t);
}

TEST(TreeNavigation, SelectedWalksDoNotInitialise)
{
    TSmallTree s;
    TBaseLazyTree& t = s.tree;
    EXPECT_EQ(t.GetFirstSelected(), nullptr);
    EXPECT_EQ(s.inits, 0) << "no selection: no walk at all";
    const std::vector<PLazyNode> all = s.Walk(true);
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.SetSelected(all[3], true);
    // nullptr makes the search start from the end of the tree, so it passes the unselected last
    // node all[4] before it reaches all[3].
    EXPECT_EQ(t.GetPreviousSelected(nullptr), all[3]) << "a selected child of the last top-level node's sibling";
    EXPECT_EQ(t.GetFirstSelected(), all[3]);
    EXPECT_EQ(t.GetNextSelected(all[3]), nullptr);
}

TEST(TreeNavigation, NodeAtPositionAboveInsideAndBelowTheRows)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(4);
    PLazyNode second = t.GetNext(t.GetFirst());
    // Heights 18, 30, 18 and 18 give tops 0, 18, 48 and 66 and a total of 84. The cases probe
    // first and last pixels of rows, the first pixel below them and a negative position, which
    // answers the first node.
    t.SetNodeHeight(second, 30);
    struct TCase
    {
        int y;
        int index;  // -1: no node
        int top;
    };
    const TCase cases[] = {{-50, 0, 0}, {0, 0, 0}, {17, 0, 0}, {18, 1, 18}, {47, 1, 18},
                          {48, 2, 48}, {83, 3, 66}, {84, -1, 84}, {1000, -1, 84}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.y);
        int top = -1;
        PLazyNode node = t.GetNodeAt(0, c.y, false, top);
        if (c.index < 0) {
            EXPECT_EQ(node, nullptr);
        } else {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(static_cast<int>(node->Index), c.index);
            EXPECT_EQ(top, c.top);
        }
    }
}

TEST(TreeNavigation, DisplayRectOfVisibleAndCollapsedNodes)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(2);
    PLazyNode first = t.GetFirst();
    PLazyNode child = t.AddChild(first);
    PLazyNode second = t.GetNextSibling(first);
    EXPECT_TRUE(t.GetDisplayRect(child, NoColumn, false).isNull()) << "inside a collapsed parent";
    t.ToggleNode(first);
    ASSERT_TRUE(first->States.Contains(vsExpanded));
    ASSERT_EQ(t.GetPreviousVisibleNoInit(second), child);
    const QRect r = t.GetDisplayRect(second, NoColumn, false);
    EXPECT_EQ(r.top(), 36);
    EXPECT_EQ(r.height(), 18);
    EXPECT_EQ(r.left(), 0);
    const QRect text = t.GetDisplayRect(child, NoColumn, true);
    EXPECT_EQ(text.left(), 4 + 18 + 18) << "margin, one level and the root indent";
    EXPECT_EQ(text.width(), 0) << "the base tree has no text";

    h.tree.NodeWidth = 30;
    const QRect narrow = t.GetDisplayRect(child, NoColumn, true);
    // The text starts at 40, from the 4 + 18 + 18 above, and the row's full height of 18 is kept.
    EXPECT_EQ(narrow, QRect(40, 18, 30, 18)) << "a narrower text keeps its own width";
    const QRect unclipped = t.GetDisplayRect(child, NoColumn, true, true);
    // A text 13 pixels high in a row of 18 leaves 5, and half of that, rounded down, shifts the
    // top by 2 to 20.
    EXPECT_EQ(unclipped, QRect(40, 18 + 2, 30, 13)) << "centred on the font height";
    h.tree.NodeWidth = 500;
    // QRect::right() is the last pixel inside, so 199 is the edge of a row 200 pixels wide.
    EXPECT_EQ(t.GetDisplayRect(child, NoColumn, true).right(), 199) << "clipped to the row";
    EXPECT_EQ(t.GetDisplayRect(child, NoColumn, true, true).width(), 500) << "unclipped follows the text";
}

TEST(TreeNavigation, DisplayRectOfACellFollowsTheHorizontalScroll)
{
    // Columns 50 (fixed), 100, 100 in a client 200 wide, scrolled 30 pixels to the right.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    for (int width : {50, 100, 100})
        t.Header()->Columns().Add()->SetWidth(width);
    TLazyTreeColumn* fixed = t.Header()->Columns()[0];
    fixed->SetOptions(fixed->Options() + coFixed);
    t.SetRootNodeCount(2);
    t.UpdateScrollBars(true);
    // Scrolling to the right makes the offset negative, while EffectiveOffsetX answers it as a
    // positive number. The columns take 250 pixels in a client of 200, which leaves 50 to scroll,
    // so 30 is within range; the numbers below depend on it.
    t.SetOffsetX(-30);
    ASSERT_EQ(t.EffectiveOffsetX(), 30);
    PLazyNode second = t.GetNext(t.GetFirst());
    EXPECT_EQ(t.GetDisplayRect(second, 0, false), QRect(0, 18, 49, 18)) << "the fixed column stays";
    // A cell's rectangle is one pixel narrower than its column, 49 for 50 and 99 for 100. Column 1
    // starts at 50 and column 2 at 150, both moved left by 30.
    EXPECT_EQ(t.GetDisplayRect(second, 1, false), QRect(50 - 30, 18, 99, 18));
    EXPECT_EQ(t.GetDisplayRect(second, 2, false), QRect(150 - 30, 18, 99, 18));
    EXPECT_EQ(t.GetDisplayRect(second, NoColumn, false).left(), -30) << "the row scrolls as a whole";
}

TEST(TreeNavigation, InvalidatedColumnBandFollowsTheHorizontalScroll)
{
    // Columns 50 (fixed), 100, 100 in a client 200 x 100, scrolled 30 pixels to the right.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    auto window = std::make_unique<TRecordingWindow>(&t, QSize(200, 100), true);
    // Taken before the window moves into the tree, which owns it from then on; the pointer is good
    // as long as the tree keeps this window.
    TRecordingWindow* recorder = window.get();
    t.SetWindowServices(std::move(window));
    for (int width : {50, 100, 100})
        t.Header()->Columns().Add()->SetWidth(width);
    TLazyTreeColumn* fixed = t.Header()->Columns()[0];
    fixed->SetOptions(fixed->Options() + coFixed);
    t.UpdateScrollBars(true);
    t.SetOffsetX(-30);
    ASSERT_EQ(t.EffectiveOffsetX(), 30);
    recorder->Rects.clear();
    t.InvalidateColumn(0);
    t.InvalidateColumn(1);
    // A band covers the full column width and client height, unlike a cell's display rectangle.
    // Column 0 is fixed and stays at 0; column 1 starts at 50 - 30 = 20.
    EXPECT_EQ(recorder->Rects, (std::vector<QRect>{QRect(0, 0, 50, 100), QRect(20, 0, 100, 100)}));
}

TEST(TreeNavigation, InvalidateToBottomCoversChildrenShownAboveTheirParent)
{
    // Rows with children above: a1 a2 A B; repainting from A must include its children.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    auto window = std::make_unique<TRecordingWindow>(&t, QSize(200, 100), true);
    TRecordingWindow* recorder = window.get();
    t.SetWindowServices(std::move(window));
    t.SetRootNodeCount(2);
    PLazyNode a = t.GetFirst();
    t.AddChild(a);
    t.AddChild(a);
    t.ToggleNode(a);
    PLazyNode b = t.GetNextSibling(a);
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toChildrenAbove);
    // The rows a1, a2, A and B lie at 0, 18, 36 and 54.
    ASSERT_EQ(t.GetDisplayRect(a, NoColumn, false).top(), 36);
    recorder->Rects.clear();
    t.InvalidateToBottom(b);
    t.InvalidateToBottom(a);
    ASSERT_EQ(recorder->Rects.size(), 2u);
    // From 54 to the bottom of a client 100 high there are 46 pixels.
    EXPECT_EQ(recorder->Rects[0], QRect(0, 54, 200, 46)) << "a collapsed node starts at its own row";
    EXPECT_LE(recorder->Rects[1].top(), 0) << "the expanded node's children lie above it";
    EXPECT_EQ(recorder->Rects[1].bottom(), 99);
}

TEST(TreeNavigation, IterateSubtreeStopsAtTheNextSibling)
{
    TSmallTree s;
    TBaseLazyTree& t = s.tree;
    const std::vector<PLazyNode> all = s.Walk(true);
    std::vector<PLazyNode> seen;
    // Leaves the abort argument alone, so the iteration runs to its end.
    auto collect = [&](TBaseLazyTree*, PLazyNode node, void*, bool&) { seen.push_back(node); };
    t.IterateSubtree(all[0], collect, nullptr);
    EXPECT_EQ(seen, std::vector<PLazyNode>{all[0]});
    seen.clear();
    t.IterateSubtree(all[0], collect, nullptr, {}, false, true);
    EXPECT_TRUE(seen.empty()) << "children only of a leaf";
    seen.clear();
    // The last argument leaves out the start node itself, so of all[1] just its two children are
    // seen, and not the sibling after it.
    t.IterateSubtree(all[1], collect, nullptr, {}, false, true);
    EXPECT_EQ(seen, (std::vector<PLazyNode>{all[2], all[3]}));
    seen.clear();
    // A null start means the whole tree. Setting abort ends the iteration and its node becomes the
    // result, here after all[0], all[1] and all[2]; the tsIterating state must be cleared on this
    // way out as well.
    PLazyNode stopped = t.IterateSubtree(
        nullptr,
        [&](TBaseLazyTree*, PLazyNode node, void*, bool& abort) {
            seen.push_back(node);
            abort = node == all[2];
        },
        nullptr);
    EXPECT_EQ(stopped, all[2]);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FALSE(t.TreeStates().Contains(tsIterating));
}

TEST(TreeNavigation, HitTestOutsideAndOnRows)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(2);
    THitInfo info;
    t.GetHitTestInfoAt(-1, 5, true, info);
    EXPECT_EQ(info.HitPositions, THitPositions(hiToLeft));
    EXPECT_EQ(info.HitNode, nullptr);
    t.GetHitTestInfoAt(5, -1, true, info);
    EXPECT_EQ(info.HitPositions, THitPositions(hiAbove));
    t.GetHitTestInfoAt(5, 20, true, info);
    EXPECT_EQ(info.HitNode, t.GetNextNoInit(t.GetFirstNoInit()));
    EXPECT_TRUE(info.HitPositions.Contains(hiOnItem));
    EXPECT_EQ(info.HitColumn, NoColumn);
    t.GetHitTestInfoAt(5, 60, true, info);
    EXPECT_EQ(info.HitNode, nullptr) << "below the last row";
    EXPECT_EQ(info.HitPositions, THitPositions(hiNowhere));
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toNodeHeightResize);
    // With height resizing on, pixels near the row's edges also count as splitters: 19 is one
    // below its top at 18, 34 one above its last pixel at 35.
    t.GetHitTestInfoAt(5, 19, true, info);
    EXPECT_TRUE(info.HitPositions.Contains(hiUpperSplitter));
    t.GetHitTestInfoAt(5, 34, true, info);
    EXPECT_TRUE(info.HitPositions.Contains(hiLowerSplitter));
}

TEST(TreeNavigation, HitTestKeepsFixedColumnsInPlaceWhenScrolled)
{
    // Columns: 50 fixed, 100, 100 in a client 200 wide, scrolled 30 pixels to the right.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    for (int width : {50, 100, 100})
        t.Header()->Columns().Add()->SetWidth(width);
    TLazyTreeColumn* fixed = t.Header()->Columns()[0];
    fixed->SetOptions(fixed->Options() + coFixed);
    t.SetRootNodeCount(2);
    t.UpdateScrollBars(true);
    t.SetOffsetX(-30);
    ASSERT_EQ(t.EffectiveOffsetX(), 30);
    THitInfo info;
    // The fixed column is tested with the unshifted position: 40 + 30 would otherwise fall into
    // column 1, which begins at 50.
    t.GetHitTestInfoAt(40, 5, true, info);
    EXPECT_EQ(info.HitColumn, 0) << "the fixed column does not scroll";
    t.GetHitTestInfoAt(60, 5, true, info);
    EXPECT_EQ(info.HitColumn, 1) << "60 + 30 lies in the second column";
    t.GetHitTestInfoAt(130, 5, true, info);
    EXPECT_EQ(info.HitColumn, 2) << "130 + 30 lies in the third column";
    t.GetHitTestInfoAt(40, 5, false, info);
    EXPECT_EQ(info.HitColumn, 0) << "absolute coordinates are not shifted";
}

TEST(TreeNavigation, ChildrenAboveOrder)
{
    // A(a1(x) a2) B, everything expanded; with children above the rows run x a1 a2 A B.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(2);
    PLazyNode A = t.GetFirst();
    PLazyNode B = t.GetNextSibling(A);
    PLazyNode a1 = t.AddChild(A);
    PLazyNode a2 = t.AddChild(A);
    PLazyNode x = t.AddChild(a1);
    t.FullExpand();
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toChildrenAbove);

    const std::vector<PLazyNode> above{x, a1, a2, A, B};
    std::vector<PLazyNode> seen;
    // Passing true makes these walks follow the children-above order; the paint option alone does
    // not change what GetFirst and GetNext answer.
    for (PLazyNode n = t.GetFirst(true); n; n = t.GetNext(n, true))
        seen.push_back(n);
    EXPECT_EQ(seen, above);
    seen.clear();
    for (PLazyNode n = t.GetFirstVisibleNoInit(); n; n = t.GetNextVisibleNoInit(n))
        seen.push_back(n);
    EXPECT_EQ(seen, above);
    seen.clear();
    for (PLazyNode n = B; n; n = t.GetPreviousVisible(n))
        seen.push_back(n);
    EXPECT_EQ(seen, std::vector<PLazyNode>(above.rbegin(), above.rend()));
    seen.clear();
    for (PLazyNode n = B; n; n = t.GetPrevious(n, true))
        seen.push_back(n);
    EXPECT_EQ(seen, std::vector<PLazyNode>(above.rbegin(), above.rend()));
    EXPECT_EQ(t.GetNext(A), a1) << "walks that do not consider it keep tree order";
    // Three rows of 18, x, a1 and a2, lie above A, so it starts at 54.
    EXPECT_EQ(t.GetNodeAt(0, 18 * 3), A);
    EXPECT_EQ(t.GetDisplayRect(A, NoColumn, false).top(), 54);

    // Collapsing a1 leaves a1's row directly after A's earlier rows; from inside it the walk goes on at a1.
    t.ToggleNode(a1);
    // x is not shown now. Its closed parent comes after it in this order, so that is the next row,
    // and nothing is shown before it.
    EXPECT_EQ(t.GetNextVisible(x), a1);
    EXPECT_EQ(t.GetPreviousVisible(x), nullptr);
    EXPECT_EQ(t.GetFirstVisible(), a1);
    EXPECT_EQ(t.GetNodeAt(0, 18), a2);
}

TEST(TreeNavigation, ChildrenAboveCacheMatchesTheWalk)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toChildrenAbove);
    t.BeginUpdate();
    t.SetRootNodeCount(50);
    for (PLazyNode p = t.GetFirstNoInit(); p; p = t.GetNextSibling(p)) {
        t.SetChildCount(p, 60);
        // Roots whose index is a multiple of 3 stay closed, 17 of the 50. The other 33 show 60
        // children each, so there are 50 + 1980 = 2030 rows, with closed and open parents mixed.
        t.SetExpanded(p, p->Index % 3 != 0);
    }
    t.EndUpdate();
    // The lookups below are meant to go through the cache, so its use is required here before they
    // start.
    ASSERT_TRUE(t.TreeStates().Contains(tsUseCache));
    std::uint32_t top = 0;
    for (PLazyNode n = t.GetFirstVisibleNoInit(); n; n = t.GetNextVisibleNoInit(n)) {
        int found = -1;
        ASSERT_EQ(t.GetNodeAt(0, static_cast<int>(top), false, found), n);
        top += n->NodeHeight;
    }
    EXPECT_EQ(top, static_cast<std::uint32_t>(t.VisibleCount() * 18));
}

TEST(TreeNavigation, MaxColumnWidthOverVisibleNodes)
{
    TTreeHarness h;
    TTestTree& t = h.tree;
    t.SetRootNodeCount(2);
    PLazyNode child = t.AddChild(t.GetFirst());
    t.NodeWidth = 50;
    EXPECT_EQ(t.GetMaxColumnWidth(NoColumn), 18 + 4 + 50) << "the collapsed child does not count";
    t.ToggleNode(t.GetFirst());
    EXPECT_EQ(t.GetMaxColumnWidth(NoColumn), 36 + 4 + 50);
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowVertGridLines);
    EXPECT_EQ(t.GetMaxColumnWidth(NoColumn), 36 + 4 + 50 + 1);
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toCheckSupport);
    t.SetCheckImageKind(ckDarkCheck);
    child->CheckType = ctCheckBox;
    // A check image takes its 16 pixels and 2 of spacing. The child is the widest node, so its
    // check box shows in the result.
    EXPECT_EQ(t.GetMaxColumnWidth(NoColumn), 36 + 4 + 16 + 2 + 50 + 1) << "a 16-pixel check image";
    // The event has the last word: its width replaces the measured one.
    t.OnAfterGetMaxColumnWidth = [](TBaseLazyTree*, TColumnIndex, int& width) { width = 7; };
    EXPECT_EQ(t.GetMaxColumnWidth(NoColumn), 7);

    // A cancelled operation stops the walk.
    t.OnAfterGetMaxColumnWidth = nullptr;
    t.OnBeforeGetMaxColumnWidth = [](TBaseLazyTree* tree, TColumnIndex, bool&) { tree->CancelOperation(); };
    // No node was measured, so what is left is the 1 for the grid lines, which are still switched
    // on.
    EXPECT_EQ(t.GetMaxColumnWidth(NoColumn), 1);
    EXPECT_FALSE(t.OperationCanceled()) << "cancelling ends with the operation";
}

TEST(TreeNavigation, MaxColumnWidthCountsImagesInEveryColumn)
{
    // Every node has a 16-pixel image and the first top-level node also a 10-pixel state image, in
    // every column; indentation and check boxes belong to the main column only.
    class TImageTree : public TTestTree
    {
    protected:
        bool HasImage(PLazyNode node, bool stateImage, TColumnIndex, int& width) override
        {
            // The state image exists on the first top-level node alone; the width 0 elsewhere
            // makes the answer false.
            width = stateImage ? (node->Parent == RootNode() && node->Index == 0 ? 10 : 0) : 16;
            return width > 0;
        }
    };
    // TTreeHarness brings its own TTestTree, so this subclass gets its services set up by hand.
    TImageTree t;
    t.SetTimerService(std::make_unique<TFakeTimerService>());
    t.SetWindowServices(std::make_unique<TFixedWindow>(&t, QSize(200, 100), false));
    t.SetSynchronousValidation(true);
    for (int i = 0; i < 2; ++i)
        t.Header()->Columns().Add()->SetWidth(100);
    ASSERT_EQ(t.Header()->MainColumn(), 0);
    t.SetRootNodeCount(2);
    t.NodeWidth = 30;
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toCheckSupport);
    t.SetCheckImageKind(ckDarkCheck);
    t.GetFirst()->CheckType = ctCheckBox;
    // The first node is the widest: 18 + 4 + 18 + 12 + 18 + 30 = 100. Column 1 lacks the indent of
    // 18 and the check box of 18, leaving 64.
    EXPECT_EQ(t.GetMaxColumnWidth(0), 18 + 4 + (16 + 2) + (10 + 2) + (16 + 2) + 30);
    EXPECT_EQ(t.GetMaxColumnWidth(1), 4 + (10 + 2) + (16 + 2) + 30);
}

TEST(TreeNavigation, ExpandingScrollsTheNewChildrenIntoView)
{
    TTreeHarness h(true, QSize(200, 100));
    TBaseLazyTree& t = h.tree;
    t.SetWindowServices(std::make_unique<TFixedWindow>(&t, QSize(200, 100), true));
    t.SetRootNodeCount(5);
    PLazyNode last = t.GetLast();
    t.SetChildCount(last, 2);
    t.ToggleNode(last);
    // Seven rows take 126 pixels in a client of 100, so the offset is -26, with the last child at
    // the bottom edge.
    EXPECT_EQ(t.OffsetY(), 100 - 7 * 18) << "both new children fit and are shown";
    t.SetOffsetY(0);
    PLazyNode third = t.GetNextSibling(t.GetNextSibling(t.GetFirst()));
    t.SetChildCount(third, 20);
    t.ToggleNode(third);
    // Twenty children need 360 pixels and can't fit, so the view scrolls just until the third
    // node, at 36, is on top.
    EXPECT_EQ(t.OffsetY(), -36) << "too many children: the node becomes the top node";
    t.ToggleNode(third);
    // Seven rows again allow no offset beyond -26, and -36 is pulled back to it.
    EXPECT_EQ(t.OffsetY(), 100 - 7 * 18) << "collapsing only re-clamps the offsets";
}

TEST(TreeNavigation, LevelWalksDoNotEnterDeeperSubtrees)
{
    // A(a1(x) a2) B(b1) C, where C announces children that must not be created by a level-0 walk.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    int childAsks = 0;
    t.OnInitNode = [&t](TBaseLazyTree*, PLazyNode parent, PLazyNode node, TLazyNodeInitStates& s) {
        if (!parent && node->Index == 2 && node->ChildCount == 0)
            s += ivsHasChildren;
        (void)t;
    };
    t.OnInitChildren = [&](TBaseLazyTree*, PLazyNode, std::uint32_t& count) {
        ++childAsks;
        count = 3;
    };
    t.SetRootNodeCount(3);
    PLazyNode A = t.GetFirst();
    PLazyNode B = t.GetNextSibling(A);
    PLazyNode C = t.GetNextSibling(B);
    PLazyNode a1 = t.AddChild(A);
    PLazyNode a2 = t.AddChild(A);
    PLazyNode x = t.AddChild(a1);
    PLazyNode b1 = t.AddChild(B);
    struct TCase
    {
        PLazyNode from;
        unsigned level;
        PLazyNode next, previous;
    };
    // The start may lie deeper or higher than the wanted level. From x on level 2 the next node of
    // level 1 is a2 and the previous one its own parent a1; from A on level 0 the next one of
    // level 1 is its first child.
    const TCase cases[] = {
        {a1, 1, a2, nullptr}, {a2, 1, b1, a1}, {x, 1, a2, a1}, {A, 1, a1, nullptr}, {A, 0, B, nullptr}, {b1, 0, C, B},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << t.GetNodeLevel(c.from) << " -> level " << c.level);
        EXPECT_EQ(t.GetNextLevel(c.from, c.level), c.next);
        EXPECT_EQ(t.GetPreviousLevel(c.from, c.level), c.previous);
    }
    EXPECT_EQ(t.GetPreviousLevel(b1, 1), a2);
    EXPECT_EQ(t.GetPreviousLevel(B, 2), x);
    EXPECT_EQ(childAsks, 0) << "C's children were not needed so far";
    // Answering this takes a look below C, which creates its children, so the count goes from 0 to
    // 1. B's own child b1 has no children, so nothing of level 2 is left.
    EXPECT_EQ(t.GetNextLevel(B, 2), nullptr) << "C's children have no children of their own";
    EXPECT_EQ(childAsks, 1);
    EXPECT_EQ(t.GetNextLevel(b1, 1), C->FirstChild) << "the next node of level 1 is C's first child";
    EXPECT_EQ(t.GetFirstLevel(2), x);
}

TEST(TreeNavigation, WalksByKindInitialiseTheNodeTheyAnswer)
{
    // A one-node tree whose node was marked without being touched: each walk that skips by kind
    // answers the node initialised, with its init event fired once.
    struct TCase
    {
        const char* Name;
        std::function<void(TTestTree&, PLazyNode)> Mark;
        std::function<PLazyNode(TTestTree&)> Walk;
    };
    const auto select = [](TTestTree& t, PLazyNode n) { t.SetSelected(n, true); };
    const auto check = [](TTestTree&, PLazyNode n) { n->CheckState = csCheckedNormal; };
    // The cut is put together in this order: a selection, the marks on the nodes and the pending
    // state of the tree.
    const auto cut = [](TTestTree& t, PLazyNode n) {
        t.SetSelected(n, true);
        t.MarkCutCopyNodes();
        t.DoStateChange({tsCutPending});
    };
    const auto nothing = [](TTestTree&, PLazyNode) {};
    const std::vector<TCase> cases = {
        {"first selected", select, [](TTestTree& t) { return t.GetFirstSelected(); }},
        {"previous selected", select, [](TTestTree& t) { return t.GetPreviousSelected(nullptr); }},
        {"first checked", check, [](TTestTree& t) { return t.GetFirstChecked(); }},
        {"previous checked", check, [](TTestTree& t) { return t.GetPreviousChecked(nullptr); }},
        {"first cut", cut, [](TTestTree& t) { return t.GetFirstCutCopy(); }},
        {"previous cut", cut, [](TTestTree& t) { return t.GetPreviousCutCopy(nullptr); }},
        {"first of level 0", nothing, [](TTestTree& t) { return t.GetFirstLevel(0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTreeHarness h;
        int inits = 0;
        h.tree.OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&) { ++inits; };
        h.tree.SetRootNodeCount(1);
        PLazyNode node = h.tree.GetFirstNoInit();
        c.Mark(h.tree, node);
        // Had marking already initialised the node, the walk could not show that it does so
        // itself.
        ASSERT_FALSE(node->States.Contains(vsInitialized));
        EXPECT_EQ(c.Walk(h.tree), node);
        EXPECT_TRUE(node->States.Contains(vsInitialized));
        EXPECT_EQ(inits, 1);
    }
}

TEST(TreeNavigation, LevelDifferenceBetweenNodes)
{
    TTreeHarness h;
    PLazyNode a = h.tree.AddChild(nullptr);
    PLazyNode a1 = h.tree.AddChild(a);
    PLazyNode a1a = h.tree.AddChild(a1);
    PLazyNode b = h.tree.AddChild(nullptr);
    // The result is the level of the second node minus that of the first: from a1a on level 2 to b
    // on level 0 gives -2. The nodes may belong to different branches.
    const struct
    {
        PLazyNode From, To;
        int Difference;
    } cases[] = {{a, a1a, 2}, {a1a, b, -2}, {a1, a1, 0}, {b, a1, 1}, {a1, a, -1}, {a, b, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(h.tree.GetLevelDifference(c.From, c.To), c.Difference)
            << h.tree.GetNodeLevel(c.From) << " to " << h.tree.GetNodeLevel(c.To);
}

TEST(TreeNavigation, AllChildrenHiddenMarksAreRenewedWithoutInitialisingNodes)
{
    TTreeHarness h;
    int inits = 0;
    h.tree.OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&) { ++inits; };
    PLazyNode hiddenParent = h.tree.AddChild(nullptr);
    PLazyNode mixedParent = h.tree.AddChild(nullptr);
    PLazyNode hidden[2] = {h.tree.AddChild(hiddenParent), h.tree.AddChild(hiddenParent)};
    PLazyNode shown = h.tree.AddChild(mixedParent);
    PLazyNode invisible = h.tree.AddChild(mixedParent);
    // The application changes the node states itself, then has the marks renewed in one pass.
    for (PLazyNode n : hidden)
        n->States += vsHidden;
    // Being hidden and not being visible are separate flags, and either one takes a child out of
    // view.
    invisible->States -= vsVisible;
    // A wrong mark set on purpose: the pass has to clear marks as well as set them.
    mixedParent->States += vsAllChildrenHidden;
    // Adding the nodes may have fired init events, which must not count here.
    inits = 0;
    h.tree.UpdateAllChildrenHiddenFlags();
    EXPECT_EQ(inits, 0);
    EXPECT_TRUE(hiddenParent->States.Contains(vsAllChildrenHidden));
    EXPECT_FALSE(mixedParent->States.Contains(vsAllChildrenHidden)) << "one child is still shown";
    shown->States -= vsVisible;
    h.tree.UpdateAllChildrenHiddenFlags();
    EXPECT_TRUE(mixedParent->States.Contains(vsAllChildrenHidden));
    h.tree.TreeOptions().SetPaintOptions(h.tree.TreeOptions().PaintOptions() + toShowHiddenNodes);
    // The option's change renews the marks without a call to the update. It brings back children
    // with vsHidden but not those without vsVisible, so one parent loses its mark and the other
    // keeps it.
    EXPECT_FALSE(hiddenParent->States.Contains(vsAllChildrenHidden)) << "hidden children are shown now";
    EXPECT_TRUE(mixedParent->States.Contains(vsAllChildrenHidden)) << "invisible children stay invisible";
}
