// The position cache of a tree: every 2000th visible row with its top, and beside it an index of the
// rows that the lookups use. Both are built from node links and state bits only, so the shared
// worker can build them while the user-interface thread leaves the nodes alone.
#pragma once

#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/lazy_tree_node_pool.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TLazyTreeWorkerLink;

// What one build produced.
struct TLazyTreeCacheBuild
{
    TCache Entries;
    // Every shown row in order, and its top unless all rows have one height (the top then follows from
    // the place).
    std::vector<PLazyNode> Rows;
    std::vector<std::uint32_t> RowTops;
    // The one row height of every row, or 0 when the rows differ.
    std::uint32_t UniformHeight = 0;
    // Whether a usable cache exists.
    bool Built = false;
};

class TLazyTreePositionCache
{
public:
    // Orders two nodes as their rows are shown: negative when the first comes first.
    using TCompare = std::function<int(PLazyNode, PLazyNode)>;

    TLazyTreePositionCache();
    ~TLazyTreePositionCache();
    TLazyTreePositionCache(const TLazyTreePositionCache&) = delete;
    TLazyTreePositionCache& operator=(const TLazyTreePositionCache&) = delete;

    // The row after a shown node, and the first row of a shown node's block (itself, or with children
    // above its deepest first shown descendant).
    static PLazyNode NextVisibleRow(PLazyNode node, PLazyNode root, bool showHidden, bool childrenAbove);
    static PLazyNode FirstVisibleRow(PLazyNode node, bool showHidden, bool childrenAbove);
    // Walks the visible rows below Root; stops early (nothing built) when Stop is raised. Blocks, when it
    // has ranges, are the node blocks of a tree whose nodes are all top-level rows with current indexes:
    // the rows are then read from the blocks in one pass instead of along the links.
    static TLazyTreeCacheBuild Build(PLazyNode root, std::uint32_t visibleCount, bool childrenAbove, bool showHidden,
                                     const std::atomic<bool>* stop, const TNodeBlockRanges& blocks);

    const TCache& Entries() const { return FEntries; }
    void Assign(TLazyTreeCacheBuild build);
    void Clear();

    // The last entry at or above Position (which receives its top), or nil before the first entry.
    PLazyNode Find(std::uint32_t& position) const;
    // The last entry not after Node, with its top in CurPos, or nil.
    PLazyNode Find(PLazyNode node, std::uint32_t& curPos, const TCompare& compare) const;
    // The same over every row: the answer is the row wanted, so a lookup touches one node.
    PLazyNode FindRow(std::uint32_t& position) const;
    PLazyNode FindRow(PLazyNode node, std::uint32_t& curPos, const TCompare& compare) const;
    // With rows of one height: the row at Position itself, with its top, read from the index alone;
    // nil when the index cannot tell (rows of different heights, or below the last row).
    PLazyNode RowAt(std::uint32_t position, std::uint32_t& top) const;

    TLazyTreeWorkerLink& WorkerLink() { return *FWorkerLink; }

private:
    std::uint32_t RowTop(std::size_t row) const;

    TCache FEntries;
    std::vector<PLazyNode> FRows;
    std::vector<std::uint32_t> FRowTops;
    std::uint32_t FUniformHeight = 0;
    std::unique_ptr<TLazyTreeWorkerLink> FWorkerLink;
};
