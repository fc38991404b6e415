// When the cue's samples sound: the device's reported output times, a wrong report among them, and a stream that ran dry.
#include "app/tests/pelmar/output_clock.h"

#include <gtest/gtest.h>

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
};

TEST(OutputClock, FollowsTheDeviceIgnoringAWrongReportAndNotesAGap)
{
    const std::vector<double> steady = {5.0, 5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7, 5.8, 5.9, 6.0, 6.1};
    std::vector<double> late = steady;
    for (std::size_t i = 6; i < late.size(); ++i)
        late[i] += 0.05;
    const TReports cases[] = {
        {"steady", std::vector<double>(12, 0.0), steady, 0},
        {"one report slips to the present", {0, 0, 0, 0, 0, 0, 0, -0.08, 0, 0, 0, 0}, steady, 0},
        {"one report far ahead", {0, 0, 0, 0, 0, 0, 0, 0, 1.5, 0, 0, 0}, steady, 0},
        // The stream ran dry for 50 ms before buffer 6: later buffers sound that much later,
        // which the clock follows once most of its recent reports say so.
        {"a gap", {0, 0, 0, 0, 0, 0, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05}, {5.0, 5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7, 5.8, 5.9, 6.05, 6.15}, 1},
    };
    for (const TReports& c : cases) {
        SCOPED_TRACE(c.Name);
        TOutputClock clock(1000, 0.004);
        for (std::size_t i = 0; i < steady.size(); ++i)
            EXPECT_NEAR(clock.Next(steady[i] + c.Errors[i], 100), c.Expected[i], 1e-9) << i;
        EXPECT_EQ(clock.Gaps(), c.Gaps);
    }
}

} // namespace
