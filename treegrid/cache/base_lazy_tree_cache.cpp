// The position cache of a tree: building it (on the shared worker or at once), applying and looking up.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"

#include "treegrid/cache/worker_thread.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

namespace {
bool shownRaw(PLazyNode node, bool showHidden)
{
    const TLazyNodeStates states = node->States.Get();
    return states.Contains(vsVisible) && (showHidden || !states.Contains(vsHidden));
}
} // namespace

PLazyNode TBaseLazyTree::TImpl::NextVisibleRow(PLazyNode node, PLazyNode root, bool showHidden, bool childrenAbove)
{
    if (childrenAbove) {
        // The next shown sibling's deepest first shown descendants come first, else the parent.
        for (PLazyNode sibling = node->NextSibling; sibling; sibling = sibling->NextSibling)
            if (shownRaw(sibling, showHidden))
                return FirstVisibleRow(sibling, showHidden, true);
        return node->Parent == root ? nullptr : node->Parent;
    }
    if (node->States.Contains(vsExpanded))
        for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
            if (shownRaw(child, showHidden))
                return child;
    for (PLazyNode run = node; run && run != root; run = run->Parent)
        for (PLazyNode sibling = run->NextSibling; sibling; sibling = sibling->NextSibling)
            if (shownRaw(sibling, showHidden))
                return sibling;
    return nullptr;
}

PLazyNode TBaseLazyTree::TImpl::FirstVisibleRow(PLazyNode node, bool showHidden, bool childrenAbove)
{
    if (!childrenAbove)
        return node;
    for (;;) {
        if (!node->States.Contains(vsExpanded))
            return node;
        PLazyNode child = node->FirstChild;
        while (child && !shownRaw(child, showHidden))
            child = child->NextSibling;
        if (!child)
            return node;
        node = child;
    }
}

TCache TBaseLazyTree::TImpl::BuildCacheEntries(PLazyNode root, std::uint32_t visibleCount, bool childrenAbove,
                                        bool showHidden, const std::atomic<bool>* stop, bool& built)
{
    built = false;
    TCache cache;
    if (visibleCount <= CacheThreshold)
        return cache;
    const auto entries = static_cast<std::size_t>(std::ceil(static_cast<double>(visibleCount) / CacheThreshold));
    cache.resize(entries);
    PLazyNode node = nullptr;
    for (PLazyNode child = root->FirstChild; child && !node; child = child->NextSibling)
        if (shownRaw(child, showHidden))
            node = FirstVisibleRow(child, showHidden, childrenAbove);
    std::uint32_t top = 0;
    std::size_t index = 0;
    std::uint32_t count = 0;
    PLazyNode last = nullptr;
    while (node && index < cache.size()) {
        if (stop && stop->load(std::memory_order_relaxed))
            return TCache();
        if (count % CacheThreshold == 0)
            cache[index++] = TCacheEntry{node, top};
        top += node->NodeHeight;
        ++count;
        last = node;
        node = NextVisibleRow(node, root, showHidden, childrenAbove);
    }
    if (!node && index < cache.size() && last) {
        cache.resize(index + 1);
        cache[index] = TCacheEntry{last, top};
    }
    built = count > 1;
    return cache;
}

void TBaseLazyTree::InterruptValidation()
{
    const bool validating = FImpl->FStates.Contains(tsValidating);
    if (validating) {
        FImpl->FWorkerLink->Stop.store(true, std::memory_order_release);
        TWorkerThread::StopTree(this);
        ++FImpl->FWorkerLink->Generation;
    }
    // A cache set aside must be built again, also when nothing changed after all.
    const bool usable = FImpl->FStates.Contains(tsUseCache);
    DoStateChange({tsStopValidation}, {tsUseCache});
    if (validating || usable)
        DoStateChange({tsValidationNeeded}, {tsValidating});
}

void TBaseLazyTree::InvalidateCache()
{
    InterruptValidation();
    DoStateChange({tsValidationNeeded}, {tsUseCache});
}

void TBaseLazyTree::ValidateCache()
{
    InterruptValidation();
    if (!FImpl->FStates.Contains(tsValidationNeeded) || FImpl->FUpdateCount > 0 || FImpl->FDestroying)
        return;
    if (FImpl->FVisibleCount <= CacheThreshold) {
        // Too few rows for a cache: as if the worker had found nothing to build.
        FImpl->FPositionCache.clear();
        DoStateChange({}, {tsStopValidation});
        return;
    }
    if (TreeOptions().MiscOptions().Contains(toVariableNodeHeight)) {
        // Heights are measured here, on this thread, so the builder only reads them.
        ++FImpl->FUpdateCount;
        try {
            for (PLazyNode run = GetFirstVisibleNoInit(); run; run = GetNextVisibleNoInit(run))
                FImpl->RowHeight(run);
        } catch (...) {
            --FImpl->FUpdateCount;
            throw;
        }
        --FImpl->FUpdateCount;
    }
    DoStateChange({tsValidating}, {tsStopValidation});
    if (FImpl->FSynchronousValidation) {
        FImpl->FinishValidation(BuildPositionCache());
        return;
    }
    const bool showHidden = TreeOptions().PaintOptions().Contains(toShowHiddenNodes);
    const bool above = TreeOptions().PaintOptions().Contains(toChildrenAbove);
    FImpl->FWorkerLink->Stop.store(false, std::memory_order_release);
    TValidationJob job;
    job.Tree = this;
    job.Root = FImpl->FRoot;
    job.VisibleCount = FImpl->FVisibleCount;
    job.ShowHidden = showHidden;
    job.ChildrenAbove = above;
    job.Stop = &FImpl->FWorkerLink->Stop;
    job.Generation = FImpl->FWorkerLink->Generation;
    job.Deliver = [this](unsigned generation, TCache cache, bool built) {
        {
            std::lock_guard<std::mutex> guard(FImpl->FWorkerLink->Lock);
            FImpl->FWorkerLink->HasResult = true;
            FImpl->FWorkerLink->ResultGeneration = generation;
            FImpl->FWorkerLink->Result = std::move(cache);
            FImpl->FWorkerLink->Built = built;
        }
    };
    TWorkerThread::AddTree(std::move(job));
}

void TBaseLazyTree::TImpl::ApplyWorkerResult()
{
    unsigned generation = 0;
    TCache cache;
    bool built = false;
    {
        std::lock_guard<std::mutex> guard(FWorkerLink->Lock);
        if (!FWorkerLink->HasResult)
            return;
        FWorkerLink->HasResult = false;
        generation = FWorkerLink->ResultGeneration;
        cache = std::move(FWorkerLink->Result);
        built = FWorkerLink->Built;
    }
    Guarded("Applying the position cache", [&] { ApplyValidationResult(generation, std::move(cache), built); });
}

void TBaseLazyTree::TImpl::ApplyValidationResult(unsigned generation, TCache cache, bool built)
{
    if (generation != FWorkerLink->Generation || !FStates.Contains(tsValidating))
        return;
    FPositionCache = std::move(cache);
    FinishValidation(built);
}

void TBaseLazyTree::TImpl::FinishValidation(bool built)
{
    if (built) {
        FTree.DoStateChange({tsUseCache}, {tsValidating, tsStopValidation, tsValidationNeeded});
        if (FTree.TreeOptions().MiscOptions().Contains(toVariableNodeHeight))
            FTree.UpdateScrollBars(true);
    } else {
        FTree.DoStateChange({}, {tsValidating, tsStopValidation});
    }
}

bool TBaseLazyTree::BuildPositionCache()
{
    bool built = false;
    FImpl->FPositionCache = FImpl->BuildCacheEntries(FImpl->FRoot, FImpl->FVisibleCount, TreeOptions().PaintOptions().Contains(toChildrenAbove),
                                       TreeOptions().PaintOptions().Contains(toShowHiddenNodes), nullptr, built);
    return built;
}

PLazyNode TBaseLazyTree::FindInPositionCache(std::uint32_t& position) const
{
    // The last entry whose top is not below the position.
    auto it = std::upper_bound(FImpl->FPositionCache.begin(), FImpl->FPositionCache.end(), position,
                               [](std::uint32_t p, const TCacheEntry& e) { return p < e.AbsoluteTop; });
    if (it == FImpl->FPositionCache.begin()) {
        position = 0;
        return nullptr;
    }
    --it;
    position = it->AbsoluteTop;
    return it->Node;
}

PLazyNode TBaseLazyTree::FindInPositionCache(PLazyNode node, std::uint32_t& curPos) const
{
    int low = 0;
    int high = static_cast<int>(FImpl->FPositionCache.size()) - 1;
    int found = -1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (CompareNodePositions(FImpl->FPositionCache[middle].Node, node, true) <= 0) {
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
    curPos = FImpl->FPositionCache[found].AbsoluteTop;
    return FImpl->FPositionCache[found].Node;
}
