// Counting the marker and sequence lists once after items were moved in bulk, instead of after every item.
#pragma once

#include <vector>

// A list whose counting can wait: a change notes what it asks to count, and the outermost batch of
// the thread has it counted when it ends.
class IDVPendingCounting
{
public:
    virtual void CountPending() = 0;

protected:
    ~IDVPendingCounting() = default;
};

// While one exists on a thread, the lists changed there put off counting: each is counted once,
// from the first place a change touched, when the outermost batch ends (also when it ends by an
// exception). Items moved into or out of a document one at a time inside a batch thus cost the
// document's lists one counting, not one per item.
class TDVNumberingBatch
{
public:
    TDVNumberingBatch();
    ~TDVNumberingBatch();
    TDVNumberingBatch(const TDVNumberingBatch&) = delete;
    TDVNumberingBatch& operator=(const TDVNumberingBatch&) = delete;

    // Whether a batch is open on this thread.
    static bool Active();
    // A list that noted counting to do (enlisted once); a list that goes before the batch ends
    // withdraws.
    static void Enlist(IDVPendingCounting& List);
    static void Withdraw(IDVPendingCounting& List);
};
