// Mouse buttons and moves on a tree's rows: focus and selection, expand buttons, check boxes, deferred
// editing, the rubber band and hot tracking.
#include "treegrid/input/lazy_tree_input.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "platform/cursors.h"
#include "platform/event_guard.h"
#include "treegrid/tree_resources.h"
#include "platform/system_metrics.h"

#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Drops bits such as Qt::KeypadModifier, so that a comparison with Qt::NoModifier means "no Shift,
// Ctrl or Alt" and nothing else.
Qt::KeyboardModifiers ShiftState(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

// Returns true for an event used up by ending a panning. A press made while the rows pan stops the
// panning and its button is kept in FPanningEndButton, so that the release of that same button is
// taken too and does not count as a click on a row.
bool TLazyTreeInput::TakeClickEndingPanning(QMouseEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (event->button() != FPanningEndButton)
            return false;
        FPanningEndButton = Qt::NoButton;
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    // Each new press forgets the remembered button. If its release never arrived, a later and
    // unrelated release would otherwise be swallowed.
    FPanningEndButton = Qt::NoButton;
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    if (!d.FScroller.Panning())
        return false;
    FTree.CancelHint();
    d.FScroller.StopWheelPanning();
    FPanningEndButton = event->button();
    return true;
}

void TLazyTreeInput::MouseDown(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const TLTSelectionOptions selection = FTree.TreeOptions().SelectionOptions();
    FTree.CancelHint();
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return;
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // Panning needs an idle header and contents larger than the client area in at least one
    // direction. It comes before the selection check, so it works without toMiddleClickSelect, and
    // it returns without reaching ButtonDown, which leaves focus and selection alone.
    if (button == Qt::MiddleButton && FTree.TreeOptions().MiscOptions().Contains(toWheelPanning)
        && FTree.Header()->States().Empty()
        && (FTree.RangeX() > FTree.ClientWidth() || FTree.RangeY() > FTree.ClientHeight())) {
        FTree.DoStateChange({tsMiddleButtonDown});
        d.FScroller.StartWheelPanning(p);
        return;
    }
    // The button state is set before the checks that may end the press early; MouseUp removes it
    // whether or not ButtonDown has run.
    FTree.DoStateChange({button == Qt::LeftButton    ? tsLeftButtonDown
                         : button == Qt::RightButton ? tsRightButtonDown
                                                     : tsMiddleButtonDown});
    // The right and middle buttons select only when allowed, and never while the header is busy.
    if (button != Qt::LeftButton
        && (!FTree.Header()->States().Empty()
            || !selection.Contains(button == Qt::RightButton ? toRightClickSelect : toMiddleClickSelect)))
        return;
    THitInfo hitInfo;
    FTree.GetHitTestInfoAt(p.x(), p.y(), true, hitInfo);
    ButtonDown(button, event->modifiers(), p, hitInfo);
}

void TLazyTreeInput::MouseUp(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const TLTSelectionOptions selection = FTree.TreeOptions().SelectionOptions();
    THitInfo hitInfo;
    switch (event->button()) {
    case Qt::LeftButton:
        // Ends a row height change, begun or only pending, together with the button state. The
        // height was already applied during the moves, so nothing is left to commit.
        FTree.DoStateChange({}, {tsLeftButtonDown, tsNodeHeightTracking, tsNodeHeightTrackPending});
        FTree.GetHitTestInfoAt(p.x(), p.y(), true, hitInfo);
        ButtonUp(Qt::LeftButton, event->modifiers(), hitInfo);
        break;
    case Qt::RightButton:
        FTree.DoStateChange({}, {tsRightButtonDown, tsPopupMenuShown});
        if (!FTree.Header()->States().Empty())
            break;
        FTree.CancelHint();
        FTree.GetHitTestInfoAt(p.x(), p.y(), true, hitInfo);
        // The selection is settled first, so the menu calls below see the final one.
        if (selection.Contains(toRightClickSelect))
            ButtonUp(Qt::RightButton, event->modifiers(), hitInfo);
        FTree.DoPopupMenu(hitInfo.HitNode, hitInfo.HitColumn, p);
        FTree.ContextMenu(FTree.viewport()->mapToGlobal(p));
        break;
    case Qt::MiddleButton:
        FTree.DoStateChange({}, {tsMiddleButtonDown});
        if (FTree.FImpl->FScroller.Panning()) {
            // Released without moving: panning goes on until the next click; after a drag it ends.
            if (FTree.TreeStates().Contains(tsWheelScrolling))
                FTree.DoStateChange({}, {tsWheelPanning});
            else
                FTree.FImpl->FScroller.StopWheelPanning();
            break;
        }
        if (!FTree.Header()->States().Empty() || !selection.Contains(toMiddleClickSelect))
            break;
        FTree.GetHitTestInfoAt(p.x(), p.y(), true, hitInfo);
        ButtonUp(Qt::MiddleButton, event->modifiers(), hitInfo);
        break;
    default:
        break;
    }
}

void TLazyTreeInput::DoubleClick(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    THitInfo hitInfo;
    if (event->button() == Qt::LeftButton
        || (event->button() == Qt::RightButton
            && FTree.TreeOptions().SelectionOptions().Contains(toRightClickSelect))
        || (event->button() == Qt::MiddleButton
            && FTree.TreeOptions().SelectionOptions().Contains(toMiddleClickSelect))) {
        const TLazyTreeState state = event->button() == Qt::LeftButton    ? tsLeftDblClick
                                     : event->button() == Qt::RightButton ? tsRightDblClick
                                                                          : tsMiddleDblClick;
        FTree.DoStateChange({state});
        // The double click state lasts just as long as the DblClick call and is removed on every
        // way out of this block.
        auto leave = OnScopeExit([&] { FTree.DoStateChange({}, {state}); });
        FTree.GetHitTestInfoAt(p.x(), p.y(), true, hitInfo);
        DblClick(event->modifiers(), hitInfo);
    }
}

// Decides what a press means, in order of priority: leaving an edit, resizing a row, an expand
// button, a check box, then selection, band, focus and drag. Much of it is only marked as pending
// here; MouseMove turns it into a drag or a band, and ButtonUp completes or drops it.
void TLazyTreeInput::ButtonDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p,
                                THitInfo& hitInfo)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    const TLTSelectionOptions selection = FTree.TreeOptions().SelectionOptions();
    const TLTMiscOptions misc = FTree.TreeOptions().MiscOptions();
    TLTHeader* header = FTree.Header();

    // A press calls off an edit that an earlier click had scheduled but whose timer has not fired
    // yet.
    if (d.FStates.Contains(tsEditPending)) {
        FTree.StopTimer(EditTimer);
        FTree.DoStateChange({}, {tsEditPending});
    }
    // When the running edit refuses to end, the press does nothing more: focus and selection stay
    // with the edited node.
    if (d.FStates.Contains(tsEditing) && !FTree.EndEditNode())
        return;
    if (!FTree.hasFocus() && FTree.focusPolicy() != Qt::NoFocus) {
        FTree.setFocus(Qt::MouseFocusReason);
        // Taking the focus runs focus handlers at once, and these may change the rows, so the
        // earlier hit result is not relied on.
        FTree.GetHitTestInfoAt(p.x(), p.y(), true, hitInfo);
    }
    // ButtonUp compares this with the column under the release; DoColumnClick is called only when
    // both are the same.
    header->Columns().SetClickIndex(hitInfo.HitColumn);

    const THitPositions hit = hitInfo.HitPositions;
    PLazyNode node = hitInfo.HitNode;
    bool columnChange = false;
    TColumnIndex newColumn = d.FFocusedColumn;
    if (hit.Contains(hiOnItemLabel) || selection.Contains(toFullRowSelect) || misc.Contains(toGridExtensions)) {
        // columnChange looks at the column hit, newColumn at the one to be focused. With focus and
        // main column both 0 and a press in column 2 without toExtendedFocus, columnChange is true
        // while newColumn is 0; the press then schedules no edit.
        columnChange = hitInfo.HitColumn != d.FFocusedColumn;
        newColumn = selection.Contains(toExtendedFocus) ? hitInfo.HitColumn : header->MainColumn();
        // A column that may not take the focus leaves the focused column as it is, while the node
        // can still be focused.
        if (columnChange && header->ColumnCount() > 0 && !header->AllowFocus(newColumn)) {
            columnChange = false;
            newColumn = d.FFocusedColumn;
        }
    }
    Qt::KeyboardModifiers shiftState = ShiftState(modifiers);
    const bool altPressed = shiftState.testFlag(Qt::AltModifier);
    // From here on Alt counts as no modifier. It acts through altPressed alone, which rules out
    // both kinds of hit below, so an Alt press moves no focus and can start a band even on a
    // label.
    shiftState &= ~Qt::AltModifier;

    const bool isLabelHit = !altPressed && !selection.Contains(toSimpleDrawSelection)
                            && (hit.Contains(hiOnItemLabel) || hit.Contains(hiOnNormalIcon));
    // A hit on the rest of the row, outside label, button and check box. It counts only with full
    // row selection, or with grid extensions inside a real column.
    const bool isCellHit = !altPressed && !isLabelHit && node && !hit.Contains(hiOnItemButton)
                           && !hit.Contains(hiOnItemCheckbox)
                           && (selection.Contains(toFullRowSelect)
                               || (misc.Contains(toGridExtensions) && hitInfo.HitColumn >= 0));
    const bool isAnyHit = isLabelHit || isCellHit;
    const bool multiSelect = selection.Contains(toMultiSelect);
    // Read before the selection changes below, so it tells whether the node was selected when the
    // press came.
    const bool nodeSelected = isAnyHit && FTree.Selected(node);
    const bool fullRowDrag = misc.Contains(toFullRowDrag);
    // Away from the label a drag needs toFullRowDrag as well; without it such a press is left free
    // for the band.
    const bool autoDrag = node && FTree.DoDragAllowed(node, newColumn) && (!isCellHit || fullRowDrag);

    if (button == Qt::LeftButton && misc.Contains(toNodeHeightResize)) {
        if (PLazyNode trackNode = SplitterNode(hitInfo)) {
            d.FNodeLinks.FHeightTrackNode = trackNode;
            FHeightTrackColumn = hitInfo.HitColumn;
            // The top of the row is the fixed point from which MouseMove measures the new height.
            FHeightTrackPoint = FTree.GetDisplayRect(trackNode, NoColumn, false).topLeft();
            FTree.DoStateChange({tsNodeHeightTrackPending});
            return;
        }
    }
    // An expand button uses up the press: neither focus nor selection changes. The button of a
    // node without children falls through and is treated like the rest of the row.
    if (hit.Contains(hiOnItemButton) && node && FTree.HasChildren(node)) {
        FTree.ToggleNode(node);
        return;
    }
    if (hit.Contains(hiOnItemCheckbox)) {
        // Only the press is handled here. ButtonUp applies the new check state, and only if the
        // button is released over the same node.
        PressCheckBox(node, tsMouseCheckPending);
        return;
    }
    // A plain press, or any press while nothing is selected, sets the level anew. If no node was
    // hit, the last visible one gives the level, and a tree without visible nodes gives -1.
    if ((shiftState == Qt::NoModifier && d.FRoot->FirstChild) || FTree.SelectedCount() == 0) {
        PLazyNode levelNode = node ? node : FTree.GetLastVisible();
        d.FSelection.FLastSelectionLevel = levelNode ? static_cast<int>(FTree.GetNodeLevel(levelNode)) : -1;
    }
    const bool locked = d.FSelection.FLocked;
    // The node may be about to be dragged with the whole selection, so the clearing waits.
    // ButtonUp does it if no drag came of the press.
    if (multiSelect && shiftState == Qt::NoModifier && isAnyHit && autoDrag && nodeSelected && !locked)
        FTree.DoStateChange({tsClearPending});
    if (!locked) {
        const bool rightWithMenu = button == Qt::RightButton && node
                                   && FTree.DoGetPopupMenu(node, hitInfo.HitColumn, p) != nullptr;
        // Clears at once in two cases: a plain press on empty space in a multi-select tree, or a
        // press on a node that is unselected or cannot be dragged. A right press on a selected
        // node with a popup menu keeps the selection, so that the menu can act on all of it.
        if ((multiSelect && !isCellHit && !isLabelHit && !fullRowDrag && shiftState == Qt::NoModifier)
            || (isAnyHit && (!nodeSelected || (!autoDrag && !rightWithMenu))
                && (shiftState == Qt::NoModifier || !multiSelect))) {
            if (nodeSelected || (altPressed && node && hitInfo.HitColumn == header->MainColumn())) {
                // Narrows the selection to this node: with five selected, the other four go. If it
                // is already the only one, clearing and adding it again would just cause needless
                // changes.
                if (FTree.SelectedCount() > 1 || !FTree.Selected(node)) {
                    FTree.ClearSelection();
                    FTree.AddToSelection(node);
                    FTree.Invalidate();
                }
            } else {
                // The pressed node, if any, is added further down, once the focus change has been
                // allowed.
                FTree.ClearSelection();
            }
        }
    }
    // Only a node selected before this press qualifies, so a first click selects and a later one
    // edits. ButtonUp checks the remaining conditions and starts the timer.
    if (FTree.hasFocus() && (hit.Contains(hiOnItemLabel) || (misc.Contains(toGridExtensions) && hit.Contains(hiOnItem)))
        && nodeSelected && !columnChange && shiftState == Qt::NoModifier)
        FTree.DoStateChange({tsEditPending});

    if (!selection.Contains(toDisableDrawSelection) && !isLabelHit && !fullRowDrag && multiSelect) {
        // The band is only prepared here; MouseMove starts it once it is larger than the drag
        // threshold, so a shaky click selects nothing extra.
        FTree.DoStateChange({tsDrawSelPending});
        FDrawSelShiftState = shiftState;
        // In the coordinates the rows are painted in.
        d.FNewSelRect = QRect(QPoint(p.x() + FTree.EffectiveOffsetX() - d.ColumnsShift(), p.y() - FTree.OffsetY()),
                              QSize(0, 0));
        FLastSelRect = QRect();
        // Without a hit there is no node to focus or drag, so the press ends with the prepared
        // band.
        if (!isCellHit)
            return;
    }
    // The point from which MouseMove measures whether a drag has begun.
    d.FLastClickPos = p;

    // DoFocusChanging can refuse the change; then the focus stays and the node is not added to the
    // selection.
    if (isAnyHit && FTree.DoFocusChanging(d.FFocusedNode, node, d.FFocusedColumn, newColumn)) {
        PLazyNode lastFocused = d.FFocusedNode;
        const TColumnIndex lastColumn = d.FFocusedColumn;
        if (columnChange) {
            FTree.InvalidateColumn(d.FFocusedColumn);
            FTree.InvalidateColumn(newColumn);
            d.FFocusedColumn = newColumn;
        }
        FTree.ChangeFocusedNode(node, false);
        // Without multi-selection the modifiers do not extend anything. The range anchor is set
        // here only by a plain press, so a Shift or Ctrl press does not move it at this point.
        if (!multiSelect || shiftState == Qt::NoModifier) {
            if (shiftState == Qt::NoModifier)
                d.FSelection.FRangeAnchor = node;
            if (!FTree.Selected(node))
                FTree.AddToSelection(node);
        } else {
            FTree.HandleClickSelection(lastFocused, node, shiftState, autoDrag);
        }
        // Compares what was really reached with the old focus, so pressing the focused cell again
        // neither scrolls nor reports a change.
        if (lastFocused != d.FFocusedNode || lastColumn != d.FFocusedColumn) {
            const TLTAutoOptions autoOptions = FTree.TreeOptions().AutoOptions();
            FTree.ScrollIntoView(d.FFocusedNode, selection.Contains(toCenterScrollIntoView),
                                 !autoOptions.Contains(toDisableAutoscrollOnFocus));
            FTree.DoFocusChanged(d.FFocusedNode, d.FFocusedColumn);
        }
    }
    // The handlers called above may have ended the press, so the drag begins only while a button
    // is still marked as down.
    if (autoDrag && isAnyHit && d.FStates.Intersects({tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown}))
        FTree.BeginDrag(false);
}

// Completes what ButtonDown left pending. A pending drag of the tsVCLDragPending kind returns
// before anything is touched.
void TLazyTreeInput::ButtonUp(Qt::MouseButton, Qt::KeyboardModifiers modifiers, THitInfo& hitInfo)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    if (d.FStates.Contains(tsVCLDragPending))
        return;
    if (FTree.IsMouseSelecting()) {
        // tsToggleFocusedSelection goes along with the band states, so the toggle below does not
        // undo part of what the band selected.
        FTree.DoStateChange({}, {tsDrawSelPending, tsDrawSelecting, tsToggleFocusedSelection});
        FTree.Invalidate();
    }
    if (d.FStates.Contains(tsClearPending)) {
        // Must be read before ClearSelection, after which the answer would always be no.
        const bool focusedSelected = FTree.Selected(d.FFocusedNode);
        FTree.ClearSelection();
        if (focusedSelected)
            FTree.AddToSelection(d.FFocusedNode);
    }
    if (d.FStates.Contains(tsToggleFocusedSelection) && hitInfo.HitNode && hitInfo.HitNode == d.FFocusedNode) {
        FTree.SetSelected(hitInfo.HitNode, !FTree.Selected(hitInfo.HitNode));
        FTree.InvalidateNode(hitInfo.HitNode);
    }
    // tsEditPending and tsMouseCheckPending are left out on purpose of this list: the steps below
    // still read them.
    FTree.DoStateChange({}, {tsOLEDragPending, tsClearPending, tsDrawSelPending, tsToggleFocusedSelection,
                             tsScrolling, tsScrollPending});
    FTree.StopTimer(ScrollTimer);
    if (d.FStates.Contains(tsMouseCheckPending)) {
        FTree.DoStateChange({}, {tsMouseCheckPending});
        PLazyNode node = d.FNodeLinks.FCheckNode;
        // Taken out of the shared field before the check state is applied, so code run by that
        // change finds no check pending.
        d.FNodeLinks.FCheckNode = nullptr;
        if (node) {
            // The pressed look is undone wherever the button is released. The new state follows
            // only over the same node, so moving off the check box before releasing cancels the
            // click.
            node->CheckState = ReleasedCheckState(FTree.CheckState(node));
            if (node == hitInfo.HitNode && hitInfo.HitPositions.Contains(hiOnItem))
                FTree.ApplyCheckState(node, d.FPendingCheckState);
            FTree.InvalidateNode(node);
        }
    }
    const TColumnIndex clickIndex = FTree.Header()->Columns().ClickIndex();
    if (clickIndex >= 0 && clickIndex == hitInfo.HitColumn)
        FTree.DoColumnClick(hitInfo.HitColumn, ShiftState(modifiers));
    if (d.FStates.Contains(tsEditPending)) {
        if (hitInfo.HitNode && hitInfo.HitNode == d.FFocusedNode && hitInfo.HitPositions.Contains(hiOnItem)
            && FTree.CanEdit(d.FFocusedNode, hitInfo.HitColumn)
            && FTree.TreeOptions().MiscOptions().Contains(toEditOnClick)) {
            d.FEditColumn = d.FFocusedColumn;
            // The edit waits for FEditDelay so that a double click can still call it off: DblClick
            // stops this timer.
            FTree.StartTimer(EditTimer, d.FEditDelay);
        } else {
            FTree.DoStateChange({}, {tsEditPending});
        }
    }
}

void TLazyTreeInput::DblClick(Qt::KeyboardModifiers modifiers, THitInfo& hitInfo)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    const TLTMiscOptions misc = FTree.TreeOptions().MiscOptions();
    // Worked out before the running edit is ended, so a double click that closes an edit does not
    // open another one.
    bool doEdit = !d.FStates.Contains(tsEditing) && misc.Contains(toEditOnDblClick);
    // Calls off the edit that the first click of the pair may have scheduled.
    FTree.StopTimer(EditTimer);
    FTree.DoStateChange({}, {tsEditPending});
    if (d.FStates.Contains(tsEditing) && !FTree.EndEditNode())
        return;
    if (hitInfo.HitColumn == FTree.Header()->Columns().ClickIndex())
        FTree.DoColumnDblClick(hitInfo.HitColumn, ShiftState(modifiers));
    const THitPositions hit = hitInfo.HitPositions;
    PLazyNode node = hitInfo.HitNode;
    PLazyNode splitterNode = misc.Contains(toNodeHeightDblClickResize) ? SplitterNode(hitInfo) : nullptr;
    if (splitterNode) {
        // The row goes back to the default height only if the handler agrees; otherwise the double
        // click may still start an edit.
        if (FTree.DoNodeHeightDblClickResize(splitterNode, hitInfo.HitColumn, ShiftState(modifiers),
                                             d.FLastClickPos)) {
            FTree.SetNodeHeight(splitterNode, d.FDefaultNodeHeight);
            FTree.viewport()->update();
            doEdit = false;
        }
    } else if (hit.Contains(hiOnItemCheckbox)) {
        // As after a single press, the release that follows completes the check in ButtonUp.
        PressCheckBox(node, tsMouseCheckPending);
        // An expand button toggles with any options. Elsewhere in the row toToggleOnDblClick is
        // needed, and with full row selection any spot will do.
        doEdit = false;
    } else if (node
               && (hit.Contains(hiOnItemButton)
                   || (misc.Contains(toToggleOnDblClick)
                       && (hit.Intersects({hiOnItemButton, hiOnItemLabel, hiOnNormalIcon, hiOnStateIcon})
                           || FTree.TreeOptions().SelectionOptions().Contains(toFullRowSelect))))) {
        FTree.ToggleNode(node);
        doEdit = false;
    }
    if (doEdit && node && node == d.FFocusedNode && hitInfo.HitColumn == d.FFocusedColumn
        && FTree.CanEdit(node, hitInfo.HitColumn)) {
        FTree.DoStateChange({tsEditPending});
        d.FEditColumn = d.FFocusedColumn;
        FTree.StartTimer(EditTimer, d.FEditDelay);
    }
}

// The states are tested in a fixed order, and the height change, the band, a starting drag and
// panning each return, so hot tracking runs only when none of them has used the move.
void TLazyTreeInput::MouseMove(QMouseEvent* event)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    const QPoint p = event->position().toPoint();
    if (d.FStates.Contains(tsHint) && !d.FLastHintRect.contains(p))
        FTree.CancelHint();
    // The first move after a press on a splitter starts the height change. Timers, search and
    // other pending actions are stopped so that no edit or scroll breaks in.
    if (d.FStates.Contains(tsNodeHeightTrackPending)) {
        FTree.CancelHint();
        for (int id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer})
            FTree.StopTimer(id);
        ResetSearch();
        FTree.DoStateChange({tsNodeHeightTracking},
                            {tsEditPending, tsNodeHeightTrackPending, tsIncrementalSearching, tsOLEDragPending,
                             tsScrolling, tsScrollPending, tsVCLDragPending});
    }
    if (d.FStates.Contains(tsNodeHeightTracking)) {
        PLazyNode node = d.FNodeLinks.FHeightTrackNode;
        QPoint trackPoint = FHeightTrackPoint;
        if (node
            && FTree.DoNodeHeightTracking(node, FHeightTrackColumn, ShiftState(event->modifiers()), trackPoint, p)) {
            FHeightTrackPoint = trackPoint;
            // The row keeps a height of at least 1. With its top at 100, the mouse at 130 gives
            // 30, and at 90 it gives 101 - 100 = 1.
            FTree.SetNodeHeight(node, std::max(p.y(), FHeightTrackPoint.y() + 1) - FHeightTrackPoint.y());
            FTree.viewport()->update();
        }
        return;
    }
    if (d.FStates.Contains(tsDrawSelPending)) {
        if (!UpdateBand(p.x(), p.y()))
            return;
        FTree.Invalidate();
        const QRect band = d.FNewSelRect;
        const int threshold = SystemMetrics().DragThreshold;
        // The sizes are negative when the mouse is left of or above the anchor, hence the absolute
        // values.
        if (std::abs(band.width()) > threshold || std::abs(band.height()) > threshold) {
            if (d.FStates.Contains(tsClearPending)) {
                // If this state stayed, ButtonUp would clear the nodes the band has selected.
                FTree.DoStateChange({}, {tsClearPending});
                FTree.ClearSelection();
            }
            // Set only after UpdateBand, so FLastSelRect is still empty for the first
            // SelectByBand; later moves store the previous band there.
            FTree.DoStateChange({tsDrawSelecting}, {tsDrawSelPending});
            if (FTree.Header()->ColumnCount() > 0)
                d.FFocusedColumn = FTree.Header()->MainColumn();
            SelectByBand();
        }
        return;
    }
    if (d.FStates.Contains(tsOLEDragPending)
        && (std::abs(p.x() - d.FLastClickPos.x()) >= d.FDragThreshold
            || std::abs(p.y() - d.FLastClickPos.y()) >= d.FDragThreshold)) {
        FTree.DoStateChange({}, {tsOLEDragPending});
        // The drag starts from the point of the press, not from where the threshold was passed.
        FTree.StartDragOperation(d.FLastClickPos);
        return;
    }
    if (d.FStates.Contains(tsWheelPanning) && d.FStates.Contains(tsWheelScrolling)) {
        const int threshold = SystemMetrics().DragThreshold;
        // Dragging with the middle button held: releasing it will end panning.
        if (std::abs(p.x() - d.FLastClickPos.x()) >= threshold || std::abs(p.y() - d.FLastClickPos.y()) >= threshold)
            FTree.DoStateChange({}, {tsWheelScrolling});
    }
    if (d.FScroller.IsAutoScrollAllowed())
        d.FScroller.StartAutoScroll(p.x(), p.y());
    if (d.FScroller.Panning()) {
        d.FScroller.UpdatePanningCursor(p.x(), p.y());
        return;
    }
    if (d.FStates.Contains(tsDrawSelecting)) {
        if (d.FStates.Contains(tsScrolling) || !UpdateBand(p.x(), p.y()))
            return;
        SelectByBand();
        return;
    }
    HandleHotTrack(p.x(), p.y());
}

// Moves the free corner of the band to the mouse and tells whether the band changed, so callers
// can skip needless work.
bool TLazyTreeInput::UpdateBand(int x, int y)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    if (d.FStates.Contains(tsDrawSelecting))
        FLastSelRect = d.FNewSelRect;
    const int right =
        std::clamp(x + FTree.EffectiveOffsetX() - d.ColumnsShift(), 0, std::max(FTree.ClientWidth(), FTree.RangeX()));
    // The corner stays within the contents or the client area, whichever is larger. With OffsetY
    // -200, RangeY 1000 and a client height of 400, a mouse at y 900 gives 1100, cut to 1000.
    const int bottom = std::clamp(y - FTree.OffsetY(), 0, std::max(FTree.ClientHeight(), FTree.RangeY()));
    const QPoint anchor = d.FNewSelRect.topLeft();
    // The rectangle is not normalized: its top left must remain the anchor, since the next call
    // reads it from there.
    d.FNewSelRect = QRect(anchor, QSize(right - anchor.x(), bottom - anchor.y()));
    return FLastSelRect != d.FNewSelRect;
}

void TLazyTreeInput::SelectByBand()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // Passes the previous band along with the new one. Ctrl counts as it was at the press, so
    // letting it go during the drag changes nothing.
    FTree.CollectSelectedNodes(FLastSelRect, d.FNewSelRect, FDrawSelShiftState.testFlag(Qt::ControlModifier));
    FTree.Invalidate();
}

// Updates the node under the mouse, and repaints the old and new ones only if their look can
// depend on it.
void TLazyTreeInput::HandleHotTrack(int x, int y)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    const TLTPaintOptions paint = FTree.TreeOptions().PaintOptions();
    const bool repaint = paint.Contains(toHotTrack) || FTree.TreeOptions().MiscOptions().Contains(toCheckSupport);
    THitInfo hitInfo;
    FTree.GetHitTestInfoAt(x, y, true, hitInfo);
    const bool counts = hitInfo.HitPositions.Intersects({hiOnItemCheckbox, hiOnItemLabel})
                        || FTree.TreeOptions().SelectionOptions().Contains(toFullRowSelect);
    PLazyNode hot = counts ? hitInfo.HitNode : nullptr;
    const TColumnIndex column = counts ? hitInfo.HitColumn : NoColumn;
    PLazyNode old = d.FNodeLinks.FCurrentHotNode;
    const bool changed = hot != old || column != d.FCurrentHotColumn;
    if (changed) {
        // Called while the fields still hold the old node and column.
        FTree.DoHotChange(old, hot);
        if (old && repaint)
            FTree.InvalidateNode(old);
        d.FNodeLinks.FCurrentHotNode = hot;
        d.FCurrentHotColumn = column;
    }
    const bool buttonHit = hitInfo.HitPositions.Contains(hiOnItemButtonExact) && paint.Contains(toHotTrack);
    if (hot) {
        // Moving on or off the expand button within one node also repaints it, though the hot node
        // stays the same.
        if ((changed && repaint) || buttonHit != d.FHotNodeButtonHit) {
            d.FHotNodeButtonHit = buttonHit;
            FTree.InvalidateNode(hot);
        }
    } else {
        d.FHotNodeButtonHit = false;
    }
    // Comes last because SetCursorFor reads the hot node set above.
    SetCursorFor(hitInfo);
}

void TLazyTreeInput::MouseLeave()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // A shown hint stays while the mouse is over the tree's frame or scroll bars; it goes once the mouse leaves the
    // tree (see TBaseLazyTree::event) or comes over the header, whose hints are the columns'.
    const QPoint mouse = FTree.mapFromGlobal(CursorPos());
    const QWidget* header = FTree.HeaderWidget();
    if (!FTree.rect().contains(mouse) || (header && header->isVisible() && header->geometry().contains(mouse)))
        FTree.CancelHint();
    // Panning goes on while the mouse is outside; otherwise scrolling started by the mouse ends
    // here.
    if (!d.FStates.Intersects({tsWheelPanning, tsWheelScrolling})) {
        FTree.StopTimer(ScrollTimer);
        FTree.DoStateChange({}, {tsScrolling, tsScrollPending});
    }
    if (PLazyNode old = d.FNodeLinks.FCurrentHotNode) {
        FTree.DoHotChange(old, nullptr);
        if (FTree.TreeOptions().PaintOptions().Contains(toHotTrack)
            || FTree.TreeOptions().MiscOptions().Contains(toCheckSupport))
            FTree.InvalidateNode(old);
        d.FNodeLinks.FCurrentHotNode = nullptr;
    }
    TLazyTreeColumns& columns = FTree.Header()->Columns();
    if (columns.HoverIndex() >= 0 || columns.DownIndex() >= 0) {
        columns.SetHoverIndex(NoColumn);
        columns.SetDownIndex(NoColumn);
        FTree.Header()->Invalidate();
    }
}

// Finds the row whose height a splitter hit would change, or null if there is none. ButtonDown,
// DblClick and SetCursorFor share it, so the cursor and the clicks agree on where a row can be
// resized.
PLazyNode TLazyTreeInput::SplitterNode(const THitInfo& hitInfo)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    if (!hitInfo.HitNode || !hitInfo.HitPositions.Contains(hiOnItem)
        || !hitInfo.HitPositions.Intersects({hiUpperSplitter, hiLowerSplitter}))
        return nullptr;
    // Row heights change only in the fixed columns (or without columns).
    TLTHeader* header = FTree.Header();
    if (header->IsValidColumn(hitInfo.HitColumn)
        && !header->Columns()[hitInfo.HitColumn]->Options().Contains(coFixed))
        return nullptr;
    // The upper edge of a row is the lower edge of the one before: dragging the top of the fifth
    // visible row resizes the fourth. Above the first row there is nothing to resize.
    PLazyNode node = hitInfo.HitPositions.Contains(hiUpperSplitter) ? FTree.GetPreviousVisible(hitInfo.HitNode)
                                                                     : hitInfo.HitNode;
    return node && node != d.FRoot ? node : nullptr;
}

// Sets the cursor without a mouse move. If the mouse is outside the viewport the hit result stays
// empty, so no splitter is found.
void TLazyTreeInput::UpdateCursor()
{
    THitInfo hitInfo;
    const QPoint mouse = FTree.viewport()->mapFromGlobal(CursorPos());
    if (FTree.viewport()->rect().contains(mouse))
        FTree.GetHitTestInfoAt(mouse.x(), mouse.y(), true, hitInfo);
    SetCursorFor(hitInfo);
}

void TLazyTreeInput::SetCursorFor(const THitInfo& hitInfo)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // While panning the cursor shows the direction the rows move in.
    if (d.FScroller.Panning())
        return;
    TCursor cursor = crDefault;
    // A splitter goes before the hot cursor, and DoGetCursor is called with the choice before it
    // is set.
    if (FTree.TreeOptions().MiscOptions().Contains(toNodeHeightResize) && SplitterNode(hitInfo))
        cursor = crVertSplitCursor;
    else if (FTree.TreeOptions().PaintOptions().Contains(toHotTrack) && d.FNodeLinks.FCurrentHotNode
             && d.FHotCursor != crDefault)
        cursor = d.FHotCursor;
    FTree.DoGetCursor(cursor);
    SetWidgetCursor(FTree.viewport(), cursor);
}
