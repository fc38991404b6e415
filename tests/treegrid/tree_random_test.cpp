// Random sequences of structure operations keep every total, index and the visible count exact.
#include "tests/treegrid/tree_fixture.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {
// The rows a linear walk finds, compared with what positions and display rectangles answer.
void ExpectRowsAgree(TBaseLazyTree& t)
{
    // Positions are counted from the top of the whole tree, which is why OffsetY is taken off each
    // display rectangle before it is compared with top.
    int top = 0;
    for (PLazyNode n = t.GetFirstVisibleNoInit(); n; n = t.GetNextVisibleNoInit(n)) {
        int found = -1;
        ASSERT_EQ(t.GetNodeAt(0, top, false, found), n);
        ASSERT_EQ(t.GetDisplayRect(n, NoColumn, false).top() - t.OffsetY(), top);
        top += n->NodeHeight;
    }
    // After the loop top is the sum of the visible heights, the first position below the last row:
    // rows of 18 and 20 pixels start at 0 and 18, and 38 must hit no node.
    int found = 0;
    EXPECT_EQ(t.GetNodeAt(0, top, false, found), nullptr);
}
} // namespace

TEST(TreeRandom, OperationsKeepTheBookkeepingExact)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Gives 0 to n - 1. n must not be zero, so nodes are picked by index only when the list
        // has some.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        TTreeHarness h;
        TBaseLazyTree& t = h.tree;
        t.TreeOptions().SetSelectionOptions({toMultiSelect});
        t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowHiddenNodes);
        // Orders by height, which case 4 keeps changing, so sorts meet both ties and new orders.
        // The casts let the difference go negative.
        t.OnCompareNodes = [](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& r) {
            r = static_cast<int>(a->NodeHeight) - static_cast<int>(b->NodeHeight);
        };
        t.SetRootNodeCount(5);
        int bracket = 0;
        for (int step = 0; step < 1000; ++step) {
            // Gathered afresh at each step, because the step before may have deleted nodes and
            // left older pointers dangling.
            std::vector<PLazyNode> nodes = AllNodes(t);
            PLazyNode any = nodes.empty() ? nullptr : nodes[static_cast<std::size_t>(pick(static_cast<int>(nodes.size())))];
            // May be the same node as any, or null along with it when the tree is empty.
            PLazyNode other = nodes.empty() ? nullptr : nodes[static_cast<std::size_t>(pick(static_cast<int>(nodes.size())))];
            switch (pick(14)) {
            case 0: t.AddChild(pick(3) ? any : nullptr); break;
            case 1: t.InsertNode(any, static_cast<TLTNodeAttachMode>(1 + pick(4))); break;
            case 2: if (nodes.size() > 3) t.DeleteNode(any); break;
            case 3: if (any) t.ToggleNode(any); break;
            case 4: if (any) t.SetNodeHeight(any, 10 + pick(30)); break;
            case 5: if (any) t.SetChildCount(any, static_cast<std::uint32_t>(pick(4))); break;
            case 6:
                // A node moved onto itself or below one of its own descendants would close a loop
                // in the structure, so such pairs are passed over.
                if (any && other && !t.HasAsParent(other, any) && any != other)
                    t.MoveTo(any, other, static_cast<TLTNodeAttachMode>(1 + pick(4)), pick(2) == 0);
                break;
            // A copy can bring a whole subtree with it, so copying stops at 200 nodes to keep the
            // tree from growing without bound.
            case 7: if (any && nodes.size() < 200) t.CopyTo(any, other, static_cast<TLTNodeAttachMode>(1 + pick(4)), false); break;
            case 8: if (any) t.SetSelected(any, !t.Selected(any)); break;
            case 9:
                // Hidden bits are flipped only while hidden nodes are shown, so the totals stay valid.
                if (any && t.TreeOptions().PaintOptions().Contains(toShowHiddenNodes))
                    any->States.Set(vsHidden, !any->States.Contains(vsHidden));
                break;
            case 10: {
                TLTPaintOptions o = t.TreeOptions().PaintOptions();
                o.Set(toShowHiddenNodes, !o.Contains(toShowHiddenNodes));
                t.TreeOptions().SetPaintOptions(o);
                break;
            }
            case 11: t.SortTree(NoColumn, pick(2) ? sdAscending : sdDescending, false); break;
            case 12:
                // Keeps zero to two updates open. With two open and a pick of 0 nothing changes,
                // and the check after the step also runs inside open updates.
                if (bracket > 0 && pick(2)) {
                    t.EndUpdate();
                    --bracket;
                } else if (bracket < 2) {
                    t.BeginUpdate();
                    ++bracket;
                }
                break;
            case 13: if (pick(8) == 0) t.DeleteSelectedNodes(); else t.FullExpand(any); break;
            }
            ExpectConsistent(t);
            // Stops at the first bad step, since later steps would only repeat its damage; the
            // trace adds the seed needed to replay it.
            if (::testing::Test::HasFailure())
                FAIL() << "after step " << step;
        }
        // Updates still open are closed first, so that the final checks see a tree outside any
        // update.
        while (bracket-- > 0)
            t.EndUpdate();
        ExpectConsistent(t);
        ExpectRowsAgree(t);
        EXPECT_EQ(static_cast<int>(t.SelectionArray().size()), t.SelectedCount());
    }
}
