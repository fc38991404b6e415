#include "treegrid/drag/drag_selection.h"

#include <algorithm>
#include <functional>
#include <utility>

void TLazyTreeDragSelection::Assign(TNodeArray nodes)
{
    FNodes = std::move(nodes);
    FByAddress = FNodes;
    std::sort(FByAddress.begin(), FByAddress.end(), std::less<PLazyNode>());
}

bool TLazyTreeDragSelection::Holds(PLazyNode node) const
{
    return std::binary_search(FByAddress.begin(), FByAddress.end(), node, std::less<PLazyNode>());
}

void TLazyTreeDragSelection::Forget(PLazyNode node)
{
    const auto at = std::lower_bound(FByAddress.begin(), FByAddress.end(), node, std::less<PLazyNode>());
    if (at != FByAddress.end() && *at == node)
        FByAddress.erase(at);
}

TNodeArray TLazyTreeDragSelection::Take()
{
    TNodeArray nodes;
    nodes.reserve(FByAddress.size());
    for (PLazyNode node : FNodes)
        if (Holds(node))
            nodes.push_back(node);
    Clear();
    return nodes;
}

void TLazyTreeDragSelection::Clear()
{
    FNodes.clear();
    FByAddress.clear();
}
