// Sorting the children of a node, or of every node, by the application's comparison.
#include "treegrid/base_lazy_tree.h"
#include "platform/event_guard.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include <cstdint>
#include <functional>

// ---------------------------------------------------------------- sorting

PLazyNode TBaseLazyTree::TImpl::MergeSortChain(PLazyNode& head, std::uint32_t count, TColumnIndex column,
                                        TSortDirection direction)
{
    if (count < 2) {
        PLazyNode result = head;
        head = head->NextSibling;
        result->NextSibling = nullptr;
        return result;
    }
    PLazyNode left = MergeSortChain(head, count / 2, column, direction);
    PLazyNode right = MergeSortChain(head, (count + 1) / 2, column, direction);
    PLazyNode result = nullptr;
    PLazyNode* tail = &result;
    while (left && right) {
        const int compared = FTree.DoCompareNodes(left, right, column);
        const bool takeRight = direction == sdAscending ? compared > 0 : compared < 0;
        PLazyNode& from = takeRight ? right : left;
        *tail = from;
        tail = &from->NextSibling;
        from = from->NextSibling;
    }
    *tail = left ? left : right;
    return result;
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
        PLazyNode head = node->FirstChild;
        node->FirstChild = FImpl->MergeSortChain(head, node->ChildCount, column, direction);
        PLazyNode previous = nullptr;
        std::uint32_t index = 0;
        for (PLazyNode run = node->FirstChild; run; run = run->NextSibling) {
            run->PrevSibling = previous;
            run->Index = index++;
            previous = run;
        }
        node->LastChild = previous;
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
                    if (child->States.Contains(vsInitialized))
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
