// Scrolling driven by input: the mouse wheel and auto-scroll near the edges while the mouse selects.
#include "treegrid/scroll/lazy_tree_scroller.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/drag/lazy_tree_drag_manager.h"
#include "treegrid/tree_resources.h"

#include "platform/cursors.h"
#include "platform/system_metrics.h"

#include <QLabel>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

void TLazyTreeScroller::HandleWheel(QWheelEvent* event)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // Accepted before any of the early returns, so that a turn which scrolls nothing here is not
    // passed on to a parent widget.
    event->accept();
    StopWheelPanning();
    const QPoint angle = event->angleDelta();
    // A sideways turn counts only when there is no vertical one.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (FTree.OnMouseWheel) {
        bool handled = false;
        // The handler is called even for a zero delta, and setting handled suppresses the tree's
        // own scrolling.
        FTree.OnMouseWheel(&FTree, event->modifiers(), delta, event->position().toPoint(), handled);
        if (handled)
            return;
    }
    if (delta == 0)
        return;
    // Qt reports 120 for one notch, so finer wheels give fractions and a turn towards the user is
    // negative.
    const double wheelFactor = delta / 120.0;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const int lines = SystemMetrics().WheelScrollLines;
    // A negative line count stands for a page per notch.
    const bool page = ctrl || lines < 0;
    FTree.CancelHint();
    // Rows move only when they overflow the client and the turn is vertical without Shift;
    // otherwise the same turn moves the columns. With 3 lines and a node height of 18, one notch
    // towards the user adds -54 to FOffsetY, which shows lower rows.
    if (FRangeY > FTree.ClientHeight() && !event->modifiers().testFlag(Qt::ShiftModifier) && angle.y() != 0) {
        const double amount = page ? FTree.ClientHeight() * wheelFactor : lines * wheelFactor * d.FDefaultNodeHeight;
        FTree.SetOffsetY(FOffsetY + static_cast<int>(amount));
    } else {
        TLTHeader* header = FTree.Header();
        const double amount = page ? HorizontalPage() * wheelFactor
                                   : header->Columns().GetScrollWidth() * lines * wheelFactor;
        // Right to left, FOffsetX counts from the content's right end, so the same turn must
        // change it the other way.
        const int rtlFactor = FTree.BiDiMode() == bdLeftToRight ? 1 : -1;
        FTree.SetOffsetX(FOffsetX + rtlFactor * static_cast<int>(amount));
    }
}

// Panning needs no toAutoScroll, but the header must be idle for it as well.
bool TLazyTreeScroller::IsAutoScrollAllowed() const
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    return (Panning() || FTree.TreeOptions().AutoOptions().Contains(toAutoScroll)) && FTree.Header()->States().Empty()
           && (FTree.IsMouseSelecting() || IsDropTarget() || d.FStates.Contains(tsVCLDragging) || Panning());
}

bool TLazyTreeScroller::IsDropTarget() const
{
    const TBaseLazyTree::TImpl& d = *FTree.FImpl;
    return d.FDragManager && d.FDragManager->IsDropTarget();
}

bool TLazyTreeScroller::Panning() const
{
    return FTree.FImpl->FStates.Intersects({tsWheelPanning, tsWheelScrolling});
}

// Asking has a side effect: the first request near an edge during a drag starts the clock in
// FDragScrollStart. Moving away from the edge does not restart the wait; only ResetDragScrollStart
// does.
TScrollDirections TLazyTreeScroller::GetScrollDirections(int x, int y) const
{
    const TScrollDirections result = EdgeDirections(x, y);
    // Data dragged over the tree scrolls it only after resting near an edge for the delay.
    if (!result.Empty() && IsDropTarget()) {
        const qint64 now = FTree.Clock().NowMs();
        if (!FDragScrollStart)
            FDragScrollStart = now;
        // With a delay of 1000 and a start at 5000, a call at 5600 gets no direction and one at
        // 6000 gets them.
        if (now - *FDragScrollStart < FTree.FImpl->FAutoScrollDelay)
            return {};
    }
    return result;
}

TScrollDirections TLazyTreeScroller::EdgeDirections(int x, int y) const
{
    TScrollDirections result;
    if (!IsAutoScrollAllowed())
        return result;
    // Panning looks at the distance from the click point and not at the edges. The content's ends
    // are not checked here; the clamping in ScrollToOffset holds the rows there.
    if (Panning()) {
        // An 8-pixel dead zone around the centre.
        const QPoint centre = FTree.FImpl->FLastClickPos;
        if (x - centre.x() < -8)
            result += sdLeft;
        if (x - centre.x() > 8)
            result += sdRight;
        if (y - centre.y() < -8)
            result += sdUp;
        if (y - centre.y() > 8)
            result += sdDown;
        return result;
    }
    // The edge zone is one default row deep. FOffsetY is zero or negative, so clientHeight -
    // FOffsetY is the content position of the view's lower edge: with a height of 400, an offset
    // of -600 and a range of 1000 the end is reached and sdDown is left out.
    const int edge = FTree.FImpl->FDefaultNodeHeight;
    const int clientWidth = FTree.ClientWidth();
    const int clientHeight = FTree.ClientHeight();
    // The effective offset is a distance from the left end in both reading directions, so these
    // two tests need no mirroring.
    if (x < edge && FEffectiveOffsetX != 0)
        result += sdLeft;
    if (x > clientWidth - edge && clientWidth + FEffectiveOffsetX < FRangeX)
        result += sdRight;
    if (y < edge && FOffsetY != 0)
        result += sdUp;
    if (y > clientHeight - edge && clientHeight - FOffsetY < FRangeY)
        result += sdDown;
    return result;
}

void TLazyTreeScroller::StartAutoScroll(int x, int y)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // Refreshed while panning too, because the running panning timer takes its directions from
    // here; only the arming below is skipped then.
    FScrollDirections = GetScrollDirections(x, y);
    if (Panning())
        return;
    if (FScrollDirections.Empty()) {
        StopAutoScroll();
    } else if (!d.FStates.Intersects({tsScrolling, tsScrollPending})) {
        // The pending state keeps further mouse moves from restarting the timer, which would put
        // off the first step for as long as the mouse moves.
        FTree.DoStateChange({tsScrollPending});
        FTree.StartTimer(ScrollTimer, d.FAutoScrollDelay);
    }
}

void TLazyTreeScroller::KeepDragScrolling(int x, int y)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // EdgeDirections is asked directly, since GetScrollDirections returns nothing until the delay
    // has passed and the timer would then never be armed for a resting drag.
    FScrollDirections = EdgeDirections(x, y);
    if (FScrollDirections.Empty()) {
        StopAutoScroll();
        return;
    }
    if (d.FStates.Intersects({tsScrolling, tsScrollPending}))
        return;
    // The first repetition comes when the delay since the drag first came near an edge has passed.
    const qint64 now = FTree.Clock().NowMs();
    if (!FDragScrollStart)
        FDragScrollStart = now;
    // With a delay of 1000 and 400 ms already spent near an edge, 600 remain. Once the delay is
    // over the rest is zero or negative, and the clamp makes it 1 ms.
    const qint64 rest = d.FAutoScrollDelay - (now - *FDragScrollStart);
    FTree.DoStateChange({tsScrollPending});
    FTree.StartTimer(ScrollTimer, static_cast<int>(std::clamp<qint64>(rest, 1, d.FAutoScrollDelay)));
}

void TLazyTreeScroller::StopAutoScroll()
{
    // Panning runs on the same ScrollTimer but sets neither of these states, so this return also
    // keeps its timer alive.
    if (!FTree.FImpl->FStates.Intersects({tsScrolling, tsScrollPending}))
        return;
    FTree.StopTimer(ScrollTimer);
    FTree.DoStateChange({}, {tsScrolling, tsScrollPending});
}

void TLazyTreeScroller::AutoScrollTimer()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // The pending tick came after the long delay, so the timer is started anew with the shorter
    // repeat interval. Panning never sets the pending state and goes straight to the step.
    if (d.FStates.Contains(tsScrollPending)) {
        FTree.CancelHint();
        FTree.StartTimer(ScrollTimer, d.FAutoScrollInterval);
        FTree.DoStateChange({tsScrolling}, {tsScrollPending});
    }
    AutoScrollStep();
}

void TLazyTreeScroller::AutoScrollStep()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // Dragged data resting near an edge: its move is repeated where it rests, which scrolls and finds the drop
    // target anew (and stops the timer at the end of the content).
    if (IsDropTarget() && !Panning()) {
        // The repeated move does the scrolling, so the code below must not scroll a second time.
        d.DragManager().RepeatDragOver();
        return;
    }
    // A timer tick brings no mouse position, and the mouse may be resting, so the cursor is asked
    // for each time.
    const QPoint p = FTree.viewport()->mapFromGlobal(CursorPos());
    const int clientWidth = FTree.ClientWidth();
    const int clientHeight = FTree.ClientHeight();
    const bool inRect = QRect(0, 0, clientWidth, clientHeight).contains(p);
    const bool selecting = FTree.IsMouseSelecting();
    const bool panning = Panning();
    // Outside the client area only a selection or panning goes on scrolling.
    if (selecting || inRect || panning) {
        // Capped at the client height, so that a plain step does not jump over rows that were
        // never shown.
        const int verticalInc = std::min(d.FScrollBarOptions->VerticalIncrement(), clientHeight);
        const int horizontalInc = d.FScrollBarOptions->HorizontalIncrement();
        const QPoint centre = d.FLastClickPos;
        // Positive deltas move the content down or right. With an increment of 20 and a height of
        // 400, a mouse at y = 404 is 5 pixels beyond the last row of pixels and gives -100; one at
        // y = -3 gives 60. When panning around y = 100, a mouse at 130 gives 100 - 130 + 8 = -22,
        // so the speed starts from zero at the rim of the dead zone.
        int deltaX = 0;
        int deltaY = 0;
        // Panning goes the faster the farther the mouse is from the centre; auto-scroll by increments,
        // multiplied by the distance beyond the edge outside the client.
        if (FScrollDirections.Contains(sdUp))
            deltaY = panning ? centre.y() - p.y() - 8 : inRect || p.y() >= 0 ? verticalInc : verticalInc * -p.y();
        if (FScrollDirections.Contains(sdDown))
            deltaY = panning ? centre.y() - p.y() + 8
                     : inRect || p.y() < clientHeight ? -verticalInc
                                                       : -verticalInc * (p.y() - clientHeight + 1);
        if (FScrollDirections.Contains(sdLeft))
            deltaX = panning ? centre.x() - p.x() - 8 : inRect || p.x() >= 0 ? horizontalInc : horizontalInc * -p.x();
        if (FScrollDirections.Contains(sdRight))
            deltaX = panning ? centre.x() - p.x() + 8
                     : inRect || p.x() < clientWidth ? -horizontalInc
                                                      : -horizontalInc * (p.x() - clientWidth + 1);
        // The deltas so far are movements on the screen; right to left, FOffsetX runs against
        // them.
        if (FTree.BiDiMode() != bdLeftToRight)
            deltaX = -deltaX;
        if (deltaX != 0 || deltaY != 0) {
            ScrollToOffset(FOffsetX + deltaX, FOffsetY + deltaY);
            // The content has moved under a mouse that may be still, so the band has to be
            // stretched after the scroll, and the selection follows when UpdateBand answers true.
            if (selecting && d.FInput.UpdateBand(p.x(), p.y()))
                d.FInput.SelectByBand();
        }
        // Directions whose end is reached are dropped, with the same limits as in EdgeDirections,
        // so that the timer stops below. Panning keeps its timer, because the mouse can turn back
        // at any time.
        if (!panning) {
            if (FOffsetY == 0)
                FScrollDirections -= sdUp;
            if (clientHeight - FOffsetY >= FRangeY)
                FScrollDirections -= sdDown;
            if (FEffectiveOffsetX == 0)
                FScrollDirections -= sdLeft;
            if (clientWidth + FEffectiveOffsetX >= FRangeX)
                FScrollDirections -= sdRight;
        }
    }
    if (FScrollDirections.Empty() && !panning) {
        FTree.StopTimer(ScrollTimer);
        FTree.DoStateChange({}, {tsScrolling, tsScrollPending});
    }
}

// ---------------------------------------------------------------- wheel panning

void TLazyTreeScroller::StartWheelPanning(QPoint position)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // An auto-scroll may be using this timer, which panning takes over with its own interval.
    FTree.StopTimer(ScrollTimer);
    FTree.DoStateChange({tsWheelPanning, tsWheelScrolling});
    // This point is the centre that EdgeDirections, AutoScrollStep and UpdatePanningCursor measure
    // from, so it must not change while panning lasts.
    d.FLastClickPos = position;
    const bool horizontal = FRangeX > FTree.ClientWidth();
    const bool vertical = FRangeY > FTree.ClientHeight();
    const QPixmap image = PanningImageResource(horizontal && vertical ? QStringLiteral("LT_MOVEALL")
                                               : horizontal           ? QStringLiteral("LT_MOVEEW")
                                                                      : QStringLiteral("LT_MOVENS"));
    // A top-level window without a parent, so the tree's viewport does not clip it. It lets mouse
    // events through and does not take the activation from the tree's window.
    FPanningWindow = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    FPanningWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
    FPanningWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    FPanningWindow->setPixmap(image);
    FPanningWindow->setMask(image.mask());
    FPanningWindow->resize(image.size());
    FPanningWindow->move(FTree.viewport()->mapToGlobal(position) - QPoint(16, 16));
    FPanningWindow->show();
    // The mouse steers panning wherever it goes, over the header and the scroll bars and outside the window too,
    // and a click anywhere ends it.
    if (FTree.viewport()->isVisible())
        FTree.viewport()->grabMouse();
    // No direction yet: the rows stay still until a mouse move sets one through StartAutoScroll.
    FScrollDirections = {};
    UpdatePanningCursor(position.x(), position.y());
    FTree.StartTimer(ScrollTimer, 20);
}

void TLazyTreeScroller::StopWheelPanning()
{
    // HandleWheel calls this for every turn. Without the test it would stop the timer of a running
    // auto-scroll and release a mouse grab that panning did not make.
    if (!Panning())
        return;
    FTree.StopTimer(ScrollTimer);
    FTree.viewport()->releaseMouse();
    FTree.DoStateChange({}, {tsWheelPanning, tsWheelScrolling});
    FPanningWindow.reset();
    FScrollDirections = {};
    // The tree's own cursor for where the mouse rests, not the one a move would bring.
    FTree.FImpl->FInput.UpdateCursor();
}

void TLazyTreeScroller::UpdatePanningCursor(int x, int y)
{
    const QPoint centre = FTree.FImpl->FLastClickPos;
    const int dx = x - centre.x();
    const int dy = y - centre.y();
    const bool horizontal = FRangeX > FTree.ClientWidth();
    const bool vertical = FRangeY > FTree.ClientHeight();
    // The cursor points where panning goes: a compass point outside the 8-pixel dead zone, the directions the rows
    // can move in within it.
    const char* name = nullptr;
    // Inside the zone the picture shows the axes that can move, and the vertical one also when
    // neither can. Outside it with both axes free, dx = 20 and dy = -3 give LT_MOVEE, while dx =
    // 20 and dy = -20 give LT_MOVENE.
    if (std::abs(dx) < 8 && std::abs(dy) < 8)
        name = !horizontal ? "LT_MOVENS" : vertical ? "LT_MOVEALL" : "LT_MOVEEW";
    else if (horizontal && vertical)
        name = dx < -8 ? (dy < -8 ? "LT_MOVENW" : dy < 9 ? "LT_MOVEW" : "LT_MOVESW")
               : dx < 9 ? (dy < 0 ? "LT_MOVEN" : "LT_MOVES")
                        : (dy < -8 ? "LT_MOVENE" : dy < 9 ? "LT_MOVEE" : "LT_MOVESE");
    else if (horizontal)
        name = dx < 0 ? "LT_MOVEW" : "LT_MOVEE";
    else
        name = dy < 0 ? "LT_MOVEN" : "LT_MOVES";
    const QCursor cursor = PanningCursorResource(QLatin1String(name));
    // Called for mouse moves, so the cursor is set only when it really changes.
    if (!(FTree.viewport()->cursor() == cursor))
        FTree.viewport()->setCursor(cursor);
}
