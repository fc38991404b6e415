// Event dispatchers of the tree with their presets, change notifications and the tree's timers.
#include "treegrid/base_lazy_tree.h"
#include "platform/event_guard.h"

#include <QDataStream>
#include <QPainter>
#include <QPoint>

#include <cstdint>
#include <exception>

// ---------------------------------------------------------------- dispatchers

void TBaseLazyTree::DoStateChange(TLazyTreeStates enter, TLazyTreeStates leave)
{
    // The event sees the states as they were; the change applies also when a handler throws.
    if (OnStateChange && !((enter - FStates) + (FStates * leave)).Empty()) {
        // The handler runs only if at least one state really changes, yet it receives the full
        // enter and leave sets. Entering tsChangePending while it is already set, with nothing to
        // leave, makes both terms of the test empty, so no event is raised.
        try {
            OnStateChange(this, enter, leave);
        } catch (...) {
            FStates = (FStates + enter) - leave;
            throw;
        }
    }
    // FStates is read again here, so state changes made by the handler itself are kept. Leave is
    // subtracted last, so a state named in both sets ends up cleared.
    FStates = (FStates + enter) - leave;
}

void TBaseLazyTree::DoChange(PLazyNode node)
{
    // Stopping the timer first keeps a delayed delivery from following this one. The handler still
    // sees tsChangePending set, because the state is left only after it returns.
    StopTimer(ChangeTimer);
    if (OnChange)
        OnChange(this, node);
    DoStateChange({}, {tsChangePending});
    FLastChangedNode = nullptr;
}

void TBaseLazyTree::DoStructureChange(PLazyNode node, TChangeReason reason)
{
    StopTimer(StructureChangeTimer);
    if (OnStructureChange)
        OnStructureChange(this, node, reason);
    DoStateChange({}, {tsStructureChangePending});
    FLastStructureChangeNode = nullptr;
    // RecordChangeEvent reads crIgnore as "no reason recorded yet". Without this reset the next
    // structure change would be merged with the one just delivered and reported as crAccumulated.
    FLastStructureChangeReason = crIgnore;
}

bool TBaseLazyTree::DoCollapsing(PLazyNode node)
{
    // Collapsing is permitted unless a handler clears the flag, which it receives by reference.
    // The expanding, copying and moving queries below work the same way.
    bool allowed = true;
    if (OnCollapsing)
        OnCollapsing(this, node, allowed);
    return allowed;
}

bool TBaseLazyTree::DoExpanding(PLazyNode node)
{
    bool allowed = true;
    if (OnExpanding)
        OnExpanding(this, node, allowed);
    return allowed;
}

void TBaseLazyTree::DoCollapsed(PLazyNode node)
{
    if (OnCollapsed)
        OnCollapsed(this, node);
}

void TBaseLazyTree::DoExpanded(PLazyNode node)
{
    if (OnExpanded)
        OnExpanded(this, node);
}

bool TBaseLazyTree::DoFocusChanging(PLazyNode oldNode, PLazyNode newNode, TColumnIndex oldColumn,
                                    TColumnIndex newColumn)
{
    // Staying in the same column is always permitted by the preset; moving to another needs a
    // header that accepts focus there. Going from column 0 to 1 without a header therefore presets
    // false. The handler sees this preset and may overrule it in either direction.
    bool allowed = oldColumn == newColumn || (Header() && Header()->AllowFocus(newColumn));
    if (OnFocusChanging)
        OnFocusChanging(this, oldNode, newNode, oldColumn, newColumn, allowed);
    return allowed;
}

void TBaseLazyTree::DoFocusChanged(PLazyNode node, TColumnIndex column)
{
    if (OnFocusChanged)
        OnFocusChanged(this, node, column);
}

void TBaseLazyTree::DoFreeNode(PLazyNode node)
{
    // This must come before FreeNodeRecord, because ForgetNode still reads the node's parent. It
    // also means the tree's own references are already gone when OnFreeNode runs.
    ForgetNode(node);
    // The record goes whatever the handler does; while the tree is being destroyed a
    // failing handler is reported and the remaining nodes are still freed.
    std::exception_ptr failure;
    // Nodes that were neither initialized nor given initial user data are freed without an event.
    if (OnFreeNode && node->States.Intersects({vsInitialized, vsInitialUserData})) {
        try {
            OnFreeNode(this, node);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    FreeNodeRecord(node);
    if (!failure)
        return;
    // By now the record is gone, so a caller that catches this exception must not use the node
    // again.
    if (!FDestroying)
        std::rethrow_exception(failure);
    Guarded("Freeing a node of a destroyed tree", [&] { std::rethrow_exception(failure); });
}

// Clears each listed field that still points to the node, so none of them dangles once the record
// is freed. A new field that remembers a node between calls needs an entry here as well.
void TBaseLazyTree::ForgetNode(PLazyNode node)
{
    if (FLastChangedNode == node)
        FLastChangedNode = nullptr;
    if (FCurrentHotNode == node)
        FCurrentHotNode = nullptr;
    if (FDropTargetNode == node)
        FDropTargetNode = nullptr;
    if (FLastSelected == node)
        FLastSelected = nullptr;
    if (FCheckNode == node)
        FCheckNode = nullptr;
    if (FLastDragTarget == node)
        FLastDragTarget = nullptr;
    if (FLastSearchNode == node)
        FLastSearchNode = nullptr;
    if (FHeightTrackNode == node)
        FHeightTrackNode = nullptr;
    if (FRangeAnchor == node)
        FRangeAnchor = nullptr;
    if (FFocusedNode == node)
        FFocusedNode = nullptr;
    // A pending structure change about a freed node is reported for its parent instead.
    if (FLastStructureChangeNode == node) {
        PLazyNode parent = node->Parent;
        // The root is internal and is shown to handlers as null. If the pending node was a
        // top-level one, the event therefore reports null with crAccumulated, since the recorded
        // reason described the node that is now gone.
        FLastStructureChangeNode = parent == FRoot ? nullptr : parent;
        FLastStructureChangeReason = crAccumulated;
    }
}

void TBaseLazyTree::DoInitNode(PLazyNode parent, PLazyNode node, TLazyNodeInitStates& initStates)
{
    if (OnInitNode)
        OnInitNode(this, parent, node, initStates);
}

bool TBaseLazyTree::DoInitChildren(PLazyNode node, std::uint32_t& childCount)
{
    // The result tells the caller whether a handler was asked; on false, childCount keeps the
    // value passed in.
    if (!OnInitChildren)
        return false;
    OnInitChildren(this, node, childCount);
    return true;
}

void TBaseLazyTree::DoResetNode(PLazyNode node)
{
    if (OnResetNode)
        OnResetNode(this, node);
}

void TBaseLazyTree::DoMeasureItem(QPainter* canvas, PLazyNode node, int& nodeHeight)
{
    if (OnMeasureItem)
        OnMeasureItem(this, canvas, node, nodeHeight);
}

void TBaseLazyTree::DoNodeCopied(PLazyNode node)
{
    if (OnNodeCopied)
        OnNodeCopied(this, node);
}

void TBaseLazyTree::DoNodeMoved(PLazyNode node)
{
    if (OnNodeMoved)
        OnNodeMoved(this, node);
}

bool TBaseLazyTree::DoNodeCopying(PLazyNode node, PLazyNode newParent)
{
    bool allowed = true;
    if (OnNodeCopying)
        OnNodeCopying(this, node, newParent, allowed);
    return allowed;
}

bool TBaseLazyTree::DoNodeMoving(PLazyNode node, PLazyNode newParent)
{
    bool allowed = true;
    if (OnNodeMoving)
        OnNodeMoving(this, node, newParent, allowed);
    return allowed;
}

void TBaseLazyTree::DoLoadNode(PLazyNode node, QDataStream& stream)
{
    // Handlers get null in place of the internal root node, here and in DoSaveNode.
    if (OnLoadNode)
        OnLoadNode(this, node == FRoot ? nullptr : node, stream);
}

void TBaseLazyTree::DoSaveNode(PLazyNode node, QDataStream& stream)
{
    if (OnSaveNode)
        OnSaveNode(this, node == FRoot ? nullptr : node, stream);
}

int TBaseLazyTree::DoCompareNodes(PLazyNode node1, PLazyNode node2, TColumnIndex column)
{
    // Without a handler all nodes compare as equal.
    int result = 0;
    if (OnCompareNodes)
        OnCompareNodes(this, node1, node2, column, result);
    return result;
}

int TBaseLazyTree::DoGetNodeDataSize()
{
    int size = 0;
    if (OnGetNodeDataSize)
        OnGetNodeDataSize(this, size);
    return size;
}

void TBaseLazyTree::DoUpdating(TLTUpdateState state)
{
    if (OnUpdating)
        OnUpdating(this, state);
}

void TBaseLazyTree::DoScroll(int deltaX, int deltaY)
{
    if (OnScroll)
        OnScroll(this, deltaX, deltaY);
}

QPoint TBaseLazyTree::DoGetCellContentMargin(PLazyNode, TColumnIndex, TLTCellContentMarginType)
{
    return QPoint(0, 0);
}

int TBaseLazyTree::DoShowScrollbar(Qt::Orientation bar, bool show, int maximum, int page, int position,
                                   bool enabled)
{
    // The window is updated before the event, so the handler is only informed and cannot alter the
    // returned value.
    const int result = FWindow->SetScrollBar(bar, maximum, page, position, show, enabled);
    if (OnShowScrollbar)
        OnShowScrollbar(this, bar, show);
    return result;
}

bool TBaseLazyTree::DoGetCellIsEmpty(PLazyNode node, TColumnIndex column)
{
    // Without a handler every cell counts as empty.
    bool isEmpty = true;
    if (OnGetCellIsEmpty)
        OnGetCellIsEmpty(this, node, column, isEmpty);
    return isEmpty;
}

int TBaseLazyTree::DoGetNodeWidth(PLazyNode, TColumnIndex)
{
    return 0;
}

bool TBaseLazyTree::HasImage(PLazyNode, bool, TColumnIndex, int& width)
{
    // The width is set even though there is no image, so the caller never reads an unset value.
    width = 0;
    return false;
}

int TBaseLazyTree::GetMaxRightExtent()
{
    return 0;
}

void TBaseLazyTree::GetHitPositionLTR(THitInfo&, int, int, int) {}

// ---------------------------------------------------------------- notifications and timers

void TBaseLazyTree::RecordChangeEvent(bool structureChange, PLazyNode node, TChangeReason reason)
{
    if (structureChange) {
        // An active timer means the pending state was already entered, so only the countdown is
        // cancelled. The notifying method restarts it, which lets a burst of changes end in one
        // event after the last of them.
        if (FTimers->IsActive(StructureChangeTimer))
            StopTimer(StructureChangeTimer);
        else
            DoStateChange({tsStructureChangePending});
        FLastStructureChangeNode = node;
        // The node of the latest change wins, but reasons merge. The first real reason is kept as
        // it is, a second one turns it into crAccumulated even if both are equal, and crIgnore
        // never replaces a recorded reason.
        if (FLastStructureChangeReason == crIgnore)
            FLastStructureChangeReason = reason;
        else if (reason != crIgnore)
            FLastStructureChangeReason = crAccumulated;
    } else {
        if (FTimers->IsActive(ChangeTimer))
            StopTimer(ChangeTimer);
        else
            DoStateChange({tsChangePending});
        FLastChangedNode = node;
    }
}

void TBaseLazyTree::NotifyChange(PLazyNode node)
{
    RecordChangeEvent(false, node, crIgnore);
    // During an update the change is only recorded: the pending state and the node stay set, and
    // no timer is left running.
    if (FUpdateCount > 0)
        return;
    // With no delay or in synchronous mode the handler runs inside this call, so its exceptions
    // reach the caller.
    if (FChangeDelay == 0 || FStates.Contains(tsSynchMode))
        DoChange(node);
    else
        StartTimer(ChangeTimer, FChangeDelay);
}

void TBaseLazyTree::NotifyStructureChange(PLazyNode node, TChangeReason reason)
{
    RecordChangeEvent(true, node, reason);
    if (FUpdateCount > 0)
        return;
    DeliverStructureChange();
}

void TBaseLazyTree::DeliverStructureChange()
{
    // Makes the call harmless when no structure change is waiting.
    if (!FStates.Contains(tsStructureChangePending))
        return;
    if (FChangeDelay == 0 || FStates.Contains(tsSynchMode))
        DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
    else
        StartTimer(StructureChangeTimer, FChangeDelay);
}

void TBaseLazyTree::StartTimer(int id, int interval)
{
    FTimers->Start(id, interval);
}

void TBaseLazyTree::StopTimer(int id)
{
    FTimers->Stop(id);
}

void TBaseLazyTree::TimerFired(int id)
{
    Guarded("Tree timer", [this, id] {
        switch (id) {
        case ChangeTimer:
            // The node is read when the timer fires, not when it was started. If ForgetNode
            // cleared it in between, OnChange receives null.
            DoChange(FLastChangedNode);
            break;
        case StructureChangeTimer:
            DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
            break;
        case SearchTimer:
            DoStateChange({}, {tsIncrementalSearching});
            StopTimer(SearchTimer);
            FLastSearchNode = nullptr;
            break;
        default:
            // The other cases stop their own timers, DoChange and DoStructureChange doing so as
            // their first step. An unknown id is stopped here so that it does not keep firing.
            StopTimer(id);
            break;
        }
    });
}
