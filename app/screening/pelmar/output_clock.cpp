/*
 * Turns the device's drifting and sometimes wrong time reports into the moment each buffer's first
 * sample sounds. Next is fed the buffers in order and keeps the running frame position; it stores
 * each report as an offset (report minus stream time), from which Estimate picks one value and
 * TimeOf turns it back into a time. Two checks can discard the stored offsets and note a gap.
 */
#include "app/screening/pelmar/output_clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Needs at least one stored offset, as size() - 1 would wrap on an empty deque. With 5 offsets the
// index is 4 * 3 / 4 = 3, the fourth smallest.
double TOutputClock::Estimate(std::int64_t position) const
{
    std::vector<double> sorted;
    for (const TOffset& o : FOffsets)
        sorted.push_back(o.Offset);
    const auto quartile = sorted.begin() + static_cast<std::ptrdiff_t>((sorted.size() - 1) * 3 / 4);
    std::nth_element(sorted.begin(), quartile, sorted.end());
    return IsHeld(position) ? std::min(*quartile, FDry->Offset) : *quartile;
}

// At a rate of 48000 the hold covers 15 * 48000 = 720000 frames from the dry position.
bool TOutputClock::IsHeld(std::int64_t position) const
{
    return FDry && position - FDry->Position < static_cast<std::int64_t>(HoldSeconds * FRate);
}

double TOutputClock::Next(double reportedTime, std::int64_t frames, double currentTime)
{
    const std::int64_t position = FPosition;
    const double seconds = static_cast<double>(position) / FRate;
    FPosition += frames;
    const double offset = reportedTime - seconds;
    if (FOffsets.empty()) {
        FOffsets.push_back({position, offset});
        return reportedTime;
    }
    // The default currentTime of minus infinity makes this test false, so a caller without a clock
    // gets only the median check below.
    if (TimeOf(position) < currentTime - FGapSeconds) {
        // The stream ran dry: the samples sound from the device's report on, never before now.
        ++FGaps;
        FGapStart = position;
        FOffsets.assign(1, {position, std::max(reportedTime, currentTime) - seconds});
        FDry = FOffsets.front();
        return TimeOf(position);
    }
    // Taken before the new report is stored, so that the report is compared with what was believed
    // without it.
    const double before = Estimate(position);
    FOffsets.push_back({position, offset});
    const auto window = static_cast<std::int64_t>(WindowSeconds * FRate);
    while (FOffsets.size() > Recent && FOffsets.front().Position < position - window)
        FOffsets.pop_front();
    const std::size_t recent = std::min(Recent, FOffsets.size());
    std::vector<double> last;
    for (auto o = FOffsets.end() - static_cast<std::ptrdiff_t>(recent); o != FOffsets.end(); ++o)
        last.push_back(o->Offset);
    std::nth_element(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(recent / 2), last.end());
    const double recentMedian = last[recent / 2];
    // With twenty offsets of 0 and then reports 0.1 s late (FGapSeconds below that), the third
    // late report makes the last five 0, 0, 0.1, 0.1, 0.1: the median is 0.1 while the earlier
    // estimate is still 0, and FGapStart becomes the first late buffer.
    if (recentMedian - before > FGapSeconds && !IsHeld(position)) {
        // The samples sound later from the first recent buffer on whose reports mostly say the
        // gap (a report far off either way does not); the offsets before it no longer count.
        ++FGaps;
        const auto saysGap = [&](const TOffset& o) { return std::abs(o.Offset - recentMedian) <= FGapSeconds; };
        for (auto o = FOffsets.end() - static_cast<std::ptrdiff_t>(recent); o != FOffsets.end(); ++o)
            if (saysGap(*o) && std::count_if(o, FOffsets.end(), saysGap) * 2 > FOffsets.end() - o) {
                FGapStart = o->Position;
                break;
            }
        FOffsets.assign(1, {position, recentMedian});
    }
    return TimeOf(position);
}

double TOutputClock::TimeOf(std::int64_t position) const
{
    return Estimate(position) + static_cast<double>(position) / FRate;
}
