/*
 * Finds an item by trying places ever farther from where it was last seen, and adds the cost of
 * each search to one process-wide tally that list counting also feeds.
 */
#include "richtext/model/numbering/ordered_item_list.h"

#include "richtext/model/document/custom_dv_data.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> NumberingWork{0};

} // namespace

std::uint64_t DVNumberingWork()
{
    return NumberingWork.load(std::memory_order_relaxed);
}

void DVCountNumberingWork(int Entries)
{
    NumberingWork.fetch_add(std::uint64_t(Entries), std::memory_order_relaxed);
}

int DVFindItemNear(const TCustomDVData& DVData, const TCustomDVItemInfo& Item, TDVItemPlace& Place)
{
    const int count = DVData.ItemCount();
    if (Place.DVData != &DVData || count == 0)
        return -1;
    const auto holds = [&](int ItemNo) { return ItemNo >= 0 && ItemNo < count && DVData.GetItem(ItemNo) == &Item; };
    const int from = std::clamp(Place.ItemNo, 0, count - 1);
    // With 10 items and a hint of 7 the order is 7, 8, 6, 9, 5, then 4 down to 0; holds turns away
    // numbers out of range.
    for (int distance = 0; from - distance >= 0 || from + distance < count; ++distance)
        for (const int itemNo : {from + distance, from - distance})
            if (holds(itemNo)) {
                DVCountNumberingWork(distance + 1);
                Place.ItemNo = itemNo;
                return itemNo;
            }
    // The number of distances tried: 8 in that example.
    DVCountNumberingWork(std::max(from + 1, count - from));
    return -1;
}
