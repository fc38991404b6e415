// Sibling indexes stay exact however inserts, moves, deletes and sorts are mixed with reading them,
// inside and outside update brackets.
#include "tests/treegrid/tree_fixture.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

namespace {
// The place of a node in its sibling chain, counted along the links.
std::uint32_t Position(PLazyNode node)
{
    std::uint32_t position = 0;
    for (PLazyNode run = node->PrevSibling; run; run = run->PrevSibling)
        ++position;
    return position;
}

// Reads the index of every node, last sibling first, so that no read is helped by an earlier one
// of the same chain.
void ExpectEveryIndexAtItsPosition(TBaseLazyTree& t)
{
    std::vector<PLazyNode> nodes = AllNodes(t);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        ASSERT_EQ((*it)->Index, Position(*it));
}
} // namespace

TEST(TreeIndex, RandomChangesBetweenReadsKeepEveryIndexAtItsPosition)
{
    for (unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        TTreeHarness h;
        TBaseLazyTree& t = h.tree;
        t.TreeOptions().SetSelectionOptions({toMultiSelect});
        t.SetNodeDataSize(sizeof(int));
        int created = 0;
        t.OnInitNode = [&](TBaseLazyTree* tree, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
            *tree->GetNodeData<int>(node) = (created++ * 7919) % 101;
        };
        t.OnCompareNodes = [](TBaseLazyTree* tree, PLazyNode a, PLazyNode b, TColumnIndex, int& r) {
            r = *tree->GetNodeData<int>(a) - *tree->GetNodeData<int>(b);
        };
        // Long sibling chains, so that a stale number far from the change is noticed.
        t.SetRootNodeCount(300);
        int bracket = 0;
        for (int step = 0; step < 1500; ++step) {
            const std::vector<PLazyNode> nodes = AllNodes(t);
            auto anyNode = [&] { return nodes[static_cast<std::size_t>(pick(static_cast<int>(nodes.size())))]; };
            PLazyNode any = anyNode();
            PLazyNode other = anyNode();
            const auto mode = static_cast<TLTNodeAttachMode>(1 + pick(4));
            switch (pick(12)) {
            case 0:
            case 1:
                // Inserts cluster at the front of a chain, where every later sibling moves up.
                t.InsertNode(pick(2) ? any : any->Parent->FirstChild, mode);
                break;
            case 2: t.AddChild(pick(3) ? any : nullptr); break;
            case 3:
                if (nodes.size() > 50)
                    t.DeleteNode(any);
                break;
            case 4:
                if (any != other && !t.HasAsParent(other, any))
                    t.MoveTo(any, other, mode, pick(4) == 0);
                break;
            case 5:
                // Several selected siblings go at once; only the first of each chain renumbers.
                if (nodes.size() > 50) {
                    for (int i = 0; i < 6; ++i)
                        t.SetSelected(anyNode(), true);
                    t.DeleteSelectedNodes();
                }
                break;
            case 6:
                if (pick(2))
                    t.Sort(pick(2) ? nullptr : any, NoColumn, pick(2) ? sdAscending : sdDescending, true);
                else
                    t.SortTree(NoColumn, pick(2) ? sdAscending : sdDescending, true);
                break;
            case 7: t.SetChildCount(any, static_cast<std::uint32_t>(pick(5))); break;
            case 8:
                if (bracket > 0 && pick(2)) {
                    t.EndUpdate();
                    --bracket;
                } else if (bracket < 2) {
                    t.BeginUpdate();
                    ++bracket;
                }
                break;
            default: {
                // A read of one index between changes: whatever came before it, the number is exact.
                PLazyNode read = anyNode();
                ASSERT_EQ(read->Index, Position(read)) << "step " << step;
                break;
            }
            }
            if (pick(40) == 0) {
                ExpectEveryIndexAtItsPosition(t);
                if (::testing::Test::HasFailure())
                    FAIL() << "after step " << step;
            }
        }
        while (bracket-- > 0)
            t.EndUpdate();
        ExpectEveryIndexAtItsPosition(t);
        ExpectConsistent(t);
    }
}

TEST(TreeIndex, InsertsBeforeTheFirstSiblingNumberTheWholeChain)
{
    // Each way of putting nodes before the siblings of a long chain, without a read in between.
    const std::function<void(TBaseLazyTree&)> changes[] = {
        [](TBaseLazyTree& t) {
            for (int i = 0; i < 5; ++i)
                t.InsertNode(t.GetFirstNoInit(), amInsertBefore);
        },
        [](TBaseLazyTree& t) {
            for (int i = 0; i < 5; ++i)
                t.InsertNode(nullptr, amAddChildFirst);
        },
        [](TBaseLazyTree& t) {
            for (int i = 0; i < 5; ++i)
                t.InsertNode(t.GetFirstNoInit(), amInsertAfter);
        },
        [](TBaseLazyTree& t) {
            for (int i = 0; i < 5; ++i)
                t.MoveTo(t.RootNode()->LastChild, t.GetFirstNoInit(), amInsertBefore, false);
        },
        [](TBaseLazyTree& t) {
            for (int i = 0; i < 5; ++i)
                t.DeleteNode(t.GetFirstNoInit());
        },
    };
    for (bool bracketed : {false, true}) {
        for (std::size_t c = 0; c < std::size(changes); ++c) {
            SCOPED_TRACE(testing::Message() << "change " << c << (bracketed ? " in a bracket" : ""));
            TTreeHarness h;
            h.tree.SetRootNodeCount(1000);
            PLazyNode last = h.tree.RootNode()->LastChild;
            if (bracketed)
                h.tree.BeginUpdate();
            changes[c](h.tree);
            // The far end is read first: it sees the whole chain renumbered, not just its own place.
            EXPECT_EQ(h.tree.RootNode()->LastChild->Index, h.tree.RootNode()->ChildCount - 1);
            EXPECT_EQ(last->Index, Position(last));
            if (bracketed)
                h.tree.EndUpdate();
            ExpectEveryIndexAtItsPosition(h.tree);
        }
    }
}
