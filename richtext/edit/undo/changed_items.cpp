#include "richtext/edit/undo/changed_items.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_info.h"
#include "richtext/model/draw_lines.h"

#include <algorithm>
#include <climits>

TDVChangedItems::TDVChangedItems(const TDVEditDVData& D)
{
    FBefore.reserve(size_t(D.ItemCount()));
    for (int i = 0; i < D.ItemCount(); ++i)
        FBefore.push_back(D.GetItem(i));
}

void TDVChangedItems::Touch(TDVUndoInfo& Info, TDVEditDVData& D)
{
    int first = INT_MAX, last = -1;
    Info.SetItemsRange(first, last, D);
    first = std::max(first, 0);
    last = std::min(last, D.ItemCount() - 1);
    for (int i = first; i <= last; ++i)
        FTouched.emplace_back(D.GetItem(i), i);
}

int TDVChangedItems::IndexNow(const TDVEditDVData& D, const TCustomDVItemInfo* Item, int Then) const
{
    // Items before the change keep their places, items after it move by the items added.
    const int count = D.ItemCount();
    for (const int i : {Then, Then + ItemsAdded(D)})
        if (i >= 0 && i < count && D.GetItem(i) == Item)
            return i;
    if (FPlaces.empty())
        for (int i = 0; i < count; ++i)
            FPlaces.emplace(D.GetItem(i), i);
    const auto place = FPlaces.find(Item);
    return place == FPlaces.end() ? -1 : place->second;
}

int TDVChangedItems::ItemsAdded(const TDVEditDVData& D) const { return D.ItemCount() - int(FBefore.size()); }

void TDVChangedItems::Widen(const TDVEditDVData& D, int& StartDrawItemNo, int& EndDrawItemNo) const
{
    const int newCount = D.ItemCount();
    const int oldCount = int(FBefore.size());
    const int shared = std::min(newCount, oldCount);
    int head = 0;
    while (head < shared && D.GetItem(head) == FBefore[size_t(head)])
        ++head;
    int tail = 0;
    while (tail < shared - head && D.GetItem(newCount - 1 - tail) == FBefore[size_t(oldCount - 1 - tail)])
        ++tail;
    // The changed items in the new list: first .. last (last is first - 1 when items only went).
    int first = head;
    int last = newCount - 1 - tail;
    for (const auto& [item, then] : FTouched) {
        const int i = IndexNow(D, item, then);
        if (i >= 0) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
    }
    if (first > last && newCount == oldCount)
        return;
    const TDVDrawLines& lines = D.DrawItems();
    if (newCount == 0 || lines.Count() == 0)
        return;
    // From the paragraph of the item before the first changed one, to the end of the paragraph of
    // the first item after the last.
    int start = std::clamp(first - 1, 0, newCount - 1);
    while (start > 0 && !D.GetItem(start)->ParaStart(false))
        --start;
    int end = std::min(last + 1, newCount - 1);
    while (end + 1 < newCount && !D.GetItem(end + 1)->ParaStart(false))
        ++end;
    // The old draw items of these items: the head and the tail kept them.
    int startDI = start < first ? D.GetItem(start)->DrawItemNo : 0;
    if (startDI < 0 || startDI >= lines.Count())
        startDI = 0;
    int endDI = lines.Count() - 1;
    if (end > last && end < newCount - 1) {
        const int oldEnd = end - (newCount - oldCount);
        endDI = std::clamp(D.GetItem(end)->DrawItemNo, 0, lines.Count() - 1);
        while (endDI + 1 < lines.Count() && lines.ItemNoAt(endDI + 1) == oldEnd)
            ++endDI;
    }
    StartDrawItemNo = std::min(StartDrawItemNo, startDI);
    EndDrawItemNo = std::max(EndDrawItemNo, endDI);
}
