// Scrolling driven by input: the mouse wheel and auto-scroll near the edges while the mouse selects.
#include "treegrid/scroll/lazy_tree_scroller.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "platform/cursors.h"
#include "platform/system_metrics.h"

#include <QWheelEvent>

#include <algorithm>

void TLazyTreeScroller::HandleWheel(QWheelEvent* event)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    event->accept();
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta == 0)
        return;
    const double wheelFactor = delta / 120.0;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const int lines = SystemMetrics().WheelScrollLines;
    // A negative line count stands for a page per notch.
    const bool page = ctrl || lines < 0;
    FTree.CancelHint();
    if (FRangeY > FTree.ClientHeight() && !event->modifiers().testFlag(Qt::ShiftModifier) && angle.y() != 0) {
        const double amount = page ? FTree.ClientHeight() * wheelFactor : lines * wheelFactor * d.FDefaultNodeHeight;
        FTree.SetOffsetY(FOffsetY + static_cast<int>(amount));
    } else {
        TLTHeader* header = FTree.Header();
        const int fixedWidth = header->Columns().GetVisibleFixedWidth();
        const double amount = page ? (FTree.ClientWidth() - fixedWidth) * wheelFactor
                                   : header->Columns().GetScrollWidth() * lines * wheelFactor;
        const int rtlFactor = FTree.BiDiMode() == bdLeftToRight ? 1 : -1;
        FTree.SetOffsetX(FOffsetX + rtlFactor * static_cast<int>(amount));
    }
}

bool TLazyTreeScroller::IsAutoScrollAllowed() const
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    return FTree.TreeOptions().AutoOptions().Contains(toAutoScroll) && FTree.Header()->States().Empty()
           && (FTree.IsMouseSelecting() || d.FStates.Contains(tsVCLDragging));
}

TScrollDirections TLazyTreeScroller::GetScrollDirections(int x, int y) const
{
    TScrollDirections result;
    if (!IsAutoScrollAllowed())
        return result;
    const int edge = FTree.FImpl->FDefaultNodeHeight;
    const int clientWidth = FTree.ClientWidth();
    const int clientHeight = FTree.ClientHeight();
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
    FScrollDirections = GetScrollDirections(x, y);
    if (FScrollDirections.Empty()) {
        if (d.FStates.Intersects({tsScrolling, tsScrollPending})) {
            FTree.StopTimer(ScrollTimer);
            FTree.DoStateChange({}, {tsScrolling, tsScrollPending});
        }
    } else if (!d.FStates.Intersects({tsScrolling, tsScrollPending})) {
        FTree.DoStateChange({tsScrollPending});
        FTree.StartTimer(ScrollTimer, d.FAutoScrollDelay);
    }
}

void TLazyTreeScroller::AutoScrollTimer()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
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
    const QPoint p = FTree.viewport()->mapFromGlobal(CursorPos());
    const int clientWidth = FTree.ClientWidth();
    const int clientHeight = FTree.ClientHeight();
    const bool inRect = QRect(0, 0, clientWidth, clientHeight).contains(p);
    const bool selecting = FTree.IsMouseSelecting();
    if (selecting || inRect) {
        const int verticalInc = std::min(d.FScrollBarOptions->VerticalIncrement(), clientHeight);
        const int horizontalInc = d.FScrollBarOptions->HorizontalIncrement();
        int deltaX = 0;
        int deltaY = 0;
        if (FScrollDirections.Contains(sdUp))
            deltaY = inRect || p.y() >= 0 ? verticalInc : verticalInc * -p.y();
        if (FScrollDirections.Contains(sdDown))
            deltaY = inRect || p.y() < clientHeight ? -verticalInc : -verticalInc * (p.y() - clientHeight + 1);
        if (FScrollDirections.Contains(sdLeft))
            deltaX = inRect || p.x() >= 0 ? horizontalInc : horizontalInc * -p.x();
        if (FScrollDirections.Contains(sdRight))
            deltaX = inRect || p.x() < clientWidth ? -horizontalInc : -horizontalInc * (p.x() - clientWidth + 1);
        if (FTree.BiDiMode() != bdLeftToRight)
            deltaX = -deltaX;
        if (deltaX != 0 || deltaY != 0) {
            ScrollToOffset(FOffsetX + deltaX, FOffsetY + deltaY);
            if (selecting && d.FInput.UpdateBand(p.x(), p.y()))
                d.FInput.SelectByBand();
        }
        if (FOffsetY == 0)
            FScrollDirections -= sdUp;
        if (clientHeight - FOffsetY >= FRangeY)
            FScrollDirections -= sdDown;
        if (FEffectiveOffsetX == 0)
            FScrollDirections -= sdLeft;
        if (clientWidth + FEffectiveOffsetX >= FRangeX)
            FScrollDirections -= sdRight;
    }
    if (FScrollDirections.Empty()) {
        FTree.StopTimer(ScrollTimer);
        FTree.DoStateChange({}, {tsScrolling, tsScrollPending});
    }
}
