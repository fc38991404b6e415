// When the cue's samples sound: the device's reported output times, a wrong report among them, a server's drifting reports, and a stream that ran dry.
#include "app/screening/pelmar/output_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Buffers of 100 frames at 1000 frames a second: a report every 0.1 s, the first at 5.0 s.
struct TReports
{
    const char* Name;
    // Added to the steady report of each buffer.
    std::vector<double> Errors;
    // When each buffer's first sample sounds, as the clock should answer.
    std::vector<double> Expected;
    int Gaps;
    // The first frame that sounds later since the gap (0: no gap).
    std::int64_t GapStart;
};

TEST(OutputClock, FollowsTheDeviceIgnoringAWrongReportAndNotesAGap)
{
    const std::vector<double> steady = {5.0, 5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7, 5.8, 5.9, 6.0, 6.1};
    std::vector<double> late = steady;
    for (std::size_t i = 6; i < late.size(); ++i)
        late[i] += 0.05;
    const TReports cases[] = {
        {"steady", std::vector<double>(12, 0.0), steady, 0, 0},
        {"one report slips to the present", {0, 0, 0, 0, 0, 0, 0, -0.08, 0, 0, 0, 0}, steady, 0, 0},
        {"one report far ahead", {0, 0, 0, 0, 0, 0, 0, 0, 1.5, 0, 0, 0}, steady, 0, 0},
        // The stream ran dry for 50 ms before buffer 6: later buffers sound that much later,
        // which the clock follows once most of its recent reports say so, and it tells where the
        // gap began (buffers 6 and 7 were answered as before it).
        {"a gap", {0, 0, 0, 0, 0, 0, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05}, {5.0, 5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7, 5.85, 5.95, 6.05, 6.15}, 1, 600},
        {"a gap with a report slipping right after it", {0, 0, 0, 0, 0, 0, 0.05, -0.03, 0.05, 0.05, 0.05, 0.05},
         {5.0, 5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7, 5.8, 5.95, 6.05, 6.15}, 1, 600},
        {"a wrong report far ahead, then a gap", {0, 0, 0, 0, 0, 1.5, 0, 0.05, 0.05, 0.05, 0.05, 0.05},
         {5.0, 5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7, 5.85, 5.95, 6.05, 6.15}, 1, 700},
    };
    for (const TReports& c : cases) {
        SCOPED_TRACE(c.Name);
        TOutputClock clock(1000, 0.004);
        for (std::size_t i = 0; i < steady.size(); ++i)
            EXPECT_NEAR(clock.Next(steady[i] + c.Errors[i], 100), c.Expected[i], 1e-9) << i;
        EXPECT_EQ(clock.Gaps(), c.Gaps);
        EXPECT_EQ(clock.GapStart(), c.GapStart);
        // The time of a frame from the gap on, as answered for the buffers that come after it.
        EXPECT_NEAR(clock.TimeOf(1150), c.Expected.back() + 0.05, 1e-9);
    }
}

// A sound server's reports drift early by half a millisecond a buffer and jump back with each
// timing update (every 14 buffers): the clock answers within 2.5 ms of the truth at every phase
// of that drift, varying by a millisecond at most, and notes no gap, while a 15 ms gap on top of
// the drift is noted once, where it began, and followed.
TEST(OutputClock, StaysNearTheTruthThroughDriftingReports)
{
    for (const double gap : {0.0, 0.015}) {
        SCOPED_TRACE(gap);
        TOutputClock clock(1000, 0.010);
        std::vector<double> errors;
        for (int i = 0; i < 200; ++i) {
            const double truth = 5.0 + 0.1 * i + (i >= 120 ? gap : 0.0);
            const double answer = clock.Next(truth - 0.0005 * (i % 14), 100);
            // From when the window holds a few updates, and again after the gap.
            if ((i >= 50 && i < 120) || i >= 170)
                errors.push_back(answer - truth);
        }
        EXPECT_EQ(clock.Gaps(), gap > 0 ? 1 : 0);
        EXPECT_EQ(clock.GapStart(), gap > 0 ? 12000 : 0);
        const auto [low, high] = std::minmax_element(errors.begin(), errors.end());
        EXPECT_GT(*low, -0.0025);
        EXPECT_LE(*high, 1e-9);
        EXPECT_LE(*high - *low, 0.001 + 1e-9);
    }
}

// The program was held up 5 s and the stream ran dry: the buffer handed over after that sounds
// when the device reports it (at once, its room empty), not when the samples before the gap would
// have led it to sound, 4.75 s before it was even handed over; the buffers after it follow, and
// the gap is noted where it began.
TEST(OutputClock, ABufferHandedOverAfterTheStreamRanDrySoundsFromTheMomentItIsHandedOver)
{
    struct TCase
    {
        const char* Name;
        // The first buffer's report after the gap, minus the moment it is handed over.
        double Lead;
    };
    for (const TCase& c : {TCase{"reported sounding at once", 0.0}, TCase{"reported 2 ms after", 0.002}}) {
        SCOPED_TRACE(c.Name);
        // Buffers of 100 frames at 1000 frames a second, handed over every 0.1 s from 5.0 s, each
        // reported sounding 0.25 s later.
        TOutputClock clock(1000, 0.010);
        for (int i = 0; i < 20; ++i)
            EXPECT_NEAR(clock.Next(5.25 + 0.1 * i, 100, 5.0 + 0.1 * i), 5.25 + 0.1 * i, 1e-9) << i;
        // Frame 2000 would have sounded at 7.25 s; it is handed over at 12.0 s. The device takes
        // the next buffers at once to fill its room again, reporting each after the one before.
        const double start = 12.0 + c.Lead;
        EXPECT_NEAR(clock.Next(12.0 + c.Lead, 100, 12.0), start, 1e-9);
        for (int i = 1; i < 6; ++i)
            EXPECT_NEAR(clock.Next(12.0 + c.Lead + 0.1 * i, 100, 12.0 + 0.001 * i), start + 0.1 * i, 1e-9) << i;
        EXPECT_EQ(clock.Gaps(), 1);
        EXPECT_EQ(clock.GapStart(), 2000);
        EXPECT_NEAR(clock.TimeOf(2000), start, 1e-9);
    }
}

// After the stream ran dry the device plays on at its pace from the moment the first buffer was
// handed over, while the server's reports creep up to 35 ms later as its queue settles: the clock
// keeps to the pace for HoldSeconds of the stream, and then follows the reports again.
TEST(OutputClock, AfterTheStreamRanDryReportsThatComeLaterAreNotFollowedForAWhile)
{
    TOutputClock clock(1000, 0.010);
    for (int i = 0; i < 20; ++i)
        clock.Next(5.25 + 0.1 * i, 100, 5.0 + 0.1 * i);
    // Frame 2000 is handed over at 12.0 s after the gap and sounds 0.25 s later.
    EXPECT_NEAR(clock.Next(12.25, 100, 12.0), 12.25, 1e-9);
    const int held = static_cast<int>(TOutputClock::HoldSeconds * 10);
    for (int i = 1; i < held + 60; ++i) {
        // The reports come later by up to 35 ms over the first seconds, then settle 10 ms late.
        const double late = i < 60 ? 0.035 * std::min(1.0, i / 20.0) : 0.010;
        const double truth = 12.25 + 0.1 * i;
        const double answer = clock.Next(truth + late, 100, 12.0 + 0.1 * i);
        if (i < held) {
            EXPECT_NEAR(answer, truth, 1e-9) << i;
        } else if (i >= held + 40) {
            EXPECT_NEAR(answer, truth + late, 1e-9) << i;
        }
    }
    EXPECT_EQ(clock.Gaps(), 1);
}

} // namespace
