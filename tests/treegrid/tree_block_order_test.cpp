// Long sibling chains in any memory order: clearing frees them in chain order, the position cache and sorts
// see them in chain order, and destroying a tree frees every node once.
#include "tests/treegrid/tree_fixture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
// Rows enough for a chain to be read from the node blocks.
constexpr std::uint32_t kRows = 9000;

// How a long list of top-level rows came to lie in memory. Every row holds a key for sorting.
struct TLayout
{
    const char* Name;
    std::function<void(TBaseLazyTree&)> Make;
};

void Keyed(TBaseLazyTree& t)
{
    t.SetNodeDataSize(sizeof(int));
    t.OnInitNode = [](TBaseLazyTree* tree, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        *tree->GetNodeData<int>(node) = static_cast<int>((node->Index * 7919u) % 1009u);
    };
    t.OnCompareNodes = [](TBaseLazyTree* tree, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
        result = *tree->GetNodeData<int>(a) - *tree->GetNodeData<int>(b);
    };
}

// Deletes every Step-th top-level row, leaving free blocks spread among the rows.
void DeleteEvery(TBaseLazyTree& t, std::uint32_t step)
{
    std::vector<PLazyNode> doomed;
    for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextSibling(n))
        if (n->Index % step == 0)
            doomed.push_back(n);
    for (PLazyNode n : doomed)
        t.DeleteNode(n);
}

const std::vector<TLayout>& Layouts()
{
    static const std::vector<TLayout> layouts = {
        {"made in order", [](TBaseLazyTree& t) { t.SetRootNodeCount(kRows); }},
        {"sorted",
         [](TBaseLazyTree& t) {
             t.SetRootNodeCount(kRows);
             t.SortTree(0, sdAscending, true);
         }},
        {"sorted descending, then a spread of rows deleted and new ones added in their blocks",
         [](TBaseLazyTree& t) {
             t.SetRootNodeCount(kRows);
             t.SortTree(0, sdDescending, true);
             DeleteEvery(t, 7);
             for (int i = 0; i < 500; ++i)
                 t.InsertNode(t.GetFirstNoInit(), i % 2 ? amInsertAfter : amInsertBefore);
             // A read numbers the chain again, so that it can be read from the blocks, free ones among them.
             EXPECT_EQ(t.RootNode()->LastChild->Index, t.RootNodeCount() - 1);
         }},
        {"sorted, then rows put before the first one without a read",
         [](TBaseLazyTree& t) {
             t.SetRootNodeCount(kRows);
             t.SortTree(0, sdAscending, true);
             for (int i = 0; i < 5; ++i)
                 t.InsertNode(t.GetFirstNoInit(), amInsertBefore);
         }},
        {"sorted, then rows moved within the list",
         [](TBaseLazyTree& t) {
             t.SetRootNodeCount(kRows);
             t.SortTree(0, sdAscending, true);
             std::mt19937 random(5);
             for (int i = 0; i < 300; ++i) {
                 PLazyNode first = t.GetFirstNoInit();
                 PLazyNode last = t.RootNode()->LastChild;
                 t.MoveTo(random() % 2 ? first : last, random() % 2 ? last : first->NextSibling,
                          random() % 2 ? amInsertAfter : amInsertBefore, false);
             }
             EXPECT_EQ(t.RootNode()->LastChild->Index, t.RootNodeCount() - 1);
         }},
    };
    return layouts;
}

// The list of a layout with every row initialised.
void MakeInitialised(TBaseLazyTree& t, const TLayout& layout)
{
    Keyed(t);
    layout.Make(t);
    t.ValidateChildren(nullptr, false);
}

// The chain as the links give it.
std::vector<PLazyNode> Chain(TBaseLazyTree& t)
{
    std::vector<PLazyNode> chain;
    for (PLazyNode n = t.RootNode()->FirstChild; n; n = n->NextSibling)
        chain.push_back(n);
    return chain;
}

// Every 2000th shown row with its top, and a lookup at the top and bottom of every row, as a walk finds them.
void ExpectCacheAsALinearWalk(TBaseLazyTree& t)
{
    ASSERT_TRUE(t.TreeStates().Contains(tsUseCache));
    std::uint32_t top = 0;
    std::uint32_t row = 0;
    for (PLazyNode n = t.GetFirstVisibleNoInit(); n; n = t.GetNextVisibleNoInit(n), ++row) {
        if (row % 2000 == 0) {
            ASSERT_LT(row / 2000, t.PositionCache().size());
            ASSERT_EQ(t.PositionCache()[row / 2000].Node, n) << "row " << row;
            ASSERT_EQ(t.PositionCache()[row / 2000].AbsoluteTop, top) << "row " << row;
        }
        int foundTop = -1;
        ASSERT_EQ(t.GetNodeAt(0, static_cast<int>(top), false, foundTop), n) << "row " << row;
        ASSERT_EQ(foundTop, static_cast<int>(top));
        ASSERT_EQ(t.GetNodeAt(0, static_cast<int>(top + n->NodeHeight - 1), false, foundTop), n) << "row " << row;
        top += n->NodeHeight;
    }
    EXPECT_EQ(row, t.VisibleCount());
    EXPECT_EQ(t.PositionCache().size(), (row + 1999) / 2000);
    int foundTop = 0;
    EXPECT_EQ(t.GetNodeAt(0, static_cast<int>(top), false, foundTop), nullptr) << "below the last row";
}
} // namespace

TEST(TreeBlockOrder, ClearFreesEveryRowOnceFromTheLastToTheFirst)
{
    for (const TLayout& layout : Layouts()) {
        SCOPED_TRACE(layout.Name);
        TTreeHarness h;
        TBaseLazyTree& t = h.tree;
        // Only initialised rows get the event.
        MakeInitialised(t, layout);
        std::vector<PLazyNode> expected = Chain(t);
        std::reverse(expected.begin(), expected.end());
        std::vector<PLazyNode> freed;
        std::size_t cutBeforeItsEvent = 0;
        t.OnFreeNode = [&](TBaseLazyTree* tree, PLazyNode node) {
            // Each row has left the chain before its event; the rows before it are all still there.
            const std::size_t k = freed.size();
            if (k < expected.size() && tree->RootNode()->LastChild == (k + 1 < expected.size() ? expected[k + 1] : nullptr))
                ++cutBeforeItsEvent;
            freed.push_back(node);
        };
        t.Clear();
        ASSERT_EQ(freed.size(), expected.size());
        EXPECT_TRUE(freed == expected);
        EXPECT_EQ(cutBeforeItsEvent, expected.size());
        EXPECT_EQ(t.RootNodeCount(), 0u);
        ExpectConsistent(t);
    }
}

TEST(TreeBlockOrder, CacheOfAListInAnyOrderAnswersAsALinearWalk)
{
    struct TCase
    {
        bool ShowHidden;
        bool ChildrenAbove;
        bool Worker;
    };
    for (const TCase c : {TCase{false, false, false}, TCase{true, false, false}, TCase{false, true, false},
                          TCase{false, false, true}}) {
        for (const TLayout& layout : Layouts()) {
            SCOPED_TRACE(testing::Message() << layout.Name << (c.ShowHidden ? ", hidden rows shown" : "")
                                            << (c.ChildrenAbove ? ", children above" : "")
                                            << (c.Worker ? ", built by the worker" : ""));
            TTreeHarness h(!c.Worker);
            TBaseLazyTree& t = h.tree;
            Keyed(t);
            t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowHiddenNodes);
            if (c.ChildrenAbove)
                t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toChildrenAbove);
            t.BeginUpdate();
            layout.Make(t);
            // Rows of several heights, some hidden.
            std::uint32_t i = 0;
            for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextSibling(n), ++i) {
                if (i % 5 == 1)
                    t.SetNodeHeight(n, 18 + static_cast<int>(i % 11));
                if (i % 97 == 7)
                    n->States += TLazyNodeStates(vsHidden);
            }
            t.EndUpdate();
            if (!c.ShowHidden)
                t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() - toShowHiddenNodes);
            if (c.Worker) {
                ASSERT_TRUE(WaitFor([&] { return t.TreeStates().Contains(tsUseCache); }));
            }
            ExpectCacheAsALinearWalk(t);
        }
    }
}

TEST(TreeBlockOrder, SortingAListInAnyOrderKeepsEqualRowsInTheirOrder)
{
    for (const TLayout& layout : Layouts()) {
        for (TSortDirection direction : {sdAscending, sdDescending}) {
            SCOPED_TRACE(testing::Message() << layout.Name << (direction == sdAscending ? ", ascending" : ", descending"));
            TTreeHarness h;
            TBaseLazyTree& t = h.tree;
            MakeInitialised(t, layout);
            std::vector<PLazyNode> expected = Chain(t);
            auto key = [&](PLazyNode n) { return *t.GetNodeData<int>(n); };
            std::stable_sort(expected.begin(), expected.end(), [&](PLazyNode a, PLazyNode b) {
                return direction == sdAscending ? key(a) < key(b) : key(a) > key(b);
            });
            t.Sort(nullptr, 0, direction, false);
            EXPECT_TRUE(Chain(t) == expected);
            ExpectConsistent(t);
        }
    }
}

TEST(TreeBlockOrder, DestroyingATreeFreesEveryNodeOnce)
{
    // Nodes spread over many chunks of memory with free blocks among them, nested, some never initialised.
    std::multiset<PLazyNode> freed;
    std::set<PLazyNode> initialised;
    {
        TTreeHarness h;
        TBaseLazyTree& t = h.tree;
        Keyed(t);
        t.OnFreeNode = [&](TBaseLazyTree*, PLazyNode node) { freed.insert(node); };
        t.SetRootNodeCount(kRows);
        t.SortTree(0, sdAscending, true);
        DeleteEvery(t, 3);
        t.SetChildCount(t.GetFirstNoInit(), 2000);
        t.ValidateChildren(t.GetFirstNoInit(), false);
        t.AddChild(nullptr);
        for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextNoInit(n))
            if (n->States.Contains(vsInitialized))
                initialised.insert(n);
        freed.clear();
    }
    EXPECT_EQ(freed.size(), initialised.size());
    EXPECT_TRUE(std::equal(freed.begin(), freed.end(), initialised.begin(), initialised.end()));
}
