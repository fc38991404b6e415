// The tree's animations: the stepping routine on the tree's clock and the toggle animation built on it.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    auto leave = OnScopeExit([this] { DoStateChange({}, {tsInAnimation}); });
    TClock& clock = Clock();
    int stepSize = static_cast<int>(std::nearbyint(std::max(1.0, static_cast<double>(steps) / duration)));
    int remainingSteps = steps / stepSize;
    qint64 remainingDuration = duration;
    int step = 0;
    while (remainingSteps > 0 && remainingDuration > 0) {
        const qint64 start = clock.NowMs();
        const qint64 next = start + remainingDuration / remainingSteps;
        if (!callback(step, stepSize))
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
    callback(0, 0);
}

void TBaseLazyTree::AnimateToggle(PLazyNode node, int heightChange)
{
    if (!HasWindow() || FImpl->FAnimationDuration <= 0 || heightChange == 0)
        return;
    const QRect row = GetDisplayRect(node, NoColumn, false);
    const int regionTop = RectBottom(row);
    if (row.isEmpty() || regionTop < 0 || regionTop >= ClientHeight())
        return;
    const QRect region = RectLTRB(0, regionTop, ClientWidth(), ClientHeight());
    const int distance = std::min(region.height(), std::abs(heightChange));
    if (distance <= 0)
        return;
    FImpl->FWindow->UpdateNow();
    const int direction = heightChange > 0 ? 1 : -1;
    RunAnimation(distance, FImpl->FAnimationDuration, [&](int, int stepSize) {
        if (stepSize > 0)
            FImpl->FWindow->ScrollContent(0, direction * stepSize, region);
        return true;
    });
}
