/*
 * Runs position cache builds on one background thread and brings the results back to the
 * user-interface thread. AddTree queues a job, Execute builds it outside the lock, lists the tree
 * as delivered and signals an eventfd, whose notifier then runs DeliverResults on the
 * user-interface side. FLock guards the queue, the current tree and the delivered list. The worker
 * object lives from the first registered tree to the last, and StopTree is the barrier after which
 * the thread no longer works on a tree.
 */
#include "treegrid/cache/worker_thread.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"

#include <QObject>
#include <QSocketNotifier>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// User-interface thread only: trees are created and destroyed there.
TWorkerThread* GWorker = nullptr;
} // namespace

TWorkerThread::TWorkerThread()
{
    // Non-blocking, so reading a counter that is already zero returns at once instead of hanging
    // the user interface.
    FWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (FWakeFd < 0)
        throw std::runtime_error(std::string("Cannot create the worker's event: ") + std::strerror(errno));
    FNotifier = std::make_unique<QSocketNotifier>(FWakeFd, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] {
        Guarded("Delivering position caches", [this] { DeliverResults(); });
    });
    // Started last, because Execute uses the lock, the queue and the event straight away.
    FThread = std::thread([this] { Execute(); });
}

TWorkerThread::~TWorkerThread()
{
    {
        // Set under the lock: otherwise it could change between the worker's test and its sleep,
        // and the wake-up would be lost.
        std::lock_guard<std::mutex> guard(FLock);
        FTerminated = true;
    }
    FWake.notify_all();
    FThread.join();
    // The notifier must stop watching the descriptor before it is closed.
    FNotifier.reset();
    ::close(FWakeFd);
}

void TWorkerThread::Register(TBaseLazyTree* tree)
{
    if (!GWorker)
        GWorker = new TWorkerThread;
    GWorker->FTrees.insert(tree);
}

void TWorkerThread::Unregister(TBaseLazyTree* tree)
{
    if (!GWorker)
        return;
    StopTree(tree);
    GWorker->FTrees.erase(tree);
    if (!GWorker->FTrees.empty())
        return;
    // Deleting now would free the object whose DeliverResults is still running further up the
    // stack.
    if (GWorker->FDelivering) {
        // The last tree went away from inside a delivery: the delivery ends the thread.
        GWorker->FEndAfterDelivery = true;
        return;
    }
    delete GWorker;
    GWorker = nullptr;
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
                // The new job keeps the old one's place in the queue. A job already running for
                // this tree is not affected.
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
    list.erase(std::remove_if(list.begin(), list.end(), [tree](const TValidationJob& j) { return j.Tree == tree; }),
               list.end());
    // This does not raise the job's stop flag itself; unless the caller has done so, the wait
    // lasts for the whole build. The wait releases FLock, which the worker needs to clear
    // FCurrentTree.
    GWorker->FLeft.wait(lock, [tree] { return GWorker->FCurrentTree != tree; });
    // A result stored before the stop is stale now.
    auto& delivered = GWorker->FDelivered;
    delivered.erase(std::remove(delivered.begin(), delivered.end(), tree), delivered.end());
}

void TWorkerThread::DeliverResults()
{
    eventfd_t count = 0;
    // The counter is reset before the list is taken. In the other order, a result added between
    // the two steps would lose its signal and stay undelivered.
    eventfd_read(FWakeFd, &count);
    std::vector<TBaseLazyTree*> trees;
    {
        std::lock_guard<std::mutex> guard(FLock);
        trees.swap(FDelivered);
    }
    FDelivering = true;
    {
        auto restore = OnScopeExit([&] { FDelivering = false; });
        // A handler run by one tree may destroy another; only live trees are served.
        for (TBaseLazyTree* tree : trees)
            if (FTrees.count(tree))
                tree->FImpl->ApplyWorkerResult();
    }
    if (FEndAfterDelivery) {
        // The notifier is inside its own signal: it goes later, switched off before its event closes.
        GWorker = nullptr;
        // Releasing the notifier keeps the destructor from deleting it in the middle of its
        // signal. No member may be touched after the delete.
        FNotifier->setEnabled(false);
        FNotifier.release()->deleteLater();
        delete this;
    }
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
            FCurrentTree = job.Tree;
        }
        bool delivered = false;
        Guarded("Position cache build", [&] {
            TLazyTreeCacheBuild build = TLazyTreePositionCache::Build(job.Root, job.VisibleCount, job.ChildrenAbove,
                                                                      job.ShowHidden, job.Stop, job.Blocks);
            // A stopped build comes back empty and must not be passed on as a result.
            if (!job.Stop->load(std::memory_order_acquire)) {
                job.Deliver(job.Generation, std::move(build));
                delivered = true;
            }
        });
        {
            // Listing the tree and leaving it happen under one lock, so a StopTree that waited
            // finds the finished entry and can remove it.
            std::lock_guard<std::mutex> guard(FLock);
            if (delivered && std::find(FDelivered.begin(), FDelivered.end(), job.Tree) == FDelivered.end())
                FDelivered.push_back(job.Tree);
            FCurrentTree = nullptr;
        }
        FLeft.notify_all();
        // Signalled only after the tree is listed, so the woken thread finds it.
        if (delivered)
            eventfd_write(FWakeFd, 1);
    }
}
