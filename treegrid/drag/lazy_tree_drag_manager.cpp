/*
 * Follows a drag over the tree and answers which drop action it would take at the pointer.
 * Entering and moving both remember the event, scroll near an edge, find the target node and drop
 * mode, and then ask the tree's handler; a drop repeats the move first and is delivered only if
 * the answer is not Qt::IgnoreAction. The target node and drop mode are kept in the tree, not
 * here.
 */
#include "treegrid/drag/lazy_tree_drag_manager.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"
#include "treegrid/clipboard/tree_registry.h"

#include <QMimeData>

#include <algorithm>

// A node dropped on becomes the parent, and the dropped nodes its last children. amNoWhere makes
// ProcessDrop turn the data away.
TLTNodeAttachMode DropModeToAttachMode(TLTDropMode mode)
{
    switch (mode) {
    case dmAbove:
        return amInsertBefore;
    case dmBelow:
        return amInsertAfter;
    case dmOnNode:
        return amAddChildLast;
    case dmNowhere:
        break;
    }
    return amNoWhere;
}

TBaseLazyTree* TLazyTreeDragManager::DragSource() const
{
    // Looked up on each use, because a stored pointer would dangle if the source tree were
    // destroyed during the drag. Null also stands for data that comes from no tree.
    return FDragSourceId ? FindRegisteredTree(FDragSourceId) : nullptr;
}

Qt::DropAction TLazyTreeDragManager::DragEnter(const QMimeData* data, Qt::KeyboardModifiers shift, QPoint point,
                                               Qt::DropActions allowed)
{
    FDataObject = data;
    FIsDropTarget = true;
    TBaseLazyTree* source = TBaseLazyTree::GetTreeFromDataObject(data);
    FDragSourceId = source ? source->RegistryId() : 0;
    FTree.FImpl->FScroller.ResetDragScrollStart();
    Rest(shift, point, allowed);
    Track(point);
    return Decide(shift, dsDragEnter, point, allowed);
}

Qt::DropAction TLazyTreeDragManager::DragOver(Qt::KeyboardModifiers shift, QPoint point, Qt::DropActions allowed)
{
    // The order matters: scrolling moves the rows under the pointer, so the hit test follows it,
    // and the decision passes on the drop mode that Track has set.
    Rest(shift, point, allowed);
    Track(point);
    return Decide(shift, dsDragMove, point, allowed);
}

void TLazyTreeDragManager::Rest(Qt::KeyboardModifiers shift, QPoint point, Qt::DropActions allowed)
{
    FLastShift = shift;
    FLastPoint = point;
    FLastAllowed = allowed;
    ScrollNearEdges(point);
    // The toolkit reports a drag only when it moves; near an edge the auto-scroll timer repeats the move meanwhile.
    FTree.FImpl->FScroller.KeepDragScrolling(point.x(), point.y());
}

void TLazyTreeDragManager::RepeatDragOver()
{
    // A repeat that arrives after the drag has left or dropped must not pick a target again.
    if (FIsDropTarget)
        DragOver(FLastShift, FLastPoint, FLastAllowed);
}

void TLazyTreeDragManager::ScrollNearEdges(QPoint point)
{
    const TScrollDirections directions = FTree.FImpl->FScroller.GetScrollDirections(point.x(), point.y());
    const int clientHeight = FTree.ClientHeight();
    // Capped at the visible height, so that one step does not jump past rows that were never
    // shown.
    const int stepY = std::min(FTree.ScrollBarOptions().VerticalIncrement(), clientHeight);
    const int stepX = FTree.ScrollBarOptions().HorizontalIncrement();
    int dx = 0;
    int dy = 0;
    if (directions.Contains(sdUp) && FTree.OffsetY() != 0)
        dy = stepY;
    // OffsetY is 0 at the top and falls as the tree scrolls down: with 300 visible of 1000, the
    // end is reached at -700, as 300 + 700 = 1000.
    if (directions.Contains(sdDown) && clientHeight - FTree.OffsetY() != FTree.RangeY())
        dy = -stepY;
    if (directions.Contains(sdLeft) && FTree.EffectiveOffsetX() != 0)
        dx = stepX;
    if (directions.Contains(sdRight) && FTree.ClientWidth() + FTree.EffectiveOffsetX() != FTree.RangeX())
        dx = -stepX;
    // Right to left a smaller offset shows more of the left.
    if (FTree.BiDiMode() != bdLeftToRight)
        dx = -dx;
    if (dx != 0 || dy != 0)
        FTree.SetOffsetXY(QPoint(FTree.OffsetX() + dx, FTree.OffsetY() + dy));
}

void TLazyTreeDragManager::DragLeave()
{
    FTree.StopTimer(ExpandTimer);
    FTree.FImpl->FScroller.StopAutoScroll();
    ClearDropTarget();
    Qt::DropAction none = Qt::IgnoreAction;
    // Sent after the target is cleared, with no source; the handler's answer and action are
    // ignored, as there is nothing left to decide.
    FTree.DoDragOver(nullptr, {}, dsDragLeave, QPoint(0, 0), FTree.LastDropMode(), none);
    FIsDropTarget = false;
    FDataObject = nullptr;
    FDragSourceId = 0;
}

Qt::DropAction TLazyTreeDragManager::Drop(const QMimeData* data, Qt::KeyboardModifiers shift, QPoint point,
                                          Qt::DropActions allowed)
{
    FTree.StopTimer(ExpandTimer);
    FDataObject = data;
    // Runs on each way out, but only after the drop handler, which can therefore still read the
    // target node from the tree.
    auto leave = OnScopeExit([&] {
        FTree.FImpl->FScroller.StopAutoScroll();
        ClearDropTarget();
        FIsDropTarget = false;
        FDataObject = nullptr;
    });
    // Brings target, mode and action up to date with the point of release. It may start the
    // auto-scroll again, which is why the cleanup stops it.
    Qt::DropAction effect = DragOver(shift, point, allowed);
    if (effect == Qt::IgnoreAction)
        return effect;
    // The action goes in by reference, so what the handler leaves there is what the drop reports
    // back.
    FTree.DoDragDrop(DragSource(), data, data ? data->formats() : QStringList(), shift, point, effect,
                     FTree.LastDropMode());
    return effect;
}

Qt::DropAction TLazyTreeDragManager::Decide(Qt::KeyboardModifiers shift, TDragState state, QPoint point,
                                            Qt::DropActions allowed)
{
    TBaseLazyTree* source = DragSource();
    Qt::DropAction effect = FTree.SuggestDropEffect(source, shift, point, allowed);
    // The suggested action is only a proposal that the handler may change. DoDragOver answers
    // false when OnDragOver is not set, and the drop is then refused.
    if (!FTree.DoDragOver(source, shift, state, point, FTree.LastDropMode(), effect))
        return Qt::IgnoreAction;
    return effect;
}

void TLazyTreeDragManager::Track(QPoint point)
{
    THitInfo hit;
    FTree.GetHitTestInfoAt(point.x(), point.y(), true, hit);
    const bool onLabelOrImage = hit.HitPositions.Intersects({hiOnItemLabel, hiOnNormalIcon, hiOnStateIcon});
    PLazyNode node = hit.HitNode;
    // In report mode only the main column's label and images lie on a node.
    if (node && FTree.TreeOptions().MiscOptions().Contains(toReportMode) &&
        !(onLabelOrImage && hit.HitColumn == FTree.Header()->MainColumn()))
        node = nullptr;
    TLTDropMode mode = dmNowhere;
    if (node) {
        mode = dmOnNode;
        if (!onLabelOrImage && FTree.TreeOptions().PaintOptions().Contains(toShowDropmark)) {
            const QRect r = FTree.GetDisplayRect(node, NoColumn, false);
            // A row with top 40 and height 20 is split at 50: y = 49 gives dmAbove, y = 50 gives
            // dmBelow.
            mode = point.y() < r.top() + r.height() / 2 ? dmAbove : dmBelow;
        }
    }
    PLazyNode& target = FTree.NodeLinks().FDropTargetNode;
    // Nothing changed, so the row is not repainted and a running expand delay goes on.
    if (node == target && mode == FTree.LastDropMode())
        return;
    FTree.SetLastDropMode(mode);
    // Only the mode changed: the row is repainted, but the expand delay is not started afresh.
    if (node == target) {
        if (node)
            FTree.InvalidateNode(node);
        return;
    }
    // AutoExpandDropTarget opens whatever node is the target when the timer fires, so the old
    // node's delay must not run on into the new one.
    FTree.StopTimer(ExpandTimer);
    if (target)
        FTree.InvalidateNode(target);
    target = node;
    if (node) {
        FTree.InvalidateNode(node);
        // Nodes already expanded start the timer too; AutoExpandDropTarget checks for that itself.
        if (FTree.TreeOptions().AutoOptions().Contains(toAutoDropExpand) && node->States.Contains(vsHasChildren))
            FTree.StartTimer(ExpandTimer, FTree.AutoExpandDelay());
    }
}

void TLazyTreeDragManager::ClearDropTarget()
{
    PLazyNode& target = FTree.NodeLinks().FDropTargetNode;
    if (target)
        FTree.InvalidateNode(target);
    target = nullptr;
}
