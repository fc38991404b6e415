/*
 * Runs one thread that builds position caches for the trees, one job at a time. A job goes from
 * AddTree into FWaiterList, is taken by Execute, built, and handed back through Deliver. FLock
 * guards the list, the current tree and the end flag; FWake rouses the worker, and FLeft tells
 * StopTree that a job is over.
 */
#include "treegrid/worker_thread.h"

#include <QtGlobal>
#include <exception>

namespace {
// Guarded by the user-interface thread: trees are created and destroyed there only.
TWorkerThread* GWorker = nullptr;
unsigned GRefCount = 0;
} // namespace

// FThread is the last member declared, so the lock, conditions and list exist before Execute
// starts using them.
TWorkerThread::TWorkerThread() : FThread([this] { Execute(); }) {}

TWorkerThread::~TWorkerThread()
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // falling asleep. Jobs still waiting are dropped.
        FTerminated = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TWorkerThread::Register()
{
    if (!GWorker)
        GWorker = new TWorkerThread;
    ++GRefCount;
}

void TWorkerThread::Unregister(TBaseLazyTree* tree)
{
    if (!GWorker)
        return;
    StopTree(tree);
    if (--GRefCount == 0) {
        delete GWorker;
        GWorker = nullptr;
    }
}

bool TWorkerThread::Running()
{
    return GWorker != nullptr;
}

void TWorkerThread::AddTree(TValidationJob job)
{
    if (!GWorker)
        return;
    {
        std::lock_guard<std::mutex> guard(GWorker->FLock);
        bool replaced = false;
        for (TValidationJob& waiting : GWorker->FWaiterList)
            if (waiting.Tree == job.Tree) {
                // The new job keeps the old one's place in the queue; a job already running is not
                // affected.
                waiting = std::move(job);
                replaced = true;
                break;
            }
        if (!replaced)
            GWorker->FWaiterList.push_back(std::move(job));
    }
    GWorker->FWake.notify_one();
}

void TWorkerThread::StopTree(TBaseLazyTree* tree)
{
    if (!GWorker)
        return;
    std::unique_lock<std::mutex> lock(GWorker->FLock);
    auto& list = GWorker->FWaiterList;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->Tree == tree) {
            list.erase(it);
            break;
        }
    // The Stop flag is not set here, so unless the caller has set it this waits for the full
    // build. Calling it from Deliver for the same tree would wait forever.
    GWorker->FLeft.wait(lock, [tree] { return GWorker->FCurrentTree != tree; });
}

void TWorkerThread::Execute()
{
    for (;;) {
        TValidationJob job;
        {
            std::unique_lock<std::mutex> lock(FLock);
            FWake.wait(lock, [this] { return FTerminated || !FWaiterList.empty(); });
            if (FTerminated)
                return;
            job = std::move(FWaiterList.front());
            FWaiterList.pop_front();
            // Marked in the same locked step that empties the queue slot, so StopTree finds the
            // job either waiting or current.
            FCurrentTree = job.Tree;
        }
        try {
            bool built = false;
            TCache cache;
            if (!job.Stop->load(std::memory_order_acquire))
                cache = TBaseLazyTree::BuildCacheEntries(job.Root, job.VisibleCount, false, job.ShowHidden,
                                                         job.Stop, built);
            // Handed back while the tree is still marked current, so a stopping tree waits for it.
            if (!job.Stop->load(std::memory_order_acquire))
                job.Deliver(job.Generation, std::move(cache), built);
        } catch (const std::exception& e) {
            // An exception must not leave the thread, which would end the program, nor skip the
            // reset below, on which StopTree waits.
            qWarning("Position cache build failed: %s", e.what());
        } catch (...) {
            qWarning("Position cache build failed");
        }
        {
            std::lock_guard<std::mutex> guard(FLock);
            FCurrentTree = nullptr;
        }
        FLeft.notify_all();
    }
}
