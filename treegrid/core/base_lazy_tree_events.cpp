// Event dispatchers of the tree with their presets, change notifications and the tree's timers.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"

#include <QDataStream>
#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <cstdint>
#include <exception>

// ---------------------------------------------------------------- dispatchers

void TBaseLazyTree::DoStateChange(TLazyTreeStates enter, TLazyTreeStates leave)
{
    // The event sees the states as they were; the change applies also when a handler throws.
    auto apply = OnScopeExit([&] { FImpl->FStates = (FImpl->FStates + enter) - leave; });
    // The event is raised only for a real difference: states to enter that are not yet set, or
    // states to leave that are. Entering a state already held passes silently.
    if (OnStateChange && !((enter - FImpl->FStates) + (FImpl->FStates * leave)).Empty())
        OnStateChange(this, enter, leave);
}

void TBaseLazyTree::DoChange(PLazyNode node)
{
    // Stopped first, so a direct call while a delayed change waits does not lead to a second event
    // for it.
    StopTimer(ChangeTimer);
    if (OnChange)
        OnChange(this, node);
    DoStateChange({}, {tsChangePending});
    FImpl->FLastChangedNode = nullptr;
}

void TBaseLazyTree::DoStructureChange(PLazyNode node, TChangeReason reason)
{
    StopTimer(StructureChangeTimer);
    if (OnStructureChange)
        OnStructureChange(this, node, reason);
    DoStateChange({}, {tsStructureChangePending});
    FImpl->FLastStructureChangeNode = nullptr;
    // Back to crIgnore, the mark for no reason recorded, so that the next change starts with its
    // own reason instead of counting as accumulated.
    FImpl->FLastStructureChangeReason = crIgnore;
}

bool TBaseLazyTree::DoCollapsing(PLazyNode node)
{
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
    FImpl->NotifyAccessible(TImpl::TAccessibleChange::Toggled);
}

void TBaseLazyTree::DoExpanded(PLazyNode node)
{
    if (OnExpanded)
        OnExpanded(this, node);
    FImpl->NotifyAccessible(TImpl::TAccessibleChange::Toggled);
}

bool TBaseLazyTree::DoFocusChanging(PLazyNode oldNode, PLazyNode newNode, TColumnIndex oldColumn,
                                    TColumnIndex newColumn)
{
    // The preset allows staying in the column; moving to another needs a header that lets it take
    // the focus. The handler has the last word and can turn the answer either way.
    bool allowed = oldColumn == newColumn || (Header() && Header()->AllowFocus(newColumn));
    if (OnFocusChanging)
        OnFocusChanging(this, oldNode, newNode, oldColumn, newColumn, allowed);
    return allowed;
}

void TBaseLazyTree::DoFocusChanged(PLazyNode node, TColumnIndex column)
{
    if (OnFocusChanged)
        OnFocusChanged(this, node, column);
    FImpl->NotifyAccessible(TImpl::TAccessibleChange::Focus);
}

void TBaseLazyTree::DoFreeNode(PLazyNode node)
{
    // Done while the record still exists, since a pending structure change is moved on to the
    // node's parent.
    FImpl->ForgetNode(node);
    // The record goes whatever the handler does; while the tree is being destroyed a
    // failing handler is reported and the remaining nodes are still freed.
    std::exception_ptr failure;
    // A node that was neither initialized nor given initial user data is freed without an event.
    if (OnFreeNode && node->States.Intersects({vsInitialized, vsInitialUserData})) {
        try {
            OnFreeNode(this, node);
        } catch (...) {
            // Held back so that the record below is freed first; letting it escape here would leak
            // the node.
            failure = std::current_exception();
        }
    }
    FreeNodeRecord(node);
    if (!failure)
        return;
    if (!FImpl->FDestroying)
        std::rethrow_exception(failure);
    // Rethrown inside the guard, which keeps it from breaking off the destruction of the tree.
    Guarded("Freeing a node of a destroyed tree", [&] { std::rethrow_exception(failure); });
}

// Clears the tree's links to a node about to be freed. A new field that holds a node needs its own
// test here, or it would dangle after the record is gone.
void TBaseLazyTree::TImpl::ForgetNode(PLazyNode node)
{
    if (FLastChangedNode == node)
        FLastChangedNode = nullptr;
    if (FNodeLinks.FCurrentHotNode == node)
        FNodeLinks.FCurrentHotNode = nullptr;
    if (FNodeLinks.FDropTargetNode == node)
        FNodeLinks.FDropTargetNode = nullptr;
    if (FNodeLinks.FLastSelected == node)
        FNodeLinks.FLastSelected = nullptr;
    if (FNodeLinks.FCheckNode == node)
        FNodeLinks.FCheckNode = nullptr;
    if (FNodeLinks.FLastDragTarget == node)
        FNodeLinks.FLastDragTarget = nullptr;
    if (FNodeLinks.FLastSearchNode == node)
        FNodeLinks.FLastSearchNode = nullptr;
    if (FNodeLinks.FHeightTrackNode == node)
        FNodeLinks.FHeightTrackNode = nullptr;
    if (FSelection.FRangeAnchor == node)
        FSelection.FRangeAnchor = nullptr;
    if (FFocusedNode == node)
        FFocusedNode = nullptr;
    if (!FDragSelection.Empty())
        FDragSelection.Forget(node);
    // A pending structure change about a freed node is reported for its parent instead.
    if (FLastStructureChangeNode == node) {
        // The internal root is not shown to handlers: for a freed top-level node the pending
        // change is reported with a null node, meaning the tree as a whole.
        PLazyNode parent = node->Parent;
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
    // False tells the caller that nobody was asked and childCount is untouched; true does not
    // promise that there are children.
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
    // Handlers see the internal root as null, here and when saving.
    if (OnLoadNode)
        OnLoadNode(this, node == FImpl->FRoot ? nullptr : node, stream);
}

void TBaseLazyTree::DoSaveNode(PLazyNode node, QDataStream& stream)
{
    if (OnSaveNode)
        OnSaveNode(this, node == FImpl->FRoot ? nullptr : node, stream);
}

int TBaseLazyTree::DoCompareNodes(PLazyNode node1, PLazyNode node2, TColumnIndex column)
{
    // Without a handler all nodes compare equal.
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

QPoint TBaseLazyTree::DoGetCellContentMargin(PLazyNode node, TColumnIndex column, TLTCellContentMarginType type)
{
    if (!OnBeforeCellPaint)
        return QPoint(0, 0);
    // The before-cell-paint event is asked with the text rectangle as cell and content; nothing is painted (the
    // measuring canvas has no surface).
    const QRect cell = GetDisplayRect(node, column, true);
    // Content starts out equal to the cell, so a handler that leaves it alone yields a margin of
    // 0.
    QRect content = cell;
    DoBeforeCellPaint(MeasureCanvas(), node, column, cpmGetContentMargin, cell, content);
    switch (type) {
    case ccmtTopLeftOnly:
        return QPoint(content.left() - cell.left(), content.top() - cell.top());
    case ccmtBottomRightOnly:
        return QPoint(RectRight(cell) - RectRight(content), RectBottom(cell) - RectBottom(content));
    case ccmtAllSides:
        break;
    }
    // Both sides together. If the handler moves the left edge of a 100 wide cell in by 4 and the
    // right edge by 6, the content is 90 wide: the horizontal margin is 4 for top-left, 6 for
    // bottom-right and 10 here.
    return QPoint(cell.width() - content.width(), cell.height() - content.height());
}

int TBaseLazyTree::DoShowScrollbar(Qt::Orientation bar, bool show, int maximum, int page, int position,
                                   bool enabled)
{
    // The window's scroll bar is set before the event, so the handler learns of the change but
    // cannot prevent it.
    const int result = FImpl->FWindow->SetScrollBar(bar, maximum, page, position, show, enabled);
    if (OnShowScrollbar)
        OnShowScrollbar(this, bar, show);
    return result;
}

bool TBaseLazyTree::DoGetCellIsEmpty(PLazyNode node, TColumnIndex column)
{
    // A cell counts as empty unless a handler says otherwise.
    bool isEmpty = true;
    if (OnGetCellIsEmpty)
        OnGetCellIsEmpty(this, node, column, isEmpty);
    return isEmpty;
}

// With this width GetMaxRightExtent measures just indentation, images and check boxes.
int TBaseLazyTree::DoGetNodeWidth(PLazyNode, TColumnIndex)
{
    return 0;
}

bool TBaseLazyTree::HasImage(PLazyNode node, bool stateImage, TColumnIndex column, int& width)
{
    // Set before the early returns, so a caller that gets false finds 0.
    width = 0;
    TImageList* defaultImages = stateImage ? FImpl->FStateImages : FImpl->FImages;
    // Without a default list the image event is not asked at all.
    if (!defaultImages)
        return false;
    bool ghosted = false;
    int index = -1;
    TImageList* images = DoGetImageIndex(node, stateImage ? ikState : ikNormal, column, ghosted, index);
    if (index < 0)
        return false;
    // A list supplied for this cell takes precedence over the default one, also for the width.
    width = (images ? images : defaultImages)->Width();
    return true;
}

int TBaseLazyTree::GetMaxRightExtent()
{
    TImpl& d = *FImpl;
    // Example: level 2 with the root shown and an indent of 18 gives 54; a 16 wide image list adds
    // 18, a 13 wide check box 15 and a text of 100 the rest, 187. A margin of 4 makes the result
    // 191.
    const bool showRoot = TreeOptions().PaintOptions().Contains(toShowRoot);
    int imagesWidth = 0;
    // Room is reserved for both lists whether or not a node shows an image, so the result can
    // exceed what is drawn.
    if (d.FStateImages)
        imagesWidth += d.FStateImages->Width() + 2;
    if (d.FImages)
        imagesWidth += d.FImages->Width() + 2;
    const int checkWidth =
        TreeOptions().MiscOptions().Contains(toCheckSupport) && CheckImageWidth() > 0 ? CheckImageWidth() + 2 : 0;
    int extent = 0;
    int nodeTop = 0;
    const int bottom = ClientHeight();
    // The walk stops at the first row that begins at or below the client area's bottom, so the
    // cost depends on the rows in view and not on the size of the tree.
    for (PLazyNode node = GetNodeAt(0, 0, true, nodeTop); node && nodeTop < bottom;
         node = GetNextVisibleNoInit(node)) {
        int x = (static_cast<int>(GetNodeLevel(node)) + (showRoot ? 1 : 0)) * d.FIndent + imagesWidth;
        if (CheckType(node) != ctNone)
            x += checkWidth;
        extent = std::max(extent, x + DoGetNodeWidth(node, NoColumn));
        nodeTop += node->NodeHeight;
    }
    return extent + d.FMargin;
}


// ---------------------------------------------------------------- notifications and timers

void TBaseLazyTree::RecordChangeEvent(bool structureChange, PLazyNode node, TChangeReason reason)
{
    if (structureChange) {
        // A running timer means the pending state is already entered. It is stopped so that the
        // caller can start the delay afresh.
        if (FImpl->FTimers->IsActive(StructureChangeTimer))
            StopTimer(StructureChangeTimer);
        else
            DoStateChange({tsStructureChangePending});
        FImpl->FLastStructureChangeNode = node;
        // The first reason is kept as it is, and a second one turns it into crAccumulated, even
        // when both are the same. A crIgnore that follows leaves the recorded reason alone.
        if (FImpl->FLastStructureChangeReason == crIgnore)
            FImpl->FLastStructureChangeReason = reason;
        else if (reason != crIgnore)
            FImpl->FLastStructureChangeReason = crAccumulated;
    } else {
        if (FImpl->FTimers->IsActive(ChangeTimer))
            StopTimer(ChangeTimer);
        else
            DoStateChange({tsChangePending});
        FImpl->FLastChangedNode = node;
    }
}

void TBaseLazyTree::NotifyChange(PLazyNode node)
{
    // Recorded before the update count is tested, so a change made during an update stays pending
    // although no event is raised yet.
    RecordChangeEvent(false, node, crIgnore);
    if (FImpl->FUpdateCount > 0)
        return;
    // Recording stopped the timer, so a burst gives one event, for the last node. With a delay of
    // 100, changes at 0, 40 and 80 are reported together at 180.
    if (FImpl->FChangeDelay == 0 || FImpl->FStates.Contains(tsSynchMode))
        DoChange(node);
    else
        StartTimer(ChangeTimer, FImpl->FChangeDelay);
}

void TBaseLazyTree::NotifyStructureChange(PLazyNode node, TChangeReason reason)
{
    RecordChangeEvent(true, node, reason);
    if (FImpl->FUpdateCount > 0)
        return;
    FImpl->DeliverStructureChange();
}

void TBaseLazyTree::TImpl::DeliverStructureChange()
{
    // Makes the call harmless when nothing is waiting, for instance after the change was already
    // delivered.
    if (!FStates.Contains(tsStructureChangePending))
        return;
    if (FChangeDelay == 0 || FStates.Contains(tsSynchMode))
        FTree.DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
    else
        FTree.StartTimer(StructureChangeTimer, FChangeDelay);
}

void TBaseLazyTree::StartTimer(int id, int interval)
{
    FImpl->FTimers->Start(id, interval);
}

void TBaseLazyTree::StopTimer(int id)
{
    FImpl->FTimers->Stop(id);
}

void TBaseLazyTree::TimerFired(int id)
{
    // An exception from a handler ends at the guard instead of travelling into the code that runs
    // the timers.
    Guarded("Tree timer", [this, id] {
        switch (id) {
        case ChangeTimer:
            // DoChange stops the timer itself, as DoStructureChange does for its own, so neither
            // case stops it here.
            DoChange(FImpl->FLastChangedNode);
            break;
        case StructureChangeTimer:
            DoStructureChange(FImpl->FLastStructureChangeNode, FImpl->FLastStructureChangeReason);
            break;
        case ExpandTimer:
            // The drop target the mouse rests on opens.
            AutoExpandDropTarget();
            break;
        case SearchTimer:
            FImpl->FInput.ResetSearch();
            break;
        case EditTimer:
            StartEditing();
            break;
        case ScrollTimer:
            FImpl->FScroller.AutoScrollTimer();
            break;
        case HeaderTimer:
            FImpl->Header().HandleHeaderTimer();
            break;
        default:
            // A timer nobody handles is stopped, or it could go on firing for nothing.
            StopTimer(id);
            break;
        }
    });
}
