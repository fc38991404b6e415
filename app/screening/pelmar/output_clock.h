// When each sample of an output stream sounds, from the device's reported output times, robust to wrong reports and their drift.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>

// Fed, per buffer handed to the device, the time the device reports its first sample will
// sound (in seconds of any clock) and the buffer's length. A device plays samples at its rate,
// so the report minus the stream position is a constant offset until the stream runs dry. The
// reports stray from it: a sound server's reports drift early between its timing updates by
// several milliseconds and jump back with each update, and a single report can be far off. The
// clock takes the upper quartile of the offsets of the last seconds, which sits near the
// freshly updated reports whatever the phase of that drift, and notes a gap when the recent
// reports (their median) come later than that by more than GapSeconds. A buffer handed over when
// the clock says its first sample should already have sounded (by more than GapSeconds) shows
// a gap at once: everything handed over before it has played, the stream ran dry, and the
// buffer sounds when the device reports, not before the moment it is handed over. From then on
// the device plays the samples at its pace, while a sound server's reports come later than that
// for a few seconds (by up to some 35 ms, as its queue settles after the gap): for HoldSeconds
// the clock answers no later than that report said.
class TOutputClock
{
public:
    // The stream time whose offsets are kept: several of a sound server's timing updates.
    static constexpr double WindowSeconds = 3.0;
    // The recent offsets whose median shows a gap.
    static constexpr std::size_t Recent = 5;
    // The stream time after the stream ran dry in which later reports are not followed.
    static constexpr double HoldSeconds = 15.0;

    explicit TOutputClock(int Rate, double GapSeconds) : FRate(Rate), FGapSeconds(GapSeconds) {}

    // Takes the report for a buffer of frames, handed over at currentTime (of the reports'
    // clock, when known), and answers when its first sample sounds.
    double Next(double reportedTime, std::int64_t frames,
                double currentTime = -std::numeric_limits<double>::infinity());
    // The gaps noted so far.
    int Gaps() const { return FGaps; }
    // The position (in frames) from which the samples sound later since the last gap: a gap is
    // noted a few buffers after it, and the buffers between were answered as before it.
    std::int64_t GapStart() const { return FGapStart; }
    // When the sample at position sounds, for a position from GapStart on.
    double TimeOf(std::int64_t position) const;

private:
    struct TOffset
    {
        std::int64_t Position;
        double Offset;
    };

    // The offset of the samples at position.
    double Estimate(std::int64_t position) const;
    // Whether later reports are not followed at position, the stream having run dry shortly before.
    bool IsHeld(std::int64_t position) const;

    int FRate;
    double FGapSeconds;
    std::deque<TOffset> FOffsets;
    // The offset the device reported when the stream last ran dry.
    std::optional<TOffset> FDry;
    std::int64_t FPosition = 0;
    int FGaps = 0;
    std::int64_t FGapStart = 0;
};
