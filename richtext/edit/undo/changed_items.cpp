#include "richtext/edit/undo/changed_items.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_info.h"
#include "richtext/model/drawing/draw_lines.h"

#include <algorithm>

int TDVChangedItems::Touch(TDVUndoInfo& Info, TDVEditDVData& D)
{
    int first = INT_MAX, last = -1;
    Info.SetItemsRange(first, last, D);
    if (first > last)
        return -1;
    first = std::max(first, 0);
    // A record may name the place after the last item, where its undo puts items back.
    if (first < D.ItemCount()) {
        FFirst = std::min(FFirst, first);
        FLast = std::max(FLast, std::min(last, D.ItemCount() - 1));
    }
    return first;
}

void TDVChangedItems::Before(TDVUndoInfo& Info, TDVEditDVData& D)
{
    FAt = Touch(Info, D);
    // Asked before the undo: a record that gives its items back to the list forgets them.
    FAdding = Info.ItemsAdded();
}

void TDVChangedItems::After(TDVUndoInfo& Info, TDVEditDVData& D)
{
    if (FAdding != 0 && FAt >= 0) {
        FAdded += FAdding;
        FFirst = std::min(FFirst, FAt);
        if (FAdding > 0) {
            // Items went in at FAt: the changed ones from there on moved down.
            if (FLast >= FAt)
                FLast += FAdding;
            FLast = std::max(FLast, FAt + FAdding - 1);
        } else {
            // Items went out from FAt on: those after them moved up, and where they were the items
            // around FAt now meet.
            FLast = FLast >= FAt - FAdding ? FLast + FAdding : std::max(FLast, FAt);
        }
    }
    Touch(Info, D);
}

void TDVChangedItems::Widen(const TDVEditDVData& D, int& StartDrawItemNo, int& EndDrawItemNo) const
{
    const int newCount = D.ItemCount();
    const TDVDrawLines& lines = D.DrawItems();
    if (FFirst > FLast || newCount == 0 || lines.Count() == 0)
        return;
    const int first = std::min(FFirst, newCount - 1);
    const int last = std::clamp(FLast, first - 1, newCount - 1);
    // From the paragraph of the item before the first changed one, to the end of the paragraph of
    // the first item after the last.
    int start = std::max(first - 1, 0);
    while (start > 0 && !D.GetItem(start)->ParaStart(false))
        --start;
    int end = std::min(last + 1, newCount - 1);
    while (end + 1 < newCount && !D.GetItem(end + 1)->ParaStart(false))
        ++end;
    // The old draw items of these items: those before the change and after it kept them.
    int startDI = start < first ? D.GetItem(start)->DrawItemNo : 0;
    if (startDI < 0 || startDI >= lines.Count())
        startDI = 0;
    int endDI = lines.Count() - 1;
    if (end > last && end < newCount - 1) {
        const int oldEnd = end - FAdded;
        endDI = std::clamp(D.GetItem(end)->DrawItemNo, 0, lines.Count() - 1);
        while (endDI + 1 < lines.Count() && lines.ItemNoAt(endDI + 1) == oldEnd)
            ++endDI;
    }
    StartDrawItemNo = std::min(StartDrawItemNo, startDI);
    EndDrawItemNo = std::max(EndDrawItemNo, endDI);
}
