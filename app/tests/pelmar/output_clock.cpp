/*
 * Smooths reported output times: each answer is the stream position plus an offset estimated from
 * a sliding window. When the median of the latest offsets exceeds the earlier estimate by more
 * than the gap threshold, a gap is counted and the window restarts from that median.
 */
#include "app/tests/pelmar/output_clock.h"

#include <algorithm>
#include <vector>

double TOutputClock::Estimate() const
{
    std::vector<double> sorted(FOffsets.begin(), FOffsets.end());
    // With 9 offsets the index is 8 * 3 / 4 = 6, the seventh smallest. The window must not be
    // empty, which Next ensures.
    const auto quartile = sorted.begin() + static_cast<std::ptrdiff_t>((sorted.size() - 1) * 3 / 4);
    std::nth_element(sorted.begin(), quartile, sorted.end());
    return *quartile;
}

double TOutputClock::Next(double reportedTime, std::int64_t frames)
{
    // Taken before frames is added, so it is the position of this buffer's first sample.
    const double position = static_cast<double>(FPosition) / FRate;
    FPosition += frames;
    const double offset = reportedTime - position;
    if (FOffsets.empty()) {
        FOffsets.push_back(offset);
        return reportedTime;
    }
    const double before = Estimate();
    FOffsets.push_back(offset);
    if (FOffsets.size() > Window)
        FOffsets.pop_front();
    const std::size_t recent = std::min(Recent, FOffsets.size());
    std::vector<double> last(FOffsets.end() - static_cast<std::ptrdiff_t>(recent), FOffsets.end());
    std::nth_element(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(recent / 2), last.end());
    const double recentMedian = last[recent / 2];
    if (recentMedian - before > FGapSeconds) {
        // The samples sound later from here on: the offsets before the gap no longer count.
        ++FGaps;
        FOffsets.assign(1, recentMedian);
    }
    return Estimate() + position;
}
