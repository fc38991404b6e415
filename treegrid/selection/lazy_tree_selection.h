// The selection collaborator of a tree: the selected nodes by ascending address, with entries marked
// for removal while an update bracket is open, and the state that range and constrained selection keep.
#pragma once

#include "treegrid/lazy_node.h"

#include <cstdint>
#include <vector>


class TLazyTreeSelection
{
public:
    // Selected nodes (entries not marked for removal).
    int Count() const { return FCount; }
    // Binary search over [low, high] (-1: the whole array); false also for an entry marked removed.
    // Index receives the entry's place, or where the node would be inserted.
    bool Find(PLazyNode node, int& index, int low = -1, int high = -1) const;
    // The selected nodes in address order.
    TNodeArray Nodes() const;
    // Adds nodes not yet in the array (each address appears once: an entry marked removed whose node
    // was freed gives its place to a new node that took over the address).
    void Insert(const TNodeArray& nodes);
    // Takes the node's entry out at once; false when it had none.
    bool Remove(PLazyNode node);
    // Marks the node's entry removed, for a later Pack; answers its index or -1.
    int MarkRemoved(PLazyNode node);
    // Drops the entries marked removed.
    void Pack();
    // Unselects every node in the array and empties it.
    void Clear();

    bool FLocked = false;
    PLazyNode FRangeAnchor = nullptr;
    int FLastSelectionLevel = -1;
    // Nodes collected for one batch selection.
    TNodeArray FTempNodeCache;

private:
    // Node addresses; an entry with bit 0 set is marked for removal.
    std::vector<std::uintptr_t> FEntries;
    int FCount = 0;
};
