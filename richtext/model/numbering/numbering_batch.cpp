/*
 * Keeps, for each thread, a nesting depth and the lists waiting to be counted. Creating a batch
 * raises the depth and ending it lowers it; the batch that brings it to zero has the waiting lists
 * counted in the order they enlisted.
 */
#include "richtext/model/numbering/numbering_batch.h"

#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace {

struct TBatchState
{
    int Depth = 0;
    std::vector<IDVPendingCounting*> Lists;
};

thread_local TBatchState Batch;

} // namespace

TDVNumberingBatch::TDVNumberingBatch()
{
    ++Batch.Depth;
}

TDVNumberingBatch::~TDVNumberingBatch()
{
    if (--Batch.Depth > 0)
        return;
    // A list counted may not enlist again: the batch is closed while the lists count.
    std::vector<IDVPendingCounting*> lists;
    lists.swap(Batch.Lists);
    for (IDVPendingCounting* list : lists)
        try {
            // An exception leaving a destructor would end the program; caught here, it lets the
            // next list still be counted.
            list->CountPending();
        } catch (const std::exception& e) {
            qWarning("A list could not be counted: %s", e.what());
        }
}

bool TDVNumberingBatch::Active()
{
    return Batch.Depth > 0;
}

void TDVNumberingBatch::Enlist(IDVPendingCounting& List)
{
    if (std::find(Batch.Lists.begin(), Batch.Lists.end(), &List) == Batch.Lists.end())
        Batch.Lists.push_back(&List);
}

void TDVNumberingBatch::Withdraw(IDVPendingCounting& List)
{
    std::erase(Batch.Lists, &List);
}
