// Sorting the children of a node, or of every node, by the application's comparison.
#include "treegrid/base_lazy_tree.h"
#include "platform/event_guard.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

// ---------------------------------------------------------------- sorting

void TBaseLazyTree::TImpl::SortChildren(PLazyNode node, TColumnIndex column, TSortDirection direction)
{
    // The siblings are sorted as an array (stable: equal nodes keep their order), then linked anew.
    std::vector<PLazyNode> children;
    children.reserve(node->ChildCount);
    for (PLazyNode run = node->FirstChild; run; run = run->NextSibling)
        children.push_back(run);
    std::stable_sort(children.begin(), children.end(), [&](PLazyNode a, PLazyNode b) {
        const int compared = FTree.DoCompareNodes(a, b, column);
        return direction == sdAscending ? compared < 0 : compared > 0;
    });
    PLazyNode previous = nullptr;
    std::uint32_t index = 0;
    for (PLazyNode child : children) {
        child->PrevSibling = previous;
        child->NextSibling = nullptr;
        child->Index = index++;
        if (previous)
            previous->NextSibling = child;
        previous = child;
    }
    node->FirstChild = children.front();
    node->LastChild = previous;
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
                Sort(node, column, direction, doInit);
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
