// The tree's animations: the stepping routine on the tree's clock and the toggle animation built on it.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/application_ending.h"
#include "platform/event_guard.h"

#include "platform/canvas.h"
#include "treegrid/header/lazy_tree_columns.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

void TBaseLazyTree::SetClock(std::unique_ptr<TClock> clock)
{
    FImpl->FClock = std::move(clock);
}

TClock& TBaseLazyTree::Clock()
{
    if (!FImpl->FClock)
        FImpl->FClock = std::make_unique<TSystemClock>();
    return *FImpl->FClock;
}

void TBaseLazyTree::RunAnimation(int steps, int duration, const std::function<bool(int, int)>& callback)
{
    if (FImpl->FStates.Contains(tsInAnimation) || duration <= 0 || steps <= 0)
        return;
    DoStateChange({tsInAnimation});
    // A step may process events, and a window closed from one of them may take the tree with it: the loop then ends
    // without touching the tree again.
    const QPointer<TBaseLazyTree> alive(this);
    auto leave = OnScopeExit([this, &alive] {
        if (alive)
            DoStateChange({}, {tsInAnimation});
    });
    TClock& clock = Clock();
    int stepSize = static_cast<int>(std::nearbyint(std::max(1.0, static_cast<double>(steps) / duration)));
    int remainingSteps = steps / stepSize;
    qint64 remainingDuration = duration;
    int step = 0;
    // A program on its way out shows no more steps.
    while (remainingSteps > 0 && remainingDuration > 0 && !ApplicationEnding()) {
        const qint64 start = clock.NowMs();
        const qint64 next = start + remainingDuration / remainingSteps;
        const bool goOn = callback(step, stepSize);
        if (!alive)
            return;
        if (!goOn)
            break;
        // The rest of the step's time is slept, not spun away.
        const qint64 now = clock.NowMs();
        if (now < next)
            clock.SleepMs(static_cast<int>(next - now));
        const qint64 took = clock.NowMs() - start;
        if (took > remainingDuration)
            break;
        remainingDuration -= took;
        --remainingSteps;
        // No step or no time left ends the animation (rather than dividing by zero steps).
        while (remainingSteps > 0 && remainingDuration / remainingSteps == 0) {
            ++stepSize;
            remainingSteps = static_cast<int>(remainingDuration / stepSize);
        }
        step = steps - remainingSteps;
    }
    if (!ApplicationEnding())
        callback(0, 0);
}

TBaseLazyTree::TImpl::TTogglePlan TBaseLazyTree::TImpl::PlanToggle(PLazyNode node, int heightChange)
{
    TTogglePlan plan;
    const QRect row = FTree.GetDisplayRect(node, NoColumn, false);
    const int clientHeight = FTree.ClientHeight();
    if (heightChange == 0 || row.isEmpty() || RectBottom(row) <= 0 || row.top() >= clientHeight)
        return plan;
    plan.Valid = true;
    const bool advanced = FTree.TreeOptions().AnimationOptions().Contains(toAdvancedAnimatedToggle);
    const bool autoScroll = FTree.TreeOptions().AutoOptions().Contains(toAutoScrollOnExpand);
    const int offsetY = FScroller.OffsetY();
    const int rangeY = FScroller.RangeY();
    if (!FTree.TreeOptions().PaintOptions().Contains(toChildrenAbove)) {
        // The children lie below the row: what is below the row closes up or makes room.
        const int split = RectBottom(row);
        if (heightChange < 0) {
            const int gone = -heightChange;
            // A scrolled tree whose content below the row would no longer fill the client area scrolls back:
            // the rows down to the node come down as far as the offset goes, what follows closes up the rest.
            int down = 0;
            if (advanced && clientHeight < rangeY && offsetY != 0
                && rangeY + offsetY - split - gone < clientHeight - split)
                down = std::clamp(clientHeight - rangeY - offsetY + gone, 0, std::min(-offsetY, gone));
            plan.Split = split + down;
            plan.UpperShift = down;
            plan.LowerShift = down - gone;
        } else if (split + heightChange > clientHeight && autoScroll && advanced && row.top() > 0) {
            // The children do not fit below the row: the rows down to the node move up as far as the scroll
            // after the toggle takes them, while the part below the row makes room.
            const int below = clientHeight - split;
            plan.Split = split;
            plan.UpperShift = -std::min(heightChange - below, row.top());
            plan.LowerShift = below;
        } else {
            plan.Split = split;
            plan.LowerShift = heightChange;
        }
        return plan;
    }
    // The children lie above the row, which keeps its place as far as the offset allows: the rows above move
    // away from it or close up on it, and what the offset cannot take moves the row and the rows below it.
    const int split = row.top();
    if (heightChange < 0) {
        const int gone = -heightChange;
        const int down = std::min(gone, -offsetY);
        plan.Split = split - (gone - down);
        plan.UpperShift = down;
        plan.LowerShift = down - gone;
        return plan;
    }
    int up = heightChange;
    // Children that do not fit above the row are shown from the top (the row as far down as the client area
    // lets it), as they are shown from the row down when they lie below it.
    if (autoScroll && heightChange > row.top())
        up = row.height() + heightChange <= clientHeight ? row.top()
                                                         : row.top() + heightChange + row.height() - clientHeight;
    up = std::clamp(up, 0, std::max(0, rangeY + heightChange - clientHeight) + offsetY);
    plan.Split = split;
    plan.UpperShift = -up;
    plan.LowerShift = heightChange - up;
    return plan;
}

namespace {

// A part of the frame that the toggle animation moves by Shift pixels in all (down when positive).
struct TToggleRegion
{
    int Top = 0;
    int Bottom = 0;
    int Shift = 0;
    int Moved = 0;
};

// Moves the rows Top .. Bottom - 1 of the frame by Dy pixels (down when positive) inside that band; the rows
// the move uncovers keep their old pixels.
void ShiftFrameRows(QImage& frame, int top, int bottom, int dy)
{
    const qreal ratio = frame.devicePixelRatio();
    const int kept = bottom - top - std::abs(dy);
    if (kept <= 0)
        return;
    const int sourceTop = dy > 0 ? top : top - dy;
    QImage part = frame.copy(QRect(0, static_cast<int>(std::lround(sourceTop * ratio)), frame.width(),
                                   static_cast<int>(std::lround(kept * ratio))));
    part.setDevicePixelRatio(ratio);
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, sourceTop + dy), part);
}

} // namespace

void TBaseLazyTree::AnimateToggle(PLazyNode node, int heightChange)
{
    if (!HasWindow() || FImpl->FAnimationDuration <= 0)
        return;
    const TImpl::TTogglePlan plan = FImpl->PlanToggle(node, heightChange);
    if (!plan.Valid)
        return;
    const int width = ClientWidth();
    const int height = ClientHeight();
    const int split = std::clamp(plan.Split, 0, height);
    // A region moves at most its own height: everything in it is gone by then.
    TToggleRegion regions[] = {{0, split, std::clamp(plan.UpperShift, -split, split)},
                               {split, height, std::clamp(plan.LowerShift, split - height, height - split)}};
    const int steps = std::max(std::abs(regions[0].Shift), std::abs(regions[1].Shift));
    if (steps == 0 || width <= 0)
        return;
    CancelHint();

    // The uncovered band shows each visible column's colour (the tree colour for columns that take the tree's,
    // and beside the columns).
    struct TBandPart
    {
        int Left;
        int Right;
        TColor Color;
    };
    std::vector<TBandPart> band{{0, width, FImpl->FColor}};
    TLazyTreeColumns& columns = FImpl->Header().Columns();
    for (TColumnIndex column = columns.GetFirstVisibleColumn(); column >= 0;
         column = columns.GetNextVisibleColumn(column)) {
        const TLazyTreeColumn* c = columns.Items(column);
        int left = 0, right = 0;
        columns.GetColumnBounds(column, left, right);
        band.push_back({left, right, c->Options().Contains(coParentColor) ? FImpl->FColor : c->Color()});
    }

    // The frame starts as the client area shows the tree now; the steps move its regions.
    const qreal ratio = viewport()->devicePixelRatioF();
    QImage frame(QSize(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    {
        TCanvas canvas(&frame);
        canvas.SetTextBackend(FImpl->FTextBackend);
        FImpl->FPainter.PaintClient(canvas, QRect(0, 0, width, height));
    }
    FImpl->FAnimationFrame = frame;
    auto release = OnScopeExit([this] { FImpl->FAnimationFrame = QImage(); });
    int progress = 0;
    RunAnimation(steps, FImpl->FAnimationDuration, [&](int, int stepSize) {
        if (stepSize <= 0)
            return true;
        progress = std::min(steps, progress + stepSize);
        for (TToggleRegion& region : regions) {
            // Each region takes its share of the progress, so that both arrive together.
            const int target = static_cast<int>(std::lround(static_cast<double>(std::abs(region.Shift)) * progress
                                                            / steps));
            const int delta = target - region.Moved;
            if (delta <= 0)
                continue;
            region.Moved = target;
            const int dy = region.Shift > 0 ? delta : -delta;
            ShiftFrameRows(FImpl->FAnimationFrame, region.Top, region.Bottom, dy);
            const int bandTop = dy > 0 ? region.Top : region.Bottom + dy;
            TCanvas canvas(&FImpl->FAnimationFrame);
            for (const TBandPart& part : band) {
                canvas.Brush.Color = part.Color;
                canvas.FillRect(RectLTRB(part.Left, bandTop, part.Right, bandTop + delta));
            }
        }
        FImpl->FWindow->ShowAnimationFrame(FImpl->FAnimationFrame);
        return progress < steps;
    });
}
