// Stable sorting of sibling chains by the compare event.
#include "tests/treegrid/tree_fixture.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
// A tree whose top-level nodes carry integer keys, for checking a sort. It remembers the nodes in
// their first order, so that order() can show both the key and where each node came from.
struct TKeyed : TTreeHarness
{
    // The key of each node lives in its user data.
    explicit TKeyed(std::vector<int> keys)
    {
        // The data size must be set before nodes are created, since the init handler writes an int
        // into each top-level node's data.
        tree.SetNodeDataSize(sizeof(int));
        // keys is captured by value because the handler runs long after the constructor's
        // parameter is gone. The key is chosen by the node's current index, so a node initialised
        // after being moved would get the wrong one.
        tree.OnInitNode = [this, keys](TBaseLazyTree*, PLazyNode parent, PLazyNode node, TLazyNodeInitStates&) {
            if (!parent)
                *tree.GetNodeData<int>(node) = keys[node->Index];
            ++inits;
        };
        tree.OnCompareNodes = [this](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            ++compares;
            // The key exists only once the node is initialised, so the sort must initialise both
            // nodes before it asks for a comparison.
            EXPECT_TRUE(a->States.Contains(vsInitialized));
            EXPECT_TRUE(b->States.Contains(vsInitialized));
            // A negative result puts a before b. The difference cannot overflow with the small
            // keys used here.
            result = *tree.GetNodeData<int>(a) - *tree.GetNodeData<int>(b);
        };
        tree.SetRootNodeCount(static_cast<std::uint32_t>(keys.size()));
        // The walk uses the calls that do not initialise, leaving that work to the sort under
        // test.
        for (PLazyNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n))
            original.push_back(n);
    }
    // (key, original position) of each top-level node in chain order; checks indexes and back links.
    std::vector<std::pair<int, int>> order()
    {
        std::vector<std::pair<int, int>> result;
        std::uint32_t index = 0;
        PLazyNode previous = nullptr;
        for (PLazyNode n = tree.GetFirstNoInit(); n; n = n->NextSibling) {
            EXPECT_EQ(n->Index, index++);
            EXPECT_EQ(n->PrevSibling, previous);
            previous = n;
            const auto pos = std::find(original.begin(), original.end(), n) - original.begin();
            result.emplace_back(*tree.GetNodeData<int>(n), static_cast<int>(pos));
        }
        // After the walk, previous is the last node reached. The parent's tail pointer must be
        // relinked to it as well, or later appends would go to the wrong place.
        EXPECT_EQ(tree.RootNode()->LastChild, previous);
        return result;
    }
    // The pointers stay valid over a sort, because sorting relinks the nodes and does not create
    // new ones.
    std::vector<PLazyNode> original;
    int inits = 0;
    int compares = 0;
};
} // namespace

TEST(TreeSort, EqualKeysKeepTheirOrderInBothDirections)
{
    TKeyed k({2, 1, 2, 1, 3, 2});
    k.tree.SortTree(NoColumn, sdAscending, true);
    EXPECT_EQ(k.order(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 3}, {2, 0}, {2, 2}, {2, 5}, {3, 4}}));
    // Sorting the ascending result the other way round keeps 2 at positions 0, 2, 5. Simply
    // reversing the chain would give 5, 2, 0.
    k.tree.SortTree(NoColumn, sdDescending, true);
    EXPECT_EQ(k.order(), (std::vector<std::pair<int, int>>{{3, 4}, {2, 0}, {2, 2}, {2, 5}, {1, 1}, {1, 3}}));

    TKeyed same({5, 5, 5, 5});
    same.tree.Sort(nullptr, 0, sdDescending, true);
    EXPECT_EQ(same.order(), (std::vector<std::pair<int, int>>{{5, 0}, {5, 1}, {5, 2}, {5, 3}}))
        << "all equal: not reversed";
}

TEST(TreeSort, InitialisesInIndexOrderAndKeepsSelectionAndFocus)
{
    TKeyed k({3, 1, 2});
    std::vector<std::uint32_t> initOrder;
    auto init = k.tree.OnInitNode;
    // Wraps the fixture's handler to note the index each node has when it is initialised, then
    // passes the call on so the keys are still set.
    k.tree.OnInitNode = [&](TBaseLazyTree* t, PLazyNode p, PLazyNode n, TLazyNodeInitStates& s) {
        initOrder.push_back(n->Index);
        init(t, p, n, s);
    };
    PLazyNode third = k.original[2];
    k.tree.SetFocusedNode(third);
    k.tree.SetSelected(third, true);
    k.tree.SortTree(NoColumn, sdAscending, true);
    EXPECT_EQ(initOrder, (std::vector<std::uint32_t>{2, 0, 1})) << "the focused node was initialised first";
    EXPECT_EQ(k.tree.FocusedNode(), third);
    EXPECT_TRUE(third->States.Contains(vsSelected));
    // The keys 3, 1, 2 become 1, 2, 3, so the node with key 2 moves from index 2 to index 1 and
    // takes its data, focus and selection along.
    EXPECT_EQ(third->Index, 1u);
    EXPECT_EQ(*k.tree.GetNodeData<int>(third), 2);
}

TEST(TreeSort, SingleChildAndInvalidColumnAskNothing)
{
    TKeyed k({4});
    k.tree.Sort(nullptr, 0, sdAscending, true);
    EXPECT_EQ(k.compares, 0);
    TKeyed two({2, 1});
    two.tree.SortTree(InvalidColumn, sdAscending, true);
    EXPECT_EQ(two.compares, 0);
    EXPECT_EQ(two.order().front().second, 0) << "column -2 sorts nothing";
}

TEST(TreeSort, SortWithInitCreatesChildrenOfACollapsedNode)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.OnInitNode = [](TBaseLazyTree*, PLazyNode parent, PLazyNode, TLazyNodeInitStates& s) {
        if (!parent)
            s += ivsHasChildren;
    };
    t.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 4; };
    int compares = 0;
    t.OnCompareNodes = [&](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
        ++compares;
        // Compares the indexes backwards, so the children have to change places. The casts keep
        // the unsigned difference from wrapping.
        result = static_cast<int>(b->Index) - static_cast<int>(a->Index);
    };
    t.SetRootNodeCount(1);
    PLazyNode node = t.GetFirst();
    // Fetching the node initialises it but does not create its children yet, so the sort has to do
    // that.
    ASSERT_EQ(node->ChildCount, 0u);
    t.Sort(node, 0, sdAscending, true);
    EXPECT_EQ(node->ChildCount, 4u);
    EXPECT_GT(compares, 0);
    EXPECT_FALSE(node->States.Contains(vsExpanded));
    ExpectConsistent(t);
}

TEST(TreeSort, ComparesLeftRunHeadWithRightRunHeadTopDown)
{
    // Five keys: the first two are sorted, then the last three (one, then two), then the runs merge.
    // Each pair is (key of node 1, key of node 2) in the order the compare event saw them.
    const struct
    {
        TSortDirection Direction;
        std::vector<std::pair<int, int>> Calls;
    } cases[] = {
        {sdAscending, {{5, 4}, {2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {4, 3}}},
        {sdDescending, {{5, 4}, {2, 1}, {3, 2}, {5, 3}, {4, 3}}},
    };
    // Ascending, the runs become 4 5 and 1 2 3, and 4 is compared with 1, 2 and 3 before the right
    // run is used up. Descending, they are 5 4 and 3 2 1, and comparing 5 and 4 with 3 uses up the
    // left run, so two comparisons suffice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Direction);
        TKeyed k({5, 4, 3, 2, 1});
        std::vector<std::pair<int, int>> calls;
        // Takes the place of the fixture's compare handler, so the pairs are recorded with a and b
        // in the order the sort passes them.
        k.tree.OnCompareNodes = [&](TBaseLazyTree* t, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            calls.emplace_back(*t->GetNodeData<int>(a), *t->GetNodeData<int>(b));
            result = *t->GetNodeData<int>(a) - *t->GetNodeData<int>(b);
        };
        k.tree.Sort(nullptr, NoColumn, c.Direction, true);
        EXPECT_EQ(calls, c.Calls);
    }
}
