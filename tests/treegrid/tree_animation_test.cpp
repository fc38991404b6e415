// The toggle animation on a fake clock: it moves the rows below the node over the animation duration, and
// stays off without the option, with a zero duration, inside updates and for full expansions.
#include "tree_fixture.h"

#include <numeric>

namespace {

class TScrollRecordingWindow : public TFixedWindow
{
public:
    using TFixedWindow::TFixedWindow;
    void ScrollContent(int dx, int dy, const QRect& rect) override
    {
        EXPECT_EQ(dx, 0);
        Steps.push_back(dy);
        Rects.push_back(rect);
    }
    std::vector<int> Steps;
    std::vector<QRect> Rects;
};

struct TAnimationHarness
{
    TTestTree Tree;
    TScrollRecordingWindow* Window = nullptr;
    TFakeClock* Clock = nullptr;

    explicit TAnimationHarness(int duration)
    {
        Tree.SetTimerService(std::make_unique<TFakeTimerService>());
        auto window = std::make_unique<TScrollRecordingWindow>(&Tree, QSize(200, 100), true);
        Window = window.get();
        Tree.SetWindowServices(std::move(window));
        Tree.SetSynchronousValidation(true);
        auto clock = std::make_unique<TFakeClock>();
        Clock = clock.get();
        Tree.SetClock(std::move(clock));
        Tree.SetAnimationDuration(duration);
        Tree.TreeOptions().SetAnimationOptions({toAnimatedToggle});
        Tree.SetRootNodeCount(2);
        Tree.SetChildCount(Tree.GetFirst(), 3);
    }

    int Moved() const { return std::accumulate(Window->Steps.begin(), Window->Steps.end(), 0); }
};

TEST(ToggleAnimation, OpeningAndClosingMoveTheRowsBelowOverTheDuration)
{
    TAnimationHarness h(200);
    const qint64 start = h.Clock->NowMs();
    h.Tree.ToggleNode(h.Tree.GetFirst());
    ASSERT_GT(h.Window->Steps.size(), 1u);
    // Three children of 18 pixels open below the first row.
    EXPECT_EQ(h.Window->Rects.front(), QRect(0, 18, 200, 82));
    EXPECT_GT(h.Moved(), 27);
    EXPECT_LE(h.Moved(), 54);
    EXPECT_TRUE(std::all_of(h.Window->Steps.begin(), h.Window->Steps.end(), [](int dy) { return dy > 0; }));
    EXPECT_LE(h.Clock->NowMs() - start, 200);
    EXPECT_GE(h.Clock->NowMs() - start, 150);
    EXPECT_FALSE(h.Tree.TreeStates().Contains(tsInAnimation));
    EXPECT_TRUE(h.Tree.Expanded(h.Tree.GetFirst()));

    h.Window->Steps.clear();
    h.Tree.ToggleNode(h.Tree.GetFirst());
    ASSERT_FALSE(h.Window->Steps.empty());
    EXPECT_TRUE(std::all_of(h.Window->Steps.begin(), h.Window->Steps.end(), [](int dy) { return dy < 0; }));
    EXPECT_FALSE(h.Tree.Expanded(h.Tree.GetFirst()));
}

TEST(ToggleAnimation, SkippedWhereItMustNotRun)
{
    const std::function<void(TAnimationHarness&)> setups[] = {
        [](TAnimationHarness& h) { h.Tree.SetAnimationDuration(0); },
        [](TAnimationHarness& h) { h.Tree.TreeOptions().SetAnimationOptions({}); },
        [](TAnimationHarness& h) { h.Tree.BeginUpdate(); },
        [](TAnimationHarness& h) { h.Tree.FullExpand(); },
    };
    for (const auto& setup : setups) {
        TAnimationHarness h(200);
        setup(h);
        if (!h.Tree.Expanded(h.Tree.GetFirst()))
            h.Tree.ToggleNode(h.Tree.GetFirst());
        EXPECT_TRUE(h.Window->Steps.empty());
        EXPECT_EQ(h.Clock->NowMs(), 0);
        if (h.Tree.UpdateCount() > 0)
            h.Tree.EndUpdate();
    }
}

TEST(ToggleAnimation, RunAnimationEndsWhenStepsOrTimeRunOut)
{
    struct TCase
    {
        int Steps;
        int Duration;
    };
    // More steps than milliseconds make the step size grow; a single step and a single millisecond end at once.
    const TCase cases[] = {{54, 200}, {500, 100}, {1, 1}, {7, 3}};
    for (const TCase& c : cases) {
        TAnimationHarness h(200);
        int calls = 0;
        int moved = 0;
        bool ended = false;
        h.Tree.RunAnimation(c.Steps, c.Duration, [&](int, int stepSize) {
            if (stepSize == 0) {
                ended = true;
                return true;
            }
            ++calls;
            moved += stepSize;
            return true;
        });
        EXPECT_TRUE(ended) << c.Steps << "/" << c.Duration;
        EXPECT_GE(calls, 1);
        EXPECT_LE(moved, c.Steps + c.Steps / 2 + 1) << c.Steps << "/" << c.Duration;
        EXPECT_LE(h.Clock->NowMs(), c.Duration);
    }
}

} // namespace
