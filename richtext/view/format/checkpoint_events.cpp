// The checkpoint-visible event after the view scrolled: which checkpoint's section the view shows now.
#include "richtext/view/format/formatted_data_impl.h"

TCPEventKind TCustomDVFormattedData::GetCPEventKind() const
{
    auto* self = const_cast<TCustomDVFormattedData*>(this);
    auto* root = dynamic_cast<TCustomDVFormattedData*>(self->GetAbsoluteRootData());
    return root && root != this ? root->GetCPEventKind() : cpeNone;
}

TCheckpointData TCustomDVFormattedData::LastRaisedCP() const
{
    return F->LastRaisedCP;
}

void TCustomDVFormattedData::AfterVScroll()
{
    if (!IsAssignedCheckpointVisible())
        return;
    const TCPEventKind kind = GetCPEventKind();
    if (kind == cpeNone)
        return;
    const int viewTop = GetVOffs();
    const int viewBottom = viewTop + GetHeight();
    // Each change is told once: a checkpoint already told is not told again.
    const auto raise = [&](TCheckpointData cp) {
        if (cp == F->LastRaisedCP)
            return;
        F->LastRaisedCP = cp;
        DoCheckpointVisible(cp);
    };
    const auto clear = [&] {
        if (!F->LastRaisedCP)
            return;
        F->LastRaisedCP = nullptr;
        DoCheckpointVisible(nullptr);
    };
    // The first checkpoint that raises events and lies at or below the view top, and the last one
    // above it; a checkpoint without a draw item ends the scan.
    TCheckpointData above = nullptr;
    TCheckpointData first = nullptr;
    int firstY = 0;
    // Checkpoints reach their items without the item list: moves it defers are applied first.
    if (FirstCP)
        Items().ApplyAllShifts();
    for (TCheckpointData cp = FirstCP; cp; cp = cp->Next) {
        if (!cp->RaiseEvent)
            continue;
        const int no = cp->ItemInfo ? cp->ItemInfo->DrawItemNo : -1;
        if (no < 0 || no >= F->DrawItems.Count())
            break;
        const int y = F->DrawItems[no]->Top;
        if (y < viewTop) {
            above = cp;
            continue;
        }
        first = cp;
        firstY = y;
        break;
    }
    TCheckpointData end = NotAddedCP && NotAddedCP->RaiseEvent ? NotAddedCP.get() : nullptr;
    if (kind == cpeAsSectionStart) {
        if (first) {
            if (TCheckpointData cp = firstY >= viewBottom ? above : first)
                raise(cp);
        } else if (end && F->DocumentHeight < viewBottom) {
            raise(end);
        } else if (above) {
            raise(above);
        }
        return;
    }
    if (first) {
        if (firstY >= viewBottom)
            clear();
        else
            raise(first);
    } else if (end && F->DocumentHeight >= viewTop && F->DocumentHeight <= viewBottom) {
        raise(end);
    } else {
        clear();
    }
}
