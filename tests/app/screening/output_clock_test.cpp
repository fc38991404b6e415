// When the cue's samples sound: a device asking for buffers at its pace, requests handled late, reports that stray for seconds, the device's own gaps and a stream that ran dry.
#include "app/screening/pelmar/output_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// One buffer of 100 frames at 1000 frames a second, as a device plays it.
struct TBuffer
{
    // When its first sample sounds, when it is handed over, and what the device reports.
    double Sounds;
    double HandedOver;
    double Reported;
};

// A device that keeps 0.25 s queued: it asks for buffer i at 5.0 + 0.1 i and plays it from
// 5.25 + 0.1 i on; change alters buffer i.
std::vector<TBuffer> Device(int count, const std::function<void(int, TBuffer&)>& change = {})
{
    std::vector<TBuffer> buffers;
    for (int i = 0; i < count; ++i) {
        TBuffer buffer{5.25 + 0.1 * i, 5.0 + 0.1 * i, 5.25 + 0.1 * i};
        if (change)
            change(i, buffer);
        buffers.push_back(buffer);
    }
    return buffers;
}

// The clock's answer for each buffer minus when it sounds.
std::vector<double> Errors(TOutputClock& clock, const std::vector<TBuffer>& buffers)
{
    std::vector<double> errors;
    for (const TBuffer& buffer : buffers)
        errors.push_back(clock.Next(buffer.Reported, 100, buffer.HandedOver) - buffer.Sounds);
    return errors;
}

// The device plays at its pace and asks for each buffer in time, or late now and then, while its
// reports stray: once far off, or for seconds by tens of milliseconds as a sound server's do after
// a request it handled late. The clock answers when each buffer sounds, following no stray report;
// a device that plays later on its own (and so asks later) is followed within half a second.
TEST(OutputClock, AnswersWhenTheDevicePlaysWhateverItsReportsSay)
{
    struct TCase
    {
        const char* Name;
        std::function<void(int, TBuffer&)> Change;
        // The buffers answered before the clock can know (none: -1).
        int UnknownFrom = -1;
        int UnknownTo = -1;
    };
    const TCase cases[] = {
        {"steady", {}},
        {"one report far ahead, another at the moment of handing over",
         [](int i, TBuffer& b) {
             if (i == 100)
                 b.Reported += 1.5;
             if (i == 200)
                 b.Reported = b.HandedOver;
         }},
        {"a request handled 120 ms late, then reports creeping 40 ms early for 3 s",
         [](int i, TBuffer& b) {
             if (i == 300)
                 b.HandedOver += 0.12;
             if (i >= 300 && i < 330)
                 b.Reported -= 0.04 * std::min(1.0, (i - 299) / 5.0);
         }},
        {"reports 33 ms late for 3 s", [](int i, TBuffer& b) { b.Reported += i >= 300 && i < 330 ? 0.033 : 0.0; }},
        {"one request in ten handled up to 200 ms late",
         [](int i, TBuffer& b) { b.HandedOver += i % 10 == 3 ? 0.02 * (i % 11) : 0.0; }},
        {"the device plays 50 ms later from buffer 300 on",
         [](int i, TBuffer& b) {
             const double late = i >= 300 ? 0.05 : 0.0;
             b.Sounds += late;
             b.HandedOver += late;
             b.Reported += late;
         },
         300, 304},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOutputClock clock(1000, 0.010);
        const std::vector<double> errors = Errors(clock, Device(600, c.Change));
        for (int i = 0; i < static_cast<int>(errors.size()); ++i)
            if (i < c.UnknownFrom || i > c.UnknownTo) {
                EXPECT_NEAR(errors[static_cast<std::size_t>(i)], 0.0, 1e-6) << i;
            }
        EXPECT_EQ(clock.Gaps(), 0);
    }
}

// A sound server's reports drift by half a millisecond a buffer and jump back with each timing
// update (every 14 buffers): the clock answers near the middle of that drift and steadily, and
// notes no gap, while the device playing 15 ms later from buffer 120 on is followed.
TEST(OutputClock, StaysNearTheTruthThroughDriftingReports)
{
    for (const double gap : {0.0, 0.015}) {
        SCOPED_TRACE(gap);
        TOutputClock clock(1000, 0.010);
        const std::vector<double> errors = Errors(clock, Device(200, [gap](int i, TBuffer& b) {
                                                      const double late = i >= 120 ? gap : 0.0;
                                                      b.Sounds += late;
                                                      b.HandedOver += late;
                                                      b.Reported += late - 0.0005 * (i % 14);
                                                  }));
        // From when the reports hold a few updates, and again after the device's gap.
        std::vector<double> steady(errors.begin() + 50, errors.begin() + 120);
        steady.insert(steady.end(), errors.begin() + 126, errors.end());
        const auto [low, high] = std::minmax_element(steady.begin(), steady.end());
        EXPECT_GT(*low, -0.004);
        EXPECT_LT(*high, 0.004);
        EXPECT_LE(*high - *low, 0.001);
        EXPECT_EQ(clock.Gaps(), 0);
    }
}

// The program was held up 5 s and the stream ran dry: the buffer handed over after that sounds
// when the device reports it (at once, its room empty), not when the samples before the gap would
// have led it to sound, 4.75 s before it was even handed over; the buffers after it follow.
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
        EXPECT_NEAR(clock.TimeOf(2000), start, 1e-9);
    }
}

// After the stream ran dry the device plays at its pace from the moment the first buffer after the
// gap was handed over, and so does the clock, while a sound server's reports stray for seconds as
// its queue settles (early by up to 55 ms, then late by up to 35 ms, before they come back), or
// the first request at the device's pace is handled 90 ms late.
TEST(OutputClock, AfterTheStreamRanDryTheClockKeepsToTheDevice)
{
    struct TCase
    {
        const char* Name;
        // Changes buffer 300 + after, already moved by the gap.
        std::function<void(int after, TBuffer&)> Change;
    };
    const TCase cases[] = {
        {"reports straying",
         [](int after, TBuffer& b) {
             if (after >= 7 && after < 60)
                 b.Reported -= 0.001 * std::min(after - 6, 55);
             else if (after >= 60 && after < 120)
                 b.Reported += 0.035 * std::min(1.0, (after - 59) / 5.0);
         }},
        {"the first request at the device's pace handled late",
         [](int after, TBuffer& b) { b.HandedOver += after == 3 ? 0.09 : 0.0; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The program is held up 5 s before buffer 300, which is handed over at 40.0 s and sounds
        // then; the device fills its room with the next two at once.
        const std::vector<TBuffer> buffers = Device(600, [&c](int i, TBuffer& b) {
            if (i < 300)
                return;
            const int after = i - 300;
            b.Sounds += 5.0 - 0.25;
            b.HandedOver = after < 3 ? 40.0 + 0.001 * after : b.Sounds - 0.25;
            b.Reported = b.Sounds;
            c.Change(after, b);
        });
        ASSERT_NEAR(buffers[300].Sounds, 40.0, 1e-9);
        TOutputClock clock(1000, 0.010);
        const std::vector<double> errors = Errors(clock, buffers);
        for (std::size_t i = 0; i < errors.size(); ++i)
            EXPECT_NEAR(errors[i], 0.0, 1e-6) << i;
        EXPECT_EQ(clock.Gaps(), 1);
    }
}

// The device's clock and the clock its reports and requests are timed by part by 0.06%, either
// way, a lasting distance of 0.6 ms a second that the reports show as well: the clock keeps to the
// device's pace before and after the stream ran dry.
TEST(OutputClock, KeepsToADevicePaceThatDiffersFromTheClock)
{
    for (const double pace : {-0.0006, 0.0006}) {
        SCOPED_TRACE(pace);
        const std::vector<TBuffer> buffers = Device(600, [pace](int i, TBuffer& b) {
            // Held up 5 s before buffer 200, which the device plays when it is handed over, and
            // the next two at once after it to fill its room.
            b.Sounds = 5.25 + 0.1 * i * (1 + pace) + (i >= 200 ? 4.75 : 0.0);
            b.HandedOver = b.Sounds - 0.25;
            if (i >= 200 && i < 203)
                b.HandedOver = 30.0 + 20 * pace + 0.001 * (i - 200);
            b.Reported = b.Sounds;
        });
        TOutputClock clock(1000, 0.010);
        const std::vector<double> errors = Errors(clock, buffers);
        for (std::size_t i = 0; i < errors.size(); ++i)
            EXPECT_NEAR(errors[i], 0.0, 0.0005) << i;
        EXPECT_EQ(clock.Gaps(), 1);
    }
}

} // namespace
