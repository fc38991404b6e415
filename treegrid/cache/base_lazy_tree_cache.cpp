// The tree's side of its position cache: invalidating, handing the build to the shared worker (or
// building at once), applying the result and the lookups.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"

#include "treegrid/cache/worker_thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

// Makes a running build worthless to the tree: it is told to stop, and the raised generation lets
// ApplyValidationResult drop a result that was already delivered.
void TBaseLazyTree::InterruptValidation()
{
    TLazyTreeWorkerLink& link = FImpl->FCache.WorkerLink();
    const bool validating = FImpl->FStates.Contains(tsValidating);
    if (validating) {
        // Raised before StopTree, so a build in progress can see it through the pointer in its
        // job.
        link.Stop.store(true, std::memory_order_release);
        TWorkerThread::StopTree(this);
        ++link.Generation;
    }
    // A cache set aside must be built again, also when nothing changed after all.
    const bool usable = FImpl->FStates.Contains(tsUseCache);
    // Drops tsUseCache, which is why both states were read beforehand.
    DoStateChange({tsStopValidation}, {tsUseCache});
    if (validating || usable)
        DoStateChange({tsValidationNeeded}, {tsValidating});
}

// Requests a rebuild even if there was neither a usable cache nor a running build, a case
// InterruptValidation leaves alone.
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
        FImpl->FCache.Clear();
        // tsValidationNeeded stays set, so a later call builds the cache once the tree has grown
        // past the threshold.
        DoStateChange({}, {tsStopValidation});
        return;
    }
    if (TreeOptions().MiscOptions().Contains(toVariableNodeHeight)) {
        // Heights are measured here, on this thread, so the builder only reads them.
        ++FImpl->FUpdateCount;
        // While the count is raised, a nested ValidateCache returns before starting a build. The
        // guard lowers it again even if measuring throws.
        auto lowered = OnScopeExit([this] { --FImpl->FUpdateCount; });
        for (PLazyNode run = GetFirstVisibleNoInit(); run; run = GetNextVisibleNoInit(run))
            FImpl->RowHeight(run);
    }
    DoStateChange({tsValidating}, {tsStopValidation});
    if (FImpl->FSynchronousValidation) {
        FImpl->FinishValidation(BuildPositionCache());
        return;
    }
    TLazyTreeWorkerLink& link = FImpl->FCache.WorkerLink();
    // An earlier interruption may have left the flag set, which would stop the new job too.
    link.Stop.store(false, std::memory_order_release);
    TValidationJob job;
    job.Tree = this;
    job.Root = FImpl->FRoot;
    job.VisibleCount = FImpl->FVisibleCount;
    job.ShowHidden = TreeOptions().PaintOptions().Contains(toShowHiddenNodes);
    job.ChildrenAbove = TreeOptions().PaintOptions().Contains(toChildrenAbove);
    job.Blocks = FImpl->FlatRowBlocks();
    job.Stop = &link.Stop;
    job.Generation = link.Generation;
    // Only stores the result under the lock; the tree's states change later in ApplyWorkerResult.
    // The link is captured by reference and must outlive the job.
    job.Deliver = [&link](unsigned generation, TLazyTreeCacheBuild build) {
        std::lock_guard<std::mutex> guard(link.Lock);
        link.HasResult = true;
        link.ResultGeneration = generation;
        link.Result = std::move(build);
    };
    TWorkerThread::AddTree(std::move(job));
}

// Gives the pool's blocks only for a flat tree. The total includes the root, so 1000 children
// without children of their own make 1001. Any deeper node or stale child indexes give empty
// ranges.
TNodeBlockRanges TBaseLazyTree::TImpl::FlatRowBlocks() const
{
    if (FRoot->TotalCount != FRoot->ChildCount + 1 || FRoot->ChildIndexesStale)
        return TNodeBlockRanges();
    return FNodePool.Ranges();
}

void TBaseLazyTree::TImpl::ApplyWorkerResult()
{
    TLazyTreeWorkerLink& link = FCache.WorkerLink();
    unsigned generation = 0;
    TLazyTreeCacheBuild build;
    {
        // The result is moved out under the lock and applied after its release, so a delivering
        // worker does not wait for the tree. Clearing HasResult keeps it from being applied twice.
        std::lock_guard<std::mutex> guard(link.Lock);
        if (!link.HasResult)
            return;
        link.HasResult = false;
        generation = link.ResultGeneration;
        build = std::move(link.Result);
    }
    Guarded("Applying the position cache", [&] { ApplyValidationResult(generation, std::move(build)); });
}

void TBaseLazyTree::TImpl::ApplyValidationResult(unsigned generation, TLazyTreeCacheBuild build)
{
    // A job started with generation 4 and interrupted since meets generation 5 here and is
    // dropped.
    if (generation != FCache.WorkerLink().Generation || !FStates.Contains(tsValidating))
        return;
    const bool built = build.Built;
    FCache.Assign(std::move(build));
    FinishValidation(built);
}

void TBaseLazyTree::TImpl::FinishValidation(bool built)
{
    if (built) {
        FTree.DoStateChange({tsUseCache}, {tsValidating, tsStopValidation, tsValidationNeeded});
        if (FTree.TreeOptions().MiscOptions().Contains(toVariableNodeHeight))
            FTree.UpdateScrollBars(true);
    } else {
        // tsValidationNeeded is kept, so the next ValidateCache tries again.
        FTree.DoStateChange({}, {tsValidating, tsStopValidation});
    }
}

// Builds on the calling thread and assigns the result even when nothing was built, which replaces
// the old entries.
bool TBaseLazyTree::BuildPositionCache()
{
    TLazyTreeCacheBuild build =
        TLazyTreePositionCache::Build(FImpl->FRoot, FImpl->FVisibleCount,
                                      TreeOptions().PaintOptions().Contains(toChildrenAbove),
                                      TreeOptions().PaintOptions().Contains(toShowHiddenNodes), nullptr,
                                      FImpl->FlatRowBlocks());
    const bool built = build.Built;
    FImpl->FCache.Assign(std::move(build));
    return built;
}

const TCache& TBaseLazyTree::PositionCache() const
{
    return FImpl->FCache.Entries();
}

PLazyNode TBaseLazyTree::FindInPositionCache(std::uint32_t& position) const
{
    return FImpl->FCache.Find(position);
}

PLazyNode TBaseLazyTree::FindInPositionCache(PLazyNode node, std::uint32_t& curPos) const
{
    // Comparing with true makes the order match the displayed rows when children stand above their
    // parents.
    return FImpl->FCache.Find(node, curPos, [this](PLazyNode a, PLazyNode b) { return CompareNodePositions(a, b, true); });
}
