// Long sibling chains read in chain order from the node blocks instead of along their links.
#pragma once

#include "treegrid/core/lazy_tree_node_pool.h"
#include "treegrid/lazy_node.h"

#include <cstddef>
#include <vector>

// Nodes in chain order, in memory that is given straight back to the system.
using TNodeOrder = std::vector<PLazyNode, TMappedAllocator<PLazyNode>>;

// The children of Parent in chain order, found in one pass over the node blocks front to back and put in
// place by their indexes: after a sort, neighbours in a chain lie anywhere in memory, and following the
// links waits for memory at every node. Empty when the pass would cost more than the links (few
// children, or few of the blocks are theirs) or when the blocks disagree with the chain. The caller makes
// sure the children's indexes are current; free blocks have no parent. Reads the nodes only.
TNodeOrder ChildrenByIndex(const TNodeBlockRanges& blocks, PLazyNode parent);
// Whether a chain, followed from Start forwards (or backwards), lies in its blocks front to back (or
// back to front), as children still in the order they were made do: the links then read memory in
// order, which the processor fetches ahead by itself. Judged by the first few links.
bool ChainFollowsBlocks(PLazyNode start, std::size_t blockSize, bool forwards);

// Fetches into the cache, ahead of a walk from the last child of a node to its first, the children still to
// come: their records and user data, and further ahead what that data points to, since freeing a node
// usually releases memory its data points at. A chain that can only be followed along its links gets the
// next child fetched.
class TChildPrefetcher
{
public:
    // Order is the chain as ChildrenByIndex gives it, or empty.
    TChildPrefetcher(TNodeOrder order, std::size_t dataOffset, std::size_t dataSize);
    // Called with each child, still in the tree, before it goes.
    void Step(PLazyNode child);

private:
    void FetchNode(PLazyNode node) const;
    void FetchPointees(PLazyNode node) const;

    TNodeOrder FOrder;
    std::size_t FLeft;
    std::size_t FDataOffset;
    std::size_t FDataSize;
};
