// Stopwatch: readings, units and truncation.
#include "platform/fast_timer.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

TEST(FastTimerTest, ElapsedConvertsTicksToSecondsAndWholeMilliseconds)
{
    const std::int64_t f = TFastTimer::Frequency();
    // With more than 1000 ticks a second, f / 1000 is at least one tick, so the millisecond
    // offsets below do not vanish.
    ASSERT_GT(f, 1000);
    TFastTimer timer;
    timer.nStart = 5 * f;
    timer.nStop = 5 * f + f * 1234 / 1000 + f / 2000; // 1.2345 s
    EXPECT_NEAR(static_cast<double>(timer.Elapsed()), 1.2345, 1e-9);
    EXPECT_EQ(timer.ElapsedMicroseconds(), 1234) << "milliseconds, truncated";
    EXPECT_EQ(timer.ElapsedTime(), QString("Seconds: 1.2345"));

    // One tick short of a millisecond: at 1,000,000,000 ticks a second that is 999,999 ticks.
    timer.nStop = timer.nStart + f / 1000 - 1;
    EXPECT_EQ(timer.ElapsedMicroseconds(), 0);
    // At the same rate this is -1,000,001 ticks, or -1.000001 ms; rounding down would give -2.
    timer.nStop = timer.nStart - f / 1000 - 1;
    EXPECT_EQ(timer.ElapsedMicroseconds(), -1) << "truncated toward zero, not down";
}

TEST(FastTimerTest, StartAndStopReadAMonotonicClock)
{
    TFastTimer timer;
    timer.Start();
    timer.Stop();
    EXPECT_GE(timer.nStop, timer.nStart);
    EXPECT_GE(timer.Elapsed(), 0.0L);
}
