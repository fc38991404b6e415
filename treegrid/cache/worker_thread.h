// The one background thread shared by all trees that builds their position caches.
#pragma once

#include "treegrid/base_lazy_tree.h"
#include "treegrid/cache/lazy_tree_position_cache.h"
#include "treegrid/core/lazy_tree_node_pool.h"
#include "treegrid/lazy_node.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class QSocketNotifier;

// A tree's side of the worker: the stop flag the worker polls and the result it hands back.
struct TLazyTreeWorkerLink
{
    std::atomic<bool> Stop{false};
    unsigned Generation = 0;     // user-interface thread only
    // The last result, guarded by Lock.
    std::mutex Lock;
    bool HasResult = false;
    unsigned ResultGeneration = 0;
    TLazyTreeCacheBuild Result;
};

// What the worker needs to build one tree's cache: everything it reads stays unchanged while the
// job runs because the user-interface thread stops the job before changing it.
struct TValidationJob
{
    TBaseLazyTree* Tree = nullptr;
    PLazyNode Root = nullptr;
    std::uint32_t VisibleCount = 0;
    bool ShowHidden = false;
    bool ChildrenAbove = false;
    // The node blocks, when the rows can be read from them (see TLazyTreePositionCache::Build).
    TNodeBlockRanges Blocks;
    const std::atomic<bool>* Stop = nullptr;
    unsigned Generation = 0;
    // Runs on the worker after a build; stores the result for the tree (it must not touch the tree).
    std::function<void(unsigned generation, TLazyTreeCacheBuild build)> Deliver;
};

class TWorkerThread
{
public:
    // Counts a tree in; the first tree starts the thread.
    static void Register(TBaseLazyTree* tree);
    // Counts a tree out after stopping its job; the last tree ends the thread.
    static void Unregister(TBaseLazyTree* tree);
    // Queues a job, replacing a waiting job of the same tree.
    static void AddTree(TValidationJob job);
    // Removes the tree's waiting job and waits until the worker has left the tree.
    static void StopTree(TBaseLazyTree* tree);
    // Whether the thread currently exists.
    static bool Running();

private:
    TWorkerThread();
    ~TWorkerThread();
    void Execute();
    // On the user-interface thread: hands stored results to their trees.
    void DeliverResults();

    std::mutex FLock;
    std::condition_variable FWake;   // new work or termination
    std::condition_variable FLeft;   // the worker left its current tree
    std::deque<TValidationJob> FWaiterList;
    TBaseLazyTree* FCurrentTree = nullptr;
    bool FTerminated = false;
    // Trees with a result waiting for the user-interface thread, guarded by FLock. The event counter
    // wakes that thread without the worker allocating anything the other thread reads: a queued call
    // would allocate its event on the worker and free it on the user-interface thread, handed over
    // inside the toolkit where the thread sanitizer cannot see the hand-over.
    std::vector<TBaseLazyTree*> FDelivered;
    // User-interface thread only.
    std::set<TBaseLazyTree*> FTrees;
    bool FDelivering = false;
    bool FEndAfterDelivery = false;
    int FWakeFd = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::thread FThread;
};
