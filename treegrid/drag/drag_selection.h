// The nodes a drag of a tree carries: the selection as the drag started, less the nodes freed while it runs.
#pragma once

#include "treegrid/lazy_node.h"

class TLazyTreeDragSelection
{
public:
    // Holds the nodes (in tree order) until they are taken.
    void Assign(TNodeArray nodes);
    // A node is freed: it is dragged no more (its address may come back as another node).
    void Forget(PLazyNode node);
    // The nodes still there, in tree order; none are held afterwards.
    TNodeArray Take();
    void Clear();
    bool Empty() const { return FNodes.empty(); }

private:
    bool Holds(PLazyNode node) const;

    TNodeArray FNodes;
    // The same nodes by ascending address, so that a freed one is found at once.
    TNodeArray FByAddress;
};
