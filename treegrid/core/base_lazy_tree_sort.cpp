// Sorting the children of a node, or of every node, by the application's comparison.
#include "treegrid/base_lazy_tree.h"
#include "platform/event_guard.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// ---------------------------------------------------------------- sorting

namespace {
// How far ahead of a merge the nodes it will compare are fetched into the cache: once the runs have been
// merged a few times, neighbours in a run lie anywhere in memory.
constexpr std::size_t kSortPrefetchDistance = 8;

// Top-down merge sort of node pointers that asks for the same comparisons, in the same order, as a
// merge sort of the sibling chain from its head: the first n div 2 nodes are sorted, then the rest, and
// the merge compares the first node left with the first node right, taking the right one only when it
// belongs strictly before the left one, so that equal nodes keep their order in both directions.
// Compare answers the compare step for two nodes.
template <typename Compare>
class TNodeMergeSort
{
public:
    TNodeMergeSort(Compare compare, TSortDirection direction, std::size_t dataOffset)
        : FCompare(compare), FDirection(direction), FDataOffset(dataOffset) {}

    template <typename Nodes>
    void Sort(Nodes& nodes)
    {
        FBuffer.resize(nodes.size() / 2);
        Sort(nodes.data(), nodes.size());
    }

private:
    void Sort(PLazyNode* nodes, std::size_t count)
    {
        if (count < 2)
            return;
        const std::size_t half = count / 2;
        Sort(nodes, half);
        Sort(nodes + half, count - half);
        Merge(nodes, half, count);
    }

    // The user data is what a comparison reads; the node record itself is rarely wanted.
    void Prefetch(PLazyNode node) const { __builtin_prefetch(reinterpret_cast<const char*>(node) + FDataOffset); }

    // Merges the sorted runs [0, half) and [half, count) of Nodes in place, through the buffer.
    void Merge(PLazyNode* nodes, std::size_t half, std::size_t count)
    {
        PLazyNode* left = FBuffer.data();
        std::copy(nodes, nodes + half, left);
        std::size_t l = 0;
        std::size_t r = half;
        std::size_t out = 0;
        while (l < half && r < count) {
            if (l + kSortPrefetchDistance < half)
                Prefetch(left[l + kSortPrefetchDistance]);
            if (r + kSortPrefetchDistance < count)
                Prefetch(nodes[r + kSortPrefetchDistance]);
            const int compared = FCompare(left[l], nodes[r]);
            const bool takeRight = FDirection == sdAscending ? compared > 0 : compared < 0;
            nodes[out++] = takeRight ? nodes[r++] : left[l++];
        }
        // The rest of the right run is already in place.
        std::copy(left + l, left + half, nodes + out);
    }

    Compare FCompare;
    TSortDirection FDirection;
    std::size_t FDataOffset;
    std::vector<PLazyNode> FBuffer;
};
} // namespace

void TBaseLazyTree::TImpl::SortChildren(PLazyNode node, TColumnIndex column, TSortDirection direction)
{
    // The siblings are sorted as an array, then linked anew and numbered in one walk. A long chain whose
    // links jump about memory is read from the node blocks; any other along its links.
    TNodeOrder scanned;
    if (!node->ChildIndexesStale && !ChainFollowsBlocks(node->FirstChild, FNodePool.BlockSize(), true))
        scanned = ChildrenByIndex(FNodePool.Ranges(), node);
    std::vector<PLazyNode> walked;
    if (scanned.empty()) {
        walked.reserve(node->ChildCount);
        for (PLazyNode run = node->FirstChild; run; run = run->NextSibling)
            walked.push_back(run);
    }
    auto sortAndLink = [&](auto& children) {
        auto compare = [&](PLazyNode a, PLazyNode b) { return FTree.DoCompareNodes(a, b, column); };
        TNodeMergeSort<decltype(compare)>(compare, direction, UserDataOffset()).Sort(children);
        PLazyNode previous = nullptr;
        std::uint32_t index = 0;
        bool visit = false;
        const std::size_t count = children.size();
        for (std::size_t i = 0; i < count; ++i) {
            // The new order visits the records anywhere in memory: they are fetched ahead, to be written.
            if (i + kSortPrefetchDistance < count)
                __builtin_prefetch(children[i + kSortPrefetchDistance], 1);
            PLazyNode child = children[i];
            const TLazyNodeStates states = child->States;
            visit = visit || !states.Contains(vsInitialized) || states.Contains(vsHasChildren);
            child->PrevSibling = previous;
            child->NextSibling = nullptr;
            child->Index = index++;
            if (previous)
                previous->NextSibling = child;
            previous = child;
        }
        node->FirstChild = children.front();
        node->LastChild = previous;
        node->ChildIndexesStale = false;
        // Read while the relinking touches each child anyway: a second walk in the new order would fetch
        // every child again, from anywhere in memory.
        if (!visit)
            FSortedChildrenNeedVisit = false;
    };
    if (scanned.empty())
        sortAndLink(walked);
    else
        sortAndLink(scanned);
}

void TBaseLazyTree::Sort(PLazyNode node, TColumnIndex column, TSortDirection direction, bool doInit)
{
    InterruptValidation();
    // Every way out hands the tree back to the cache builder.
    auto finish = [this] {
        if (FImpl->FUpdateCount == 0) {
            ValidateCache();
            Invalidate();
        }
    };
    if (FImpl->FStates.Contains(tsEditPending)) {
        StopTimer(EditTimer);
        DoStateChange({}, {tsEditPending});
    }
    if (!node)
        node = FImpl->FRoot;
    if ((FImpl->FStates.Contains(tsEditing) && !EndEditNode()) || (node != FImpl->FRoot && !node->States.Contains(vsHasChildren))) {
        finish();
        return;
    }
    if (doInit) {
        if (node->ChildCount == 0)
            InitChildren(node);
        ValidateChildren(node, false);
    }
    if (node->ChildCount > 1) {
        FImpl->SortChildren(node, column, direction);
        InvalidateCache();
    }
    finish();
}

void TBaseLazyTree::SortTree(TColumnIndex column, TSortDirection direction, bool doInit)
{
    ++FImpl->FUpdateCount;
    {
        auto restore = OnScopeFail([&] { --FImpl->FUpdateCount; });
        if (column >= NoColumn) {
            std::function<void(PLazyNode)> sortLevel = [&](PLazyNode node) {
                FImpl->FSortedChildrenNeedVisit = true;
                Sort(node, column, direction, doInit);
                // Initialised children without children of their own have nothing to initialise or sort.
                if (!FImpl->FSortedChildrenNeedVisit)
                    return;
                for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
                    if (doInit && !child->States.Contains(vsInitialized))
                        InitNode(child);
                    // A node without children has nothing to sort.
                    if (child->States.Contains(vsInitialized) && child->States.Contains(vsHasChildren))
                        sortLevel(child);
                }
            };
            sortLevel(FImpl->FRoot);
        }
    }
    InvalidateCache();
    --FImpl->FUpdateCount;
    if (FImpl->FUpdateCount == 0) {
        ValidateCache();
        Invalidate();
    }
}
