// Timers by identifier and the clocks, real and fake.
#include "platform/timer_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
struct Recorder
{
    // Timer identifier and the fake time at which the callback ran, in firing order.
    std::vector<std::pair<int, qint64>> fired;
};
} // namespace

TEST(TFakeTimerService, AdvanceFiresDueTimersInOrderAndRepeats)
{
    TFakeTimerService timers;
    Recorder r;
    // Now is read inside the callback, so the list shows that during Advance the clock stands at
    // each timer's due time, not at the end of the step.
    timers.SetCallback([&](int id) { r.fired.emplace_back(id, timers.Now()); });
    timers.Start(5, 100);
    timers.Start(6, 40);
    timers.Advance(39);
    EXPECT_TRUE(r.fired.empty());
    // Moves from 39 to 139. Timer 6 is due at 40, 80 and 120 and timer 5 at 100, so their firings
    // must interleave by due time.
    timers.Advance(100);
    EXPECT_EQ(r.fired, (std::vector<std::pair<int, qint64>>{{6, 40}, {6, 80}, {5, 100}, {6, 120}}));
    EXPECT_EQ(timers.Now(), 139);
    EXPECT_EQ(timers.Interval(5), 100);
    EXPECT_EQ(timers.Interval(7), -1);
}

TEST(TFakeTimerService, RestartStopAndTriggerFromTheCallback)
{
    TFakeTimerService timers;
    int fires = 0;
    timers.SetCallback([&](int id) {
        ++fires;
        // Stops the timer while it is being fired, so the service must cope with its set of timers
        // changing under a callback.
        timers.Stop(id); // a one-shot use, as the tree's delayed notifications do
    });
    timers.Start(1, 50);
    timers.Advance(30);
    timers.Start(1, 50); // restarting moves the due time
    // The time is now 60. The first due time, 50, has passed without a firing, since the restart
    // at 30 moved it to 80.
    timers.Advance(30);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(timers.StartCount(1), 2);
    // Reaches 80 exactly: a timer fires when its due time is reached, not only once it is passed.
    timers.Advance(20);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timers.IsActive(1));
    timers.Advance(1000);
    EXPECT_EQ(fires, 1);
    timers.Trigger(3);
    EXPECT_EQ(fires, 1) << "a timer that is not running does not fire";
    timers.Start(3, 500);
    // Fires at once, without waiting for the 500 ms interval.
    timers.Trigger(3);
    EXPECT_EQ(fires, 2);
    timers.Start(2, 0);
    timers.Advance(10);
    EXPECT_EQ(fires, 3) << "a zero interval fires once per advance";
}

TEST(TQtTimerService, FiresThroughTheEventLoopUntilStopped)
{
    for (const Qt::TimerType type : {Qt::CoarseTimer, Qt::PreciseTimer}) {
        TQtTimerService timers(type);
        std::vector<int> fired;
        timers.SetCallback([&](int id) {
            fired.push_back(id);
            // The third firing stops the timer from within its own callback, which also ends the
            // waiting loop below.
            if (fired.size() == 3)
                timers.Stop(id);
        });
        timers.Start(4, 1);
        EXPECT_TRUE(timers.IsActive(4));
        QElapsedTimer wait;
        wait.start();
        // The five-second limit keeps a timer that never fires from hanging the test.
        while (timers.IsActive(4) && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(fired, (std::vector<int>{4, 4, 4})) << type;
        EXPECT_FALSE(timers.IsActive(4));
        EXPECT_FALSE(timers.IsActive(9));
        timers.Stop(9);
    }
}

TEST(TQtTimerService, AFailingCallbackStaysOutOfTheEventLoop)
{
    for (const Qt::TimerType type : {Qt::CoarseTimer, Qt::PreciseTimer}) {
        TQtTimerService timers(type);
        int fires = 0;
        timers.SetCallback([&](int id) {
            // The second call stops the timer and still throws, so the exception is also met when
            // the timer is already stopped. The first throw must leave it running, or the count
            // would end at 1.
            if (++fires == 2)
                timers.Stop(id);
            throw std::runtime_error("callback failed");
        });
        timers.Start(1, 1);
        QElapsedTimer wait;
        wait.start();
        EXPECT_NO_THROW({
            while (timers.IsActive(1) && wait.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        });
        EXPECT_EQ(fires, 2) << "the timer keeps running after a failed callback (" << type << ")";
    }
}

// A precise timer never fires before its instant, and a repeating one keeps to start + n * interval
// (its instants do not drift by the time each firing takes).
TEST(TQtTimerService, PreciseTimerKeepsItsInstants)
{
    TQtTimerService timers(Qt::PreciseTimer);
    QElapsedTimer clock;
    std::vector<qint64> fired;
    timers.SetCallback([&](int id) {
        fired.push_back(clock.nsecsElapsed());
        QThread::msleep(3); // slow work in the callback
        if (fired.size() == 4)
            timers.Stop(id);
    });
    // Started before the timer, so a reading is never less than the time since the timer's start
    // and the lower bounds below hold.
    clock.start();
    timers.Start(2, 20);
    while (timers.IsActive(2) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(fired.size(), 4u);
    // Firing n is due at (n + 1) × 20 ms, in nanoseconds: 20 ms for the first, 80 ms for the
    // fourth. Only earliness fails; a late firing passes.
    for (std::size_t n = 0; n < fired.size(); ++n)
        EXPECT_GE(fired[n], static_cast<qint64>(n + 1) * 20000000) << n;
    // Restarting moves the instant: started anew at 100 ms, it is due at 100 + 20 ms.
    fired.clear();
    timers.SetCallback([&](int id) {
        fired.push_back(clock.nsecsElapsed());
        timers.Stop(id);
    });
    while (clock.elapsed() < 100)
        QThread::msleep(1);
    // Read before Start for the same reason: the measured gap can only be longer than the timer's
    // own wait.
    const qint64 restart = clock.nsecsElapsed();
    timers.Start(2, 20);
    while (timers.IsActive(2) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_GE(fired[0] - restart, 20000000);
}

TEST(Clocks, FakeClockMovesOnlyWhenTold)
{
    TFakeClock clock;
    EXPECT_EQ(clock.NowMs(), 0);
    // Sleeping on the fake clock moves its time instead of waiting, so 15 and the 5 from Advance
    // add up to 20.
    clock.SleepMs(15);
    clock.Advance(5);
    EXPECT_EQ(clock.NowMs(), 20);

    TSystemClock system;
    const qint64 before = system.NowMs();
    system.SleepMs(2);
    // Only a lower bound, since a real sleep may last longer than asked.
    EXPECT_GE(system.NowMs(), before + 2);
}
