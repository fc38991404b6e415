/*
 * Keeps the selected nodes as a vector of addresses in ascending order, so that lookups are binary
 * searches and batches are merged in one pass. Bit 0 of an entry marks it removed; comparisons
 * ignore the bit, so marking does not disturb the order. The count covers only unmarked entries
 * and is smaller than the vector between MarkRemoved and Pack. Except in Clear, the nodes'
 * vsSelected flags are left to the callers.
 */
#include "treegrid/selection/lazy_tree_selection.h"

#include <algorithm>

namespace {
// Bit 0 is free because a node holds pointers and is therefore aligned to more than one byte.
constexpr std::uintptr_t kRemovedMark = 1;
std::uintptr_t Key(PLazyNode node) { return reinterpret_cast<std::uintptr_t>(node); }
std::uintptr_t Address(std::uintptr_t entry) { return entry & ~kRemovedMark; }
} // namespace

bool TLazyTreeSelection::Find(PLazyNode node, int& index, int low, int high) const
{
    if (low < 0)
        low = 0;
    // For an empty array high becomes -1, so the loop is skipped and index is 0.
    if (high < 0)
        high = static_cast<int>(FEntries.size()) - 1;
    const std::uintptr_t wanted = Key(node);
    while (low <= high) {
        const int middle = (low + high) / 2;
        const std::uintptr_t entry = Address(FEntries[middle]);
        if (entry < wanted)
            low = middle + 1;
        else if (entry > wanted)
            high = middle - 1;
        else {
            index = middle;
            return (FEntries[middle] & kRemovedMark) == 0;
        }
    }
    // With entries 0x10, 0x20, 0x30, a search for 0x28 ends with low at 2, the place before 0x30.
    index = low;
    return false;
}

TNodeArray TLazyTreeSelection::Nodes() const
{
    TNodeArray result;
    result.reserve(static_cast<std::size_t>(FCount));
    for (std::uintptr_t entry : FEntries)
        if (!(entry & kRemovedMark))
            result.push_back(reinterpret_cast<PLazyNode>(entry));
    return result;
}

void TLazyTreeSelection::Insert(const TNodeArray& nodes)
{
    const auto before = [](std::uintptr_t entry, std::uintptr_t wanted) { return Address(entry) < wanted; };
    if (nodes.size() == 1) {
        const std::uintptr_t wanted = Key(nodes.front());
        const auto it = std::lower_bound(FEntries.begin(), FEntries.end(), wanted, before);
        // An equal address can only be a marked entry here, and overwriting it removes the mark.
        if (it != FEntries.end() && Address(*it) == wanted)
            *it = wanted;
        else
            FEntries.insert(it, wanted);
    } else {
        std::vector<std::uintptr_t> added;
        added.reserve(nodes.size());
        for (PLazyNode node : nodes)
            added.push_back(Key(node));
        std::sort(added.begin(), added.end());
        std::vector<std::uintptr_t> merged;
        merged.reserve(FEntries.size() + added.size());
        auto old = FEntries.cbegin();
        for (std::uintptr_t wanted : added) {
            while (old != FEntries.cend() && before(*old, wanted))
                merged.push_back(*old++);
            // Adding 0x20 and 0x40 to 0x10, 0x21, 0x30 skips the marked 0x21 and gives 0x10, 0x20,
            // 0x30, 0x40.
            if (old != FEntries.cend() && Address(*old) == wanted)
                ++old;
            merged.push_back(wanted);
        }
        merged.insert(merged.end(), old, FEntries.cend());
        FEntries.swap(merged);
    }
    // Every given node is counted, so the nodes must be distinct and not yet selected.
    FCount += static_cast<int>(nodes.size());
}

bool TLazyTreeSelection::Remove(PLazyNode node)
{
    int index = 0;
    // Find rejects marked entries, so the count cannot drop twice for one node.
    if (!Find(node, index))
        return false;
    FEntries.erase(FEntries.begin() + index);
    --FCount;
    return true;
}

int TLazyTreeSelection::MarkRemoved(PLazyNode node)
{
    int index = -1;
    if (!Find(node, index))
        return -1;
    FEntries[index] |= kRemovedMark;
    --FCount;
    return index;
}

void TLazyTreeSelection::Pack()
{
    FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(),
                                  [](std::uintptr_t e) { return (e & kRemovedMark) != 0; }),
                   FEntries.end());
    FCount = static_cast<int>(FEntries.size());
}

void TLazyTreeSelection::Clear()
{
    // Marked entries are not dereferenced, since their nodes may already be freed.
    for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
        if (!(*it & kRemovedMark))
            reinterpret_cast<PLazyNode>(*it)->States -= TLazyNodeStates(vsSelected);
    FEntries.clear();
    FEntries.shrink_to_fit();
    FCount = 0;
}
