// The one background thread shared by all trees that builds their position caches.
#pragma once

#include "treegrid/base_lazy_tree.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// What the worker needs to build one tree's cache: everything it reads is fixed while the job
// runs because the user-interface thread stops the job before changing it.
struct TValidationJob
{
    TBaseLazyTree* Tree = nullptr;
    PLazyNode Root = nullptr;
    std::uint32_t VisibleCount = 0;
    bool ShowHidden = false;
    const std::atomic<bool>* Stop = nullptr;
    unsigned Generation = 0;
    // Runs on the worker after a build; hands the result back (it must not touch the tree).
    std::function<void(unsigned generation, TCache cache, bool built)> Deliver;
};

// A tree's side of the worker: the stop flag the worker polls and the generation of its last job.
struct TBaseLazyTree::TWorkerLink
{
    std::atomic<bool> Stop{false};
    unsigned Generation = 0;
};

class TWorkerThread
{
public:
    // Counts a tree in; the first tree starts the thread.
    static void Register();
    // Counts a tree out after stopping its job; the last tree ends the thread.
    static void Unregister(TBaseLazyTree* tree);
    // Queues a job, replacing a waiting job of the same tree.
    static void AddTree(TValidationJob job);
    // Removes the tree's waiting job and waits until the worker has left the tree.
    static void StopTree(TBaseLazyTree* tree);
    // Whether the thread currently exists (for tests of its lifetime).
    static bool Running();

private:
    TWorkerThread();
    ~TWorkerThread();
    void Execute();

    std::mutex FLock;
    std::condition_variable FWake;   // new work or termination
    std::condition_variable FLeft;   // the worker left its current tree
    std::deque<TValidationJob> FWaiterList;
    TBaseLazyTree* FCurrentTree = nullptr;
    bool FTerminated = false;
    std::thread FThread;
};
