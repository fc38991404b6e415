// When each sample of an output stream sounds, from the device's reported output times, robust to a single bad report.
#pragma once

#include <array>
#include <cstdint>

// Fed, per buffer handed to the device, the time the device reports its first sample will
// sound (in seconds of any clock) and the buffer's length. A device plays samples at its rate,
// so the report minus the stream position is a constant offset until the stream runs dry; the
// clock keeps the median of the last offsets, which a single wrong report does not move, and
// notes a gap when that median jumps later.
class TOutputClock
{
public:
    static constexpr int Window = 9;

    explicit TOutputClock(int Rate, double GapSeconds) : FRate(Rate), FGapSeconds(GapSeconds) {}

    // Takes the report for a buffer of frames and answers when its first sample sounds.
    double Next(double reportedTime, std::int64_t frames);
    // The gaps noted so far.
    int Gaps() const { return FGaps; }

private:
    int FRate;
    double FGapSeconds;
    std::array<double, Window> FOffsets{};
    int FCount = 0;
    std::int64_t FPosition = 0;
    double FMedian = 0;
    int FGaps = 0;
};
