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

bool ShownRaw(PLazyNode node, bool showHidden)
{
    const TLazyNodeStates states = node->States.Get();
    return states.Contains(vsVisible) && (showHidden || !states.Contains(vsHidden));
}
} // namespace

TLazyTreePositionCache::TLazyTreePositionCache() : FWorkerLink(std::make_unique<TLazyTreeWorkerLink>()) {}

TLazyTreePositionCache::~TLazyTreePositionCache() = default;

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
    if (visibleCount <= CacheThreshold)
        return result;
    TCache& cache = result.Entries;
    const auto entries = static_cast<std::size_t>(std::ceil(static_cast<double>(visibleCount) / CacheThreshold));
    cache.resize(entries);
    result.Index.reserve(visibleCount / IndexStep + 1);
    // Top-level rows only: each row is the next shown child, and the children come from the blocks.
    const TNodeOrder rows = blocks.Ranges.empty() ? TNodeOrder() : ChildrenByIndex(blocks, root);
    std::size_t nextRow = 0;
    auto nextListedRow = [&]() -> PLazyNode {
        while (nextRow < rows.size()) {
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
        if (stop && stop->load(std::memory_order_relaxed))
            return TLazyTreeCacheBuild();
        if (count % CacheThreshold == 0 && index < cache.size())
            cache[index++] = TCacheEntry{node, top};
        if (count % IndexStep == 0)
            result.Index.push_back(TCacheEntry{node, top});
        uniform = uniform && node->NodeHeight == firstHeight;
        top += node->NodeHeight;
        ++count;
        last = node;
        node = rows.empty() ? NextVisibleRow(node, root, showHidden, childrenAbove) : nextListedRow();
    }
    if (index < cache.size() && last) {
        // The walk ran out of rows early: the last entry marks the bottom of the last row.
        cache.resize(index + 1);
        cache[index] = TCacheEntry{last, top};
    }
    result.UniformHeight = uniform ? firstHeight : 0;
    result.Built = count > 1;
    return result;
}

void TLazyTreePositionCache::Assign(TLazyTreeCacheBuild build)
{
    FEntries = std::move(build.Entries);
    FIndex = std::move(build.Index);
    FUniformHeight = build.UniformHeight;
}

void TLazyTreePositionCache::Clear()
{
    FEntries.clear();
    FIndex.clear();
    FUniformHeight = 0;
}

PLazyNode TLazyTreePositionCache::Find(std::uint32_t& position) const
{
    // The last entry whose top is not below the position.
    auto it = std::upper_bound(FEntries.begin(), FEntries.end(), position,
                               [](std::uint32_t p, const TCacheEntry& e) { return p < e.AbsoluteTop; });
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
    if (FIndex.empty())
        return Find(position);
    std::size_t found = FIndex.size();
    if (FUniformHeight > 0) {
        // Rows of one height: the entry follows from the position.
        const std::size_t guess = std::min<std::size_t>(FIndex.size() - 1, position / (FUniformHeight * IndexStep));
        if (FIndex[guess].AbsoluteTop <= position &&
            (guess + 1 == FIndex.size() || FIndex[guess + 1].AbsoluteTop > position))
            found = guess;
    }
    if (found == FIndex.size()) {
        auto it = std::upper_bound(FIndex.begin(), FIndex.end(), position,
                                   [](std::uint32_t p, const TCacheEntry& e) { return p < e.AbsoluteTop; });
        if (it == FIndex.begin()) {
            position = 0;
            return nullptr;
        }
        found = static_cast<std::size_t>(it - FIndex.begin()) - 1;
    }
    position = FIndex[found].AbsoluteTop;
    return FIndex[found].Node;
}

PLazyNode TLazyTreePositionCache::RowAt(std::uint32_t position, std::uint32_t& top) const
{
    if (FUniformHeight == 0 || IndexStep != 1)
        return nullptr;
    const std::size_t row = position / FUniformHeight;
    if (row >= FIndex.size())
        return nullptr;
    top = FIndex[row].AbsoluteTop;
    return FIndex[row].Node;
}

PLazyNode TLazyTreePositionCache::FindIn(const TCache& cache, PLazyNode node, std::uint32_t& curPos,
                                         const TCompare& compare)
{
    int low = 0;
    int high = static_cast<int>(cache.size()) - 1;
    int found = -1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (compare(cache[middle].Node, node) <= 0) {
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
    curPos = cache[found].AbsoluteTop;
    return cache[found].Node;
}

PLazyNode TLazyTreePositionCache::Find(PLazyNode node, std::uint32_t& curPos, const TCompare& compare) const
{
    return FindIn(FEntries, node, curPos, compare);
}

PLazyNode TLazyTreePositionCache::FindRow(PLazyNode node, std::uint32_t& curPos, const TCompare& compare) const
{
    return FindIn(FIndex.empty() ? FEntries : FIndex, node, curPos, compare);
}
