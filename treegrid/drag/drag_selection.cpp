/*
 * Keeps the dragged nodes sorted by address, so that finding or forgetting one is a binary search
 * that compares pointers without reading the nodes.
 */
#include "treegrid/drag/drag_selection.h"

#include <algorithm>
#include <functional>
#include <utility>

void TLazyTreeDragSelection::Assign(TNodeArray nodes)
{
    FNodes = std::move(nodes);
    // std::less orders unrelated pointers consistently; the searches below must use the same
    // order.
    std::sort(FNodes.begin(), FNodes.end(), std::less<PLazyNode>());
}

bool TLazyTreeDragSelection::Holds(PLazyNode node) const
{
    return std::binary_search(FNodes.begin(), FNodes.end(), node, std::less<PLazyNode>());
}

void TLazyTreeDragSelection::Forget(PLazyNode node)
{
    const auto at = std::lower_bound(FNodes.begin(), FNodes.end(), node, std::less<PLazyNode>());
    if (at != FNodes.end() && *at == node)
        FNodes.erase(at);
}
