// The nodes a drag of a tree carries: the selection as the drag started, less the nodes freed while it runs.
#pragma once

#include "treegrid/lazy_node.h"

class TLazyTreeDragSelection
{
public:
    void Assign(TNodeArray nodes);
    // A node is freed: it is dragged no more (its address may come back as another node).
    void Forget(PLazyNode node);
    bool Holds(PLazyNode node) const;
    void Clear() { FNodes.clear(); }
    bool Empty() const { return FNodes.empty(); }

private:
    // By ascending address, so that a node is found at once.
    TNodeArray FNodes;
};
