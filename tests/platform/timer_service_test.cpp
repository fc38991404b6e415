// Timers by identifier and the clocks, real and fake.
#include "platform/timer_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
struct Recorder
{
    std::vector<std::pair<int, qint64>> fired;
};
} // namespace

TEST(FakeTimerService, AdvanceFiresDueTimersInOrderAndRepeats)
{
    FakeTimerService timers;
    Recorder r;
    timers.setCallback([&](int id) { r.fired.emplace_back(id, timers.now()); });
    timers.start(5, 100);
    timers.start(6, 40);
    timers.advance(39);
    EXPECT_TRUE(r.fired.empty());
    timers.advance(100);
    EXPECT_EQ(r.fired, (std::vector<std::pair<int, qint64>>{{6, 40}, {6, 80}, {5, 100}, {6, 120}}));
    EXPECT_EQ(timers.now(), 139);
    EXPECT_EQ(timers.interval(5), 100);
    EXPECT_EQ(timers.interval(7), -1);
}

TEST(FakeTimerService, RestartStopAndTriggerFromTheCallback)
{
    FakeTimerService timers;
    int fires = 0;
    timers.setCallback([&](int id) {
        ++fires;
        timers.stop(id); // a one-shot use, as the tree's delayed notifications do
    });
    timers.start(1, 50);
    timers.advance(30);
    timers.start(1, 50); // restarting moves the due time
    timers.advance(30);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(timers.startCount(1), 2);
    timers.advance(20);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timers.isActive(1));
    timers.advance(1000);
    EXPECT_EQ(fires, 1);
    timers.trigger(3);
    EXPECT_EQ(fires, 1) << "a timer that is not running does not fire";
    timers.start(3, 500);
    timers.trigger(3);
    EXPECT_EQ(fires, 2);
    timers.start(2, 0);
    timers.advance(10);
    EXPECT_EQ(fires, 3) << "a zero interval fires once per advance";
}

TEST(QtTimerService, FiresThroughTheEventLoopUntilStopped)
{
    QtTimerService timers;
    std::vector<int> fired;
    timers.setCallback([&](int id) {
        fired.push_back(id);
        if (fired.size() == 3)
            timers.stop(id);
    });
    timers.start(4, 1);
    EXPECT_TRUE(timers.isActive(4));
    QElapsedTimer wait;
    wait.start();
    while (timers.isActive(4) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(fired, (std::vector<int>{4, 4, 4}));
    EXPECT_FALSE(timers.isActive(4));
    EXPECT_FALSE(timers.isActive(9));
    timers.stop(9);
}

TEST(QtTimerService, AFailingCallbackStaysOutOfTheEventLoop)
{
    QtTimerService timers;
    int fires = 0;
    timers.setCallback([&](int id) {
        if (++fires == 2)
            timers.stop(id);
        throw std::runtime_error("callback failed");
    });
    timers.start(1, 1);
    QElapsedTimer wait;
    wait.start();
    EXPECT_NO_THROW({
        while (timers.isActive(1) && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    EXPECT_EQ(fires, 2) << "the timer keeps running after a failed callback";
}

TEST(Clocks, FakeClockMovesOnlyWhenTold)
{
    FakeClock clock;
    EXPECT_EQ(clock.nowMs(), 0);
    clock.sleepMs(15);
    clock.advance(5);
    EXPECT_EQ(clock.nowMs(), 20);

    SystemClock system;
    const qint64 before = system.nowMs();
    system.sleepMs(2);
    EXPECT_GE(system.nowMs(), before + 2);
}
