#include "treegrid/core/lazy_tree_sibling_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {
// Below this many children the links are followed: their walk is short.
constexpr std::uint32_t kLeastChildren = 4096;
// The pass reads every block, so the children must own a fair share of them.
constexpr std::size_t kLeastShare = 4;
// The links looked at to judge whether a chain follows its blocks, and how many may jump.
constexpr int kLinksJudged = 32;
constexpr int kJumpsAllowed = 2;
// How far ahead of the child being freed its successors are fetched, and the memory their data points at.
constexpr std::size_t kFetchNodes = 16;
constexpr std::size_t kFetchPointees = 8;
// The leading bytes of a data area whose words are taken for addresses.
constexpr std::size_t kPointeeBytes = 64;
} // namespace

TNodeOrder ChildrenByIndex(const TNodeBlockRanges& blocks, PLazyNode parent)
{
    TNodeOrder children;
    const std::uint32_t count = parent->ChildCount;
    if (count < kLeastChildren || static_cast<std::size_t>(count) * kLeastShare < blocks.Live)
        return children;
    // Fresh memory: every place starts empty.
    children.resize(count);
    std::uint32_t found = 0;
    for (const TNodeBlockRanges::TRange& range : blocks.Ranges) {
        for (const char* block = range.Begin; block < range.End; block += blocks.BlockSize) {
            const auto* node = reinterpret_cast<const TLazyNode*>(block);
            if (node->Parent != parent)
                continue;
            const std::uint32_t index = node->Index.Stored();
            // A node that left the chain without its parent knowing takes a place twice: follow the links.
            if (index >= count || children[index]) {
                children.clear();
                return children;
            }
            children[index] = const_cast<PLazyNode>(node);
            ++found;
        }
    }
    if (found != count)
        children.clear();
    return children;
}

bool ChainFollowsBlocks(PLazyNode start, std::size_t blockSize, bool forwards)
{
    int jumps = 0;
    PLazyNode node = start;
    for (int i = 0; i < kLinksJudged && node; ++i) {
        PLazyNode next = forwards ? node->NextSibling : node->PrevSibling;
        if (!next)
            break;
        const auto from = reinterpret_cast<std::uintptr_t>(node);
        const auto to = reinterpret_cast<std::uintptr_t>(next);
        if ((forwards ? to - from : from - to) != blockSize && ++jumps > kJumpsAllowed)
            return false;
        node = next;
    }
    return true;
}

TChildPrefetcher::TChildPrefetcher(TNodeOrder order, std::size_t dataOffset, std::size_t dataSize)
    : FOrder(std::move(order)), FLeft(FOrder.size()), FDataOffset(dataOffset), FDataSize(dataSize)
{
}

void TChildPrefetcher::Step(PLazyNode child)
{
    // A chain changed behind the order's back is only followed along its links from here on.
    if (FLeft > 0 && FOrder[FLeft - 1] != child)
        FLeft = 0;
    if (FLeft > kFetchNodes)
        FetchNode(FOrder[FLeft - 1 - kFetchNodes]);
    else if (child->PrevSibling)
        FetchNode(child->PrevSibling);
    // The children up to here are still in the tree (this one is), so their blocks may be read.
    if (FLeft > kFetchPointees && FDataSize > 0)
        FetchPointees(FOrder[FLeft - 1 - kFetchPointees]);
    if (FLeft > 0)
        --FLeft;
}

void TChildPrefetcher::FetchNode(PLazyNode node) const
{
    const char* block = reinterpret_cast<const char*>(node);
    __builtin_prefetch(block);
    if (FDataSize > 0) {
        __builtin_prefetch(block + FDataOffset);
        __builtin_prefetch(block + FDataOffset + FDataSize - 1);
    }
}

void TChildPrefetcher::FetchPointees(PLazyNode node) const
{
    // A fetch never faults, so a word that is no address costs nothing but the fetch.
    const char* data = reinterpret_cast<const char*>(node) + FDataOffset;
    const std::size_t bytes = std::min(FDataSize, kPointeeBytes);
    for (std::size_t at = 0; at + sizeof(void*) <= bytes; at += sizeof(void*)) {
        const void* word;
        std::memcpy(&word, data + at, sizeof(word));
        __builtin_prefetch(word);
    }
}
