/*
 * Builds and searches an index of the rows a tree shows, so that a row can be found from a
 * vertical position or from a node without walking the tree. Build is a static walk that returns a
 * self-contained result, and Assign moves that result into the object for the lookups to read. The
 * walk records the rows one by one and picks the coarse entries out on the way. Lookups are binary
 * searches, or a plain division when the rows share one height, and the row lookups fall back to
 * the coarse entries while there is no row index.
 */
#include "treegrid/cache/lazy_tree_position_cache.h"

#include "treegrid/cache/worker_thread.h"
#include "treegrid/core/lazy_tree_sibling_order.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {
// How far ahead of the rows read from the blocks their nodes are fetched into the cache.
constexpr std::size_t kPrefetchDistance = 16;

// Tests the node's own bits only. A collapsed or hidden ancestor goes unnoticed, so callers must
// come down through shown, expanded parents.
bool ShownRaw(PLazyNode node, bool showHidden)
{
    const TLazyNodeStates states = node->States.Get();
    return states.Contains(vsVisible) && (showHidden || !states.Contains(vsHidden));
}
} // namespace

TLazyTreePositionCache::TLazyTreePositionCache() : FWorkerLink(std::make_unique<TLazyTreeWorkerLink>()) {}

TLazyTreePositionCache::~TLazyTreePositionCache() = default;

// Steps from links alone, without a stack. With children above, a node's children have been passed
// by the time it is reached, so only its later siblings and then its parent remain. Otherwise an
// expanded node leads to its first shown child, and failing that the climb tries the later
// siblings of the node and of each ancestor below root. With an expanded A holding A1 and A2,
// followed by B, the orders are A1, A2, A, B and A, A1, A2, B.
PLazyNode TLazyTreePositionCache::NextVisibleRow(PLazyNode node, PLazyNode root, bool showHidden, bool childrenAbove)
{
    if (childrenAbove) {
        // The next shown sibling's deepest first shown descendants come first, else the parent.
        for (PLazyNode sibling = node->NextSibling; sibling; sibling = sibling->NextSibling)
            if (ShownRaw(sibling, showHidden))
                return FirstVisibleRow(sibling, showHidden, true);
        return node->Parent == root ? nullptr : node->Parent;
    }
    if (node->States.Contains(vsExpanded))
        for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
            if (ShownRaw(child, showHidden))
                return child;
    for (PLazyNode run = node; run && run != root; run = run->Parent)
        for (PLazyNode sibling = run->NextSibling; sibling; sibling = sibling->NextSibling)
            if (ShownRaw(sibling, showHidden))
                return sibling;
    return nullptr;
}

PLazyNode TLazyTreePositionCache::FirstVisibleRow(PLazyNode node, bool showHidden, bool childrenAbove)
{
    if (!childrenAbove)
        return node;
    for (;;) {
        if (!node->States.Contains(vsExpanded))
            return node;
        PLazyNode child = node->FirstChild;
        while (child && !ShownRaw(child, showHidden))
            child = child->NextSibling;
        // An expanded node whose children are all hidden is itself the first row of its block.
        if (!child)
            return node;
        node = child;
    }
}

TLazyTreeCacheBuild TLazyTreePositionCache::Build(PLazyNode root, std::uint32_t visibleCount, bool childrenAbove,
                                                  bool showHidden, const std::atomic<bool>* stop,
                                                  const TNodeBlockRanges& blocks)
{
    TLazyTreeCacheBuild result;
    // Small trees get an empty result with Built left false.
    if (visibleCount <= CacheThreshold)
        return result;
    TCache& cache = result.Entries;
    // One entry for each started block of rows: with a threshold of 2000, 5000 rows give ceil(2.5)
    // = 3 entries, for rows 0, 2000 and 4000.
    const auto entries = static_cast<std::size_t>(std::ceil(static_cast<double>(visibleCount) / CacheThreshold));
    cache.resize(entries);
    result.Rows.reserve(visibleCount);
    result.RowTops.reserve(visibleCount);
    // Top-level rows only: each row is the next shown child, and the children come from the blocks.
    const TNodeOrder rows = blocks.Ranges.empty() ? TNodeOrder() : ChildrenByIndex(blocks, root);
    std::size_t nextRow = 0;
    auto nextListedRow = [&]() -> PLazyNode {
        while (nextRow < rows.size()) {
            // The bound keeps the look-ahead inside the list for its last places.
            if (nextRow + kPrefetchDistance < rows.size())
                __builtin_prefetch(rows[nextRow + kPrefetchDistance]);
            PLazyNode row = rows[nextRow++];
            if (ShownRaw(row, showHidden))
                return row;
        }
        return nullptr;
    };
    PLazyNode node = nullptr;
    if (!rows.empty())
        node = nextListedRow();
    // Without a block list the walk starts at the first shown child, or deeper inside it when
    // children are above.
    for (PLazyNode child = rows.empty() ? root->FirstChild : nullptr; child && !node; child = child->NextSibling)
        if (ShownRaw(child, showHidden))
            node = FirstVisibleRow(child, showHidden, childrenAbove);
    std::uint32_t top = 0;
    std::size_t index = 0;
    std::uint32_t count = 0;
    PLazyNode last = nullptr;
    const std::uint32_t firstHeight = node ? node->NodeHeight : 0;
    bool uniform = true;
    // Every row is walked for the index; the coarse entries are filled on the way.
    while (node) {
        // Polled on every row, so a stop does not have to wait for the whole walk. The partial
        // result is dropped.
        if (stop && stop->load(std::memory_order_relaxed))
            return TLazyTreeCacheBuild();
        // The index check matters when the walk meets more rows than visibleCount announced: they
        // still enter Rows, but no entry is written past the end.
        if (count % CacheThreshold == 0 && index < cache.size())
            cache[index++] = TCacheEntry{node, top};
        result.Rows.push_back(node);
        result.RowTops.push_back(top);
        uniform = uniform && node->NodeHeight == firstHeight;
        top += node->NodeHeight;
        ++count;
        last = node;
        node = rows.empty() ? NextVisibleRow(node, root, showHidden, childrenAbove) : nextListedRow();
    }
    // With three planned entries but only 1000 rows, index is 1 here: the cache shrinks to two
    // entries and the second gets the closing mark, so no unfilled entry is left for the searches
    // to hit.
    if (index < cache.size() && last) {
        // The walk ran out of rows early: the last entry marks the bottom of the last row.
        cache.resize(index + 1);
        cache[index] = TCacheEntry{last, top};
    }
    result.UniformHeight = uniform ? firstHeight : 0;
    if (uniform)
        result.RowTops = std::vector<std::uint32_t>();
    // A single row leaves Built false although its entry was recorded.
    result.Built = count > 1;
    return result;
}

// The fields must change together: RowTop reads the tops only when the uniform height is 0, so a
// mixture of two builds would give wrong tops.
void TLazyTreePositionCache::Assign(TLazyTreeCacheBuild build)
{
    FEntries = std::move(build.Entries);
    FRows = std::move(build.Rows);
    FRowTops = std::move(build.RowTops);
    FUniformHeight = build.UniformHeight;
}

void TLazyTreePositionCache::Clear()
{
    FEntries.clear();
    // Assigning a fresh vector gives the storage back, which clear() need not do.
    FRows = std::vector<PLazyNode>();
    FRowTops = std::vector<std::uint32_t>();
    FUniformHeight = 0;
}

// The row must lie inside FRows. With a uniform height of 18, row 3 has its top at 54.
std::uint32_t TLazyTreePositionCache::RowTop(std::size_t row) const
{
    return FUniformHeight > 0 ? static_cast<std::uint32_t>(row) * FUniformHeight : FRowTops[row];
}

PLazyNode TLazyTreePositionCache::Find(std::uint32_t& position) const
{
    // The last entry whose top is not below the position.
    auto it = std::upper_bound(FEntries.begin(), FEntries.end(), position,
                               [](std::uint32_t p, const TCacheEntry& e) { return p < e.AbsoluteTop; });
    // An empty cache leaves here too, since begin and end are then the same.
    if (it == FEntries.begin()) {
        position = 0;
        return nullptr;
    }
    --it;
    position = it->AbsoluteTop;
    return it->Node;
}

PLazyNode TLazyTreePositionCache::FindRow(std::uint32_t& position) const
{
    if (FRows.empty())
        return Find(position);
    // The last row whose top is not below the position.
    std::size_t found;
    if (FUniformHeight > 0) {
        // With a height of 18, position 50 gives row 2, whose top is 36. A position below the last
        // row is clamped to that row.
        found = std::min<std::size_t>(FRows.size() - 1, position / FUniformHeight);
    } else {
        // With tops 0, 18 and 58, position 20 stops the search at 58, and one step back gives row
        // 1.
        auto it = std::upper_bound(FRowTops.begin(), FRowTops.end(), position);
        if (it == FRowTops.begin()) {
            position = 0;
            return nullptr;
        }
        found = static_cast<std::size_t>(it - FRowTops.begin()) - 1;
    }
    position = RowTop(found);
    return FRows[found];
}

PLazyNode TLazyTreePositionCache::RowAt(std::uint32_t position, std::uint32_t& top) const
{
    if (FUniformHeight == 0)
        return nullptr;
    const std::size_t row = position / FUniformHeight;
    // Unlike FindRow, this refuses a position below the last row instead of clamping it, and
    // leaves top untouched.
    if (row >= FRows.size())
        return nullptr;
    top = RowTop(row);
    return FRows[row];
}

namespace {
// The last of Count places in tree order whose node does not come after Node, with its top in CurPos;
// nil and 0 before the first.
template <typename NodeAt, typename TopAt>
PLazyNode FindByOrder(std::size_t count, NodeAt nodeAt, TopAt topAt, PLazyNode node, std::uint32_t& curPos,
                      const TLazyTreePositionCache::TCompare& compare)
{
    // Signed bounds let high become -1 when there are no places or when all of them come after the
    // node. With five places and a node belonging between places 2 and 3, middle is 2 (found),
    // then 3 (too far), and the loop ends with found at 2.
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(count) - 1;
    std::ptrdiff_t found = -1;
    while (low <= high) {
        const std::ptrdiff_t middle = (low + high) / 2;
        if (compare(nodeAt(static_cast<std::size_t>(middle)), node) <= 0) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    if (found < 0) {
        curPos = 0;
        return nullptr;
    }
    curPos = topAt(static_cast<std::size_t>(found));
    return nodeAt(static_cast<std::size_t>(found));
}
} // namespace

PLazyNode TLazyTreePositionCache::Find(PLazyNode node, std::uint32_t& curPos, const TCompare& compare) const
{
    return FindByOrder(
        FEntries.size(), [this](std::size_t i) { return FEntries[i].Node; },
        [this](std::size_t i) { return FEntries[i].AbsoluteTop; }, node, curPos, compare);
}

PLazyNode TLazyTreePositionCache::FindRow(PLazyNode node, std::uint32_t& curPos, const TCompare& compare) const
{
    if (FRows.empty())
        return Find(node, curPos, compare);
    return FindByOrder(
        FRows.size(), [this](std::size_t i) { return FRows[i]; }, [this](std::size_t i) { return RowTop(i); }, node,
        curPos, compare);
}
