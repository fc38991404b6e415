// The header's mouse handling: hover and press, splitter and height tracking, column dragging, clicks and the
// popup menu. Points are client coordinates of the tree with the header strip above them (negative y).
#include "treegrid/header/lt_header.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/header/header_popup_menu.h"
#include "treegrid/header/lazy_tree_columns.h"
#include "treegrid/input/lazy_tree_input.h"

#include "platform/cursors.h"
#include "treegrid/input/popup_services.h"
#include "platform/system_metrics.h"
#include "treegrid/tree_resources.h"

#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// LeftButtonUp clears this whole set, while DispatchMouse uses it to route moves to
// HandleHeaderMouseMove wherever the mouse is. A new tracking or dragging state has to be added
// here too, or it would outlive the release.
const THeaderStates TrackingStates{hsColumnWidthTracking, hsColumnWidthTrackPending, hsHeightTracking,
                                   hsHeightTrackPending, hsDragging, hsDragPending};

// Other modifiers, such as the keypad or Meta flag, are dropped, so the header events see Shift,
// Control and Alt alone.
Qt::KeyboardModifiers ShiftOf(const QMouseEvent* event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

// The origin is the viewport, whose y 0 is the lower edge of the header, so a negative y maps to a
// global point inside the header strip.
QPoint TLTHeader::ToGlobal(QPoint p) const
{
    return FOwner->viewport()->mapToGlobal(p);
}

QPoint TLTHeader::FromGlobal(QPoint global) const
{
    return FOwner->viewport()->mapFromGlobal(global);
}

// Decides whether an event belongs to the header, lets DispatchMouse act on it and reports whether
// the header consumed it. FRowsHoldMouse links the calls: a press that starts in the rows keeps
// later moves and releases with them, even when the mouse passes over the header.
bool TLTHeader::HandleHeaderMouse(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // A first button going down decides anew who holds the mouse; a move with no button held means that the release
    // went elsewhere (a window that came up took it), and the rows hold nothing any more.
    if ((press && event->buttons() == event->button())
        || (event->type() == QEvent::MouseMove && event->buttons() == Qt::NoButton))
        FRowsHoldMouse = false;
    // While the rows hold the mouse its events above the rows are client events of theirs, as the mouse captured
    // by the tree delivers them: the header takes them only in a tracking or dragging state.
    const bool nonClient = p.y() < 0 && FOptions.Contains(hoVisible) && !FRowsHoldMouse;
    const bool handled = DispatchMouse(event, p, nonClient);
    // A press below the header that starts no tracking gives the mouse to the rows. A press on a
    // splitter reaching below the header counts as handled and leaves the flag alone.
    if (press && !nonClient && !handled)
        FRowsHoldMouse = true;
    // Cleared after the dispatch, so that this last release is still judged as an event of the
    // rows. With another button still down the rows go on holding the mouse.
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        FRowsHoldMouse = false;
    return handled;
}

// Routes one event by type and button. p stays in client coordinates for hit tests, while
// headerPoint counts from the top of the header for the events: with FHeight 20, a p.y of -5
// becomes 15.
bool TLTHeader::DispatchMouse(QMouseEvent* event, QPoint p, bool nonClient)
{
    const Qt::KeyboardModifiers shift = ShiftOf(event);
    const QPoint headerPoint(p.x(), p.y() + FHeight);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::LeftButton)
            return LeftButtonDown(p, nonClient, shift);
        if (nonClient && InHeader(p))
            FOwner->DoHeaderMouseDown(event->button(), shift, headerPoint.x(), headerPoint.y());
        return nonClient;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton)
            return LeftButtonUp(p, nonClient, shift);
        if (!nonClient || !InHeader(p))
            return nonClient;
        FOwner->CancelHint();
        // The click is forced because a press of these buttons does not set DownIndex; without
        // force, HandleClick would find no matching column.
        HandleClick(p, event->button(), shift, true, false);
        FOwner->DoHeaderMouseUp(event->button(), shift, headerPoint.x(), headerPoint.y());
        Columns().SetDownIndex(NoColumn);
        // The menu comes last, after the click and mouse-up events have been delivered and the
        // down column has been reset.
        if (event->button() == Qt::RightButton) {
            Columns().SetTrackIndex(NoColumn);
            ShowPopupMenu(p, event->globalPosition().toPoint());
        }
        return true;
    case QEvent::MouseButtonDblClick:
        return DoubleClick(p, event->button(), nonClient, shift);
    case QEvent::MouseMove:
        // Tracking and dragging follow the mouse outside the header too, so this test comes before
        // the one for nonClient, and hover is not updated meanwhile.
        if (FStates.Intersects(TrackingStates))
            return HandleHeaderMouseMove(p, shift) || nonClient;
        if (nonClient)
            HoverMove(p, shift);
        else if (Columns().HoverIndex() >= 0) {
            // The mouse came down into the rows: the header shows no hover any more.
            Invalidate(Columns().HoverIndex());
            Columns().SetHoverIndex(NoColumn);
        }
        return nonClient;
    default:
        return false;
    }
}

// Sorts a left press into height tracking, column width tracking or a possible column drag, in
// that order. It sets just the pending states; HandleHeaderMouseMove turns them into real
// tracking, so a press without a move resizes nothing.
bool TLTHeader::LeftButtonDown(QPoint p, bool nonClient, Qt::KeyboardModifiers shift)
{
    FOwner->CancelHint();
    FOwner->StopTimer(ScrollTimer);
    FOwner->StopTimer(EditTimer);
    // A press ends scrolling and a waiting edit in the tree, together with the two timers stopped
    // above that drive them.
    FOwner->DoStateChange({}, {tsScrolling, tsScrollPending, tsEditPending});
    // Kept in global coordinates. The drag threshold is measured from this point, and
    // StartColumnDrag looks up the dragged column with it.
    if (nonClient)
        FDragStart = ToGlobal(p);
    const bool in = InHeader(p);
    const bool heightZone = FOptions.Contains(hoHeightResize) && InHeaderSplitterArea(p);
    bool handled = false;
    // IsOverColumnSplitter also sets TrackIndex and FTrackPoint, which the column branch below
    // relies on. When heightZone is true it is not called at all, so the lower border wins over a
    // column edge where the two meet.
    if (heightZone || IsOverColumnSplitter(p)) {
        FTrackStart = p;
        Columns().SetHoverIndex(NoColumn);
        if (heightZone) {
            DoBeforeHeaderHeightTracking(shift);
            SetStates({hsHeightTrackPending});
        } else {
            DoBeforeColumnWidthTracking(Columns().TrackIndex(), shift);
            SetStates({hsColumnWidthTrackPending});
        }
        return true;
    }
    if (in) {
        // The result is the column under the mouse even if that column did not become the down
        // column, because clicks on it are not allowed or it is disabled.
        const TColumnIndex column = UpdateDownColumn(p);
        if (FOptions.Contains(hoDrag) && column >= 0 && Columns().Items(column)->Options().Contains(coDraggable)) {
            SetStates({hsDragPending});
            handled = true;
        }
        FOwner->DoHeaderMouseDown(Qt::LeftButton, shift, p.x(), p.y() + FHeight);
    }
    return handled || nonClient;
}

// Finishes whatever the press began: first the drop, then the click and mouse-up events, then the
// end of tracking. The states and indices are read along the way, so they are reset after their
// last use.
bool TLTHeader::LeftButtonUp(QPoint p, bool nonClient, Qt::KeyboardModifiers shift)
{
    FOwner->CancelHint();
    const bool anyState = FStates.Intersects(TrackingStates);
    // Comes before HandleClick. The start of the drag has already cleared DownIndex, so the click
    // reported after a drop carries hhiNoWhere instead of a column.
    if (anyState && FStates.Contains(hsDragging))
        DropColumn(ToGlobal(p));
    if (nonClient) {
        HandleClick(p, Qt::LeftButton, shift, false, false);
        FOwner->DoHeaderMouseUp(Qt::LeftButton, shift, p.x(), p.y() + FHeight);
    } else {
        if (Columns().DownIndex() >= 0)
            HandleClick(p, Qt::LeftButton, shift, false, false);
        if (anyState)
            FOwner->DoHeaderMouseUp(Qt::LeftButton, shift, p.x(), p.y() + FHeight);
    }
    // The handler for the end of width tracking and the repaint both need the index, so it is
    // reset after them. TrackIndex can also be set from mere hovering over a splitter, hence the
    // separate test for hsColumnWidthTracking.
    if (Columns().TrackIndex() >= 0) {
        if (FStates.Contains(hsColumnWidthTracking))
            DoAfterColumnWidthTracking(Columns().TrackIndex());
        Invalidate(Columns().TrackIndex());
        Columns().SetTrackIndex(NoColumn);
    }
    if (Columns().DownIndex() >= 0) {
        Invalidate(Columns().DownIndex());
        Columns().SetDownIndex(NoColumn);
    }
    if (FStates.Contains(hsHeightTracking))
        DoAfterHeaderHeightTracking();
    SetStates({}, TrackingStates);
    // Uses the value saved at the start, since the states are already gone here. A release below
    // the header that ends a tracking or a drag is thereby kept from the rows.
    return anyState || nonClient;
}

// Tries the lower border, then a column splitter, and treats the rest as a double click on a
// column. A splitter hit counts as handled even when its handler refuses the resize.
bool TLTHeader::DoubleClick(QPoint p, Qt::MouseButton button, bool nonClient, Qt::KeyboardModifiers shift)
{
    if (FOptions.Contains(hoHeightDblClickResize) && InHeaderSplitterArea(p) && FDefaultHeight > 0) {
        QPoint point = p;
        if (DoHeaderHeightDblClickResize(point, shift))
            SetHeight(FDefaultHeight);
        return true;
    }
    if (button == Qt::LeftButton && FOptions.Contains(hoDblClickResize) && IsOverColumnSplitter(p)
        && Columns().TrackIndex() >= 0) {
        const TColumnIndex column = Columns().TrackIndex();
        if (DoColumnWidthDblClickResize(column, p, shift)) {
            // The same position is given as both ends of the range, so the fit is limited to this
            // column: at position 3 the range is 3 to 3.
            const int position = static_cast<int>(Columns().Items(column)->Position());
            AutoFitColumns(!FOptions.Contains(hoDisableAnimatedResize), smaUseColumnOption, position, position);
        }
        return true;
    }
    if (nonClient && InHeader(p))
        HandleClick(p, button, shift, true, true);
    return nonClient;
}

// Carries on the operation begun by LeftButtonDown. The first move after a splitter press just
// turns the pending state into tracking, and sizes change from the next move on. Returns true when
// the move was used up.
bool TLTHeader::HandleHeaderMouseMove(QPoint p, Qt::KeyboardModifiers shift)
{
    if (FStates.Contains(hsColumnWidthTrackPending)) {
        FOwner->StopTimer(HeaderTimer);
        SetStates({hsColumnWidthTracking}, {hsColumnWidthTrackPending});
        return true;
    }
    if (FStates.Contains(hsHeightTrackPending)) {
        FOwner->StopTimer(HeaderTimer);
        SetStates({hsHeightTracking}, {hsHeightTrackPending});
        return true;
    }
    if (FStates.Contains(hsColumnWidthTracking)) {
        const TColumnIndex column = Columns().TrackIndex();
        // The handler works on a copy, so FTrackPoint keeps its value when the handler refuses the
        // step.
        QPoint trackPoint = FTrackPoint;
        if (IsValidColumn(column) && DoColumnWidthTracking(column, shift, trackPoint, p)) {
            FTrackPoint = trackPoint;
            // FTrackPoint.x is the side of the column that stays put, as set by
            // FindSplitterColumn: left for left to right, right otherwise. With a fixed side at 50
            // and the mouse at 170 the width becomes 120.
            const int width = FOwner->BiDiMode() == bdLeftToRight ? p.x() - FTrackPoint.x() : FTrackPoint.x() - p.x();
            Columns().Items(column)->SetWidth(width);
        }
        return true;
    }
    if (FStates.Contains(hsHeightTracking)) {
        QPoint point = p;
        // The lower border of the header lies at y 0, so point.y is the change itself: at height
        // 20, a y of 6 gives 26 and a y of -4 gives 16.
        if (DoHeaderHeightTracking(point, shift))
            SetHeight(FHeight + point.y());
        return true;
    }
    const QPoint global = ToGlobal(p);
    if (FStates.Contains(hsDragPending)) {
        // Asked on each move until the drag starts. A refusal leaves hsDragPending set, so a later
        // move asks again.
        if (!FOptions.Contains(hoDrag) || !FOwner->DoHeaderDragging(Columns().DownIndex()))
            return false;
        const int threshold = SystemMetrics().DragThreshold;
        // Either axis is enough, but the distance must exceed the threshold: with a threshold of 4
        // and a press at x 100, the drag starts at 105, not at 104.
        if (std::abs(global.x() - FDragStart.x()) > threshold || std::abs(global.y() - FDragStart.y()) > threshold) {
            FOwner->StopTimer(HeaderTimer);
            // The pressed look is repainted while DownIndex still names the column.
            // StartColumnDrag does not need the index, as it finds the column from FDragStart.
            Invalidate(Columns().DownIndex());
            Columns().SetDownIndex(NoColumn);
            Columns().SetHoverIndex(NoColumn);
            StartColumnDrag(global);
            SetStates({hsDragging}, {hsDragPending});
            return true;
        }
        return false;
    }
    if (FStates.Contains(hsDragging)) {
        DragMoveTo(global);
        return true;
    }
    return false;
}

// Updates the hover column and the cursor for a move over the header with no tracking under way.
void TLTHeader::HoverMove(QPoint p, Qt::KeyboardModifiers shift)
{
    FOwner->DoHeaderMouseMove(shift, p.x(), p.y() + FHeight);
    // The timer runs HandleHeaderTimer, which looks up the cursor itself and so notices that the
    // mouse has left the header even if no further move arrives. It is also started when the mouse
    // slides off a pressed column.
    if (InHeader(p)
        && (UpdateHoverColumn(p) || (Columns().DownIndex() >= 0 && Columns().DownIndex() != Columns().HoverIndex()))) {
        FOwner->StopTimer(HeaderTimer);
        FOwner->StartTimer(HeaderTimer, 50);
    }
    // The splitter cursors over the column edges and the lower border.
    TCursor cursor = crDefault;
    // Tested in the same order as in LeftButtonDown, so the cursor shows what a press here would
    // start.
    if (FOptions.Contains(hoHeightResize) && InHeaderSplitterArea(p))
        cursor = crVertSplitCursor;
    else if (IsOverColumnSplitter(p))
        cursor = crHeaderSplitCursor;
    FOwner->DoGetHeaderCursor(cursor);
    if (QWidget* strip = FOwner->HeaderWidget())
        SetWidgetCursor(strip, cursor);
}

// Moves the hover mark to the column under p and tells whether it changed. Both the old and the
// new column are repainted. A result below zero is turned into NoColumn first, so that staying
// outside the columns does not count as a change.
bool TLTHeader::UpdateHoverColumn(QPoint p)
{
    const TColumnIndex column = Columns().ColumnFromPosition(QPoint(p.x(), p.y() + FHeight));
    const TColumnIndex hover = column >= 0 ? column : NoColumn;
    if (hover == Columns().HoverIndex())
        return false;
    Invalidate(Columns().HoverIndex());
    Columns().SetHoverIndex(hover);
    Invalidate(hover);
    return true;
}

// Marks the column under p as pressed if it is enabled and allows clicks. The caller gets the
// column back either way, because dragging depends on coDraggable and not on the click options.
TColumnIndex TLTHeader::UpdateDownColumn(QPoint p)
{
    const TColumnIndex column = Columns().ColumnFromPosition(QPoint(p.x(), p.y() + FHeight));
    if (column >= 0 && column != Columns().DownIndex()) {
        const TLTColumnOptions options = Columns().Items(column)->Options();
        if (options.Contains(coAllowClick) && options.Contains(coEnabled)) {
            Invalidate(Columns().DownIndex());
            Columns().SetDownIndex(column);
            Invalidate(column);
        }
    }
    return column;
}

// Looks for a visible column whose movable edge is near p.x and that may be resized. On success
// TrackIndex names it and FTrackPoint holds its opposite edge, from which HandleHeaderMouseMove
// takes the new width. Otherwise TrackIndex is left at NoColumn. The y of p is not tested;
// IsOverColumnSplitter does that.
bool TLTHeader::FindSplitterColumn(QPoint p)
{
    Columns().SetTrackIndex(NoColumn);
    if (Columns().Count() == 0)
        return false;
    const int fixedWidth = Columns().GetVisibleFixedWidth();
    const int offset = FOwner->EffectiveOffsetX();
    const std::vector<TColumnIndex>& order = Columns().PositionToIndex();
    // The lefts of the columns in display order, unscrolled, as the positions give them.
    std::vector<int> lefts(order.size());
    long long x = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The sum is kept in 64 bits and capped before the cast, so very wide columns cannot
        // overflow an int. Hidden columns add nothing and share the left of the next column.
        lefts[i] = static_cast<int>(std::min<long long>(x, MaxColumnsExtent));
        if (Columns().Items(order[i])->Options().Contains(coVisible))
            x += Columns().Items(order[i])->Width();
    }
    if (FOwner->BiDiMode() == bdLeftToRight) {
        // Runs from the last column back so that a very narrow column stays reachable. With right
        // edges at 100 and 101, x 102 is near both, and the later column, just 1 wide, is taken.
        for (std::size_t i = order.size(); i-- > 0;) {
            TLazyTreeColumn* column = Columns().Items(order[i]);
            if (!column->Options().Contains(coVisible))
                continue;
            const bool fixed = column->Options().Contains(coFixed);
            const int edge = lefts[i] + column->Width() - (fixed ? 0 : offset);
            // The zone is lopsided: an edge at 150 answers to x from 148 to 154. Scrolled columns
            // can lie beneath the fixed ones, so their edges count only to the right of the fixed
            // width.
            if (edge - 3 < p.x() && p.x() < edge + 5 && (fixed || p.x() > fixedWidth)) {
                bool allowed = column->Options().Contains(coResizable);
                // The handler starts from the column's own option and has the last word. If the
                // answer is no, the search continues, since a neighbour's zone may cover the same
                // point.
                Columns().DoCanSplitterResize(p, order[i], allowed);
                if (allowed) {
                    Columns().SetTrackIndex(order[i]);
                    FTrackPoint = QPoint(edge - column->Width(), p.y());
                    return true;
                }
            }
        }
    } else {
        // Columns narrower than the client area are pushed to the right: a client width of 500 and
        // a total of 400 give a start of 100. Here the left edge is the one that moves.
        const int start = std::max(0, ClientWidth() - Columns().TotalWidth());
        for (std::size_t i = 0; i < order.size(); ++i) {
            TLazyTreeColumn* column = Columns().Items(order[i]);
            if (!column->Options().Contains(coVisible))
                continue;
            const bool fixed = column->Options().Contains(coFixed);
            const int edge = start + lefts[i] - (fixed ? 0 : offset);
            if (edge - 5 < p.x() && p.x() < edge + 3 && (fixed || p.x() > fixedWidth)) {
                bool allowed = column->Options().Contains(coResizable);
                Columns().DoCanSplitterResize(p, order[i], allowed);
                if (allowed) {
                    Columns().SetTrackIndex(order[i]);
                    FTrackPoint = QPoint(edge + column->Width(), p.y());
                    return true;
                }
            }
        }
    }
    return false;
}

// Combines the search by x with a check of the height of p. When the last test fails, TrackIndex
// still names the column found, so callers have to go by the result and not by the index.
bool TLTHeader::IsOverColumnSplitter(QPoint p)
{
    if (!FOptions.Contains(hoColumnResize) || !FindSplitterColumn(p))
        return false;
    if (InHeader(p))
        return true;
    // Below the header only the edge between the fixed columns and the others can be dragged.
    const TColumnIndex column = Columns().TrackIndex();
    const TColumnIndex next = Columns().GetNextVisibleColumn(column);
    return Columns().Items(column)->Options().Contains(coFixed) && next >= 0
           && !Columns().Items(next)->Options().Contains(coFixed) && p.y() <= FOwner->RangeY();
}

// Reports a click or double click with the column and the part of it that was hit. Without force,
// the column must be the one pressed before, so pressing one column and releasing on another is no
// column click. The event is raised in either case, with hhiNoWhere if no column qualifies.
void TLTHeader::HandleClick(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers shift, bool force, bool dblClick)
{
    const QPoint headerPoint(p.x(), p.y() + FHeight);
    const TColumnIndex column = Columns().ColumnFromPosition(headerPoint);
    TLTHeaderHitInfo hitInfo;
    hitInfo.X = headerPoint.x();
    hitInfo.Y = headerPoint.y();
    hitInfo.Button = button;
    hitInfo.Shift = shift;
    if (column >= 0 && Columns().Items(column)->Options().Contains(coAllowClick)
        && (force || column == Columns().DownIndex())) {
        TLazyTreeColumn* c = Columns().Items(column);
        Columns().SetClickIndex(column);
        hitInfo.Column = column;
        hitInfo.HitPosition = TLTHeaderHitPositions(hhiOnColumn);
        // ImageRect is stored by PaintHeader while drawing and is in header coordinates, hence the
        // comparison with headerPoint.
        if (!c->ImageRect().isEmpty() && c->ImageRect().contains(headerPoint)) {
            hitInfo.HitPosition += hhiOnIcon;
            if (c->CheckBox()) {
                // The check state advances before the event is raised, so a click handler already
                // reads the new state.
                c->SetCheckState(FOwner->GetNextCheckState(c->CheckType(), c->CheckState()));
                hitInfo.HitPosition += hhiOnCheckbox;
            }
        }
    } else {
        Columns().SetClickIndex(NoColumn);
        hitInfo.HitPosition = TLTHeaderHitPositions(hhiNoWhere);
    }
    if (dblClick)
        FOwner->DoHeaderDblClick(hitInfo);
    else
        FOwner->DoHeaderClick(hitInfo);
    if (!hitInfo.HitPosition.Contains(hhiNoWhere)) {
        Invalidate(hitInfo.Column);
        // ClickIndex equalled this column before the event, so a difference means that it was
        // changed in the meantime and the other column needs repainting too.
        if (Columns().ClickIndex() != hitInfo.Column)
            Invalidate(Columns().ClickIndex());
    }
}

// Finds the column at the point of the press, not at the current mouse position, which may have
// crossed into a neighbour by the time the threshold is passed. If no picture can be made, the
// drag continues without one.
void TLTHeader::StartColumnDrag(QPoint global)
{
    const QPoint start = FromGlobal(FDragStart);
    const TColumnIndex dragIndex = Columns().ColumnFromPosition(QPoint(start.x(), start.y() + FHeight));
    Columns().SetDragState(dragIndex, NoColumn, false);
    if (dragIndex < 0)
        return;
    const QImage image = ColumnDragImage(dragIndex);
    if (image.isNull())
        return;
    // The picture starts where the header shows the column.
    int left = 0, right = 0;
    Columns().GetColumnBounds(dragIndex, left, right);
    // The picture keeps its distance to the mouse as it moves.
    FDragImage.SetMoveRestriction(FOptions.Contains(hoRestrictDrag) ? dmrHorizontalOnly : dmrNone);
    FDragImage.PrepareDrag(image, ToGlobal(QPoint(left, -FHeight)), global, nullptr);
    FDragImage.ShowDragImage();
}

// Marks the column under the mouse as drop target and moves the picture. Outside the columns the
// last target remains, and DropColumn decides whether the drop counts.
void TLTHeader::DragMoveTo(QPoint global)
{
    const QPoint p = FromGlobal(global);
    int left = 0, right = 0;
    const QPoint headerPoint(p.x(), p.y() + FHeight);
    const TColumnIndex column = Columns().ColumnFromPosition(headerPoint);
    if (column >= 0) {
        Columns().GetColumnBounds(column, left, right);
        // The half of the column decides the side: with bounds 100 and 200, x 149 drops before it
        // and x 150 after it.
        const bool before = p.x() < (left + right) / 2;
        if (column != Columns().DropTarget() || before != Columns().DropBefore()) {
            Invalidate(Columns().DropTarget());
            Columns().SetDragState(Columns().DragIndex(), column, before);
            Invalidate(column);
        }
    }
    FDragImage.DragTo(global, false);
}

// Ends the drag by moving the column or reporting that it was dragged out. A drop without a
// target, onto the dragged column itself or outside the tree changes no position and raises
// DoHeaderDraggedOut.
void TLTHeader::DropColumn(QPoint global)
{
    FDragImage.EndDrag();
    const TColumnIndex dragged = Columns().DragIndex();
    const TColumnIndex target = Columns().DropTarget();
    // Taken relative to the whole tree widget, not its viewport, because the header strip lies
    // above the viewport.
    const QPoint inTree = FOwner->mapFromGlobal(global);
    if (dragged >= 0) {
        if (target >= 0 && target != dragged && FOwner->rect().contains(inTree)) {
            TLazyTreeColumn* column = Columns().Items(dragged);
            const TColumnPosition oldPosition = column->Position();
            const TColumnPosition targetPosition = Columns().Items(target)->Position();
            const bool leftOfTarget = oldPosition < targetPosition;
            TColumnPosition newPosition = 0;
            if (Columns().DropBefore())
                newPosition = leftOfTarget ? targetPosition - 1 : targetPosition;
            else
                newPosition = leftOfTarget ? targetPosition : targetPosition + 1;
            column->SetPosition(newPosition);
            FOwner->DoHeaderDragged(dragged, oldPosition);
        } else {
            FOwner->DoHeaderDraggedOut(dragged, global);
        }
    }
    Columns().SetDragState(NoColumn, NoColumn, false);
    Invalidate();
}

// FPopupMenu takes precedence; DoGetPopupMenu is asked for a menu for the clicked column just when
// none is set. Scrolling and hover are stopped before the menu opens, since it takes over the
// mouse.
void TLTHeader::ShowPopupMenu(QPoint p, QPoint global)
{
    QMenu* menu = FPopupMenu;
    if (!menu)
        menu = DoGetPopupMenu(Columns().ColumnFromPosition(QPoint(p.x(), p.y() + FHeight)), p);
    if (!menu)
        return;
    FOwner->StopTimer(ScrollTimer);
    FOwner->StopTimer(HeaderTimer);
    Columns().SetHoverIndex(NoColumn);
    FOwner->DoStateChange({}, {tsScrolling, tsScrollPending});
    if (auto* headerMenu = dynamic_cast<TLTHeaderPopupMenu*>(menu)) {
        headerMenu->SetPopupComponent(FOwner);
        headerMenu->Popup(global);
    } else {
        PopupMenuAt(menu, global);
    }
}

// Breaks off a running operation and tells whether there was one. A cancelled drag leaves the
// column order as it was. A cancelled resize keeps the size reached so far and raises the same
// closing events as a release.
bool TLTHeader::HandleHeaderCancel()
{
    bool handled = false;
    if (FStates.Contains(hsDragging)) {
        FDragImage.EndDrag();
        SetStates({}, {hsDragging});
        Columns().SetDragState(NoColumn, NoColumn, false);
        Invalidate();
        return true;
    }
    if (FStates.Intersects({hsColumnWidthTracking, hsHeightTracking})) {
        if (FStates.Contains(hsColumnWidthTracking))
            DoAfterColumnWidthTracking(Columns().TrackIndex());
        if (FStates.Contains(hsHeightTracking))
            DoAfterHeaderHeightTracking();
        handled = true;
    }
    // Pending width or height tracking is dropped here as well, but does not count as handled.
    SetStates({}, {hsColumnWidthTracking, hsColumnWidthTrackPending, hsHeightTracking, hsHeightTrackPending});
    return handled;
}

// Clears the hover and pressed marks once the mouse has left the header or moved off the pressed
// column. While neither is the case it returns with the timer still running and looks again at the
// next tick.
void TLTHeader::HandleHeaderTimer()
{
    const QPoint p = FromGlobal(CursorPos());
    const TColumnIndex down = Columns().DownIndex();
    if (InHeader(p) && (down < 0 || down == Columns().HoverIndex()))
        return;
    FOwner->StopTimer(HeaderTimer);
    Columns().SetHoverIndex(NoColumn);
    Columns().SetClickIndex(NoColumn);
    Columns().SetDownIndex(NoColumn);
    Invalidate();
}
