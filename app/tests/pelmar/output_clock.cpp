#include "app/tests/pelmar/output_clock.h"

#include <algorithm>

double TOutputClock::Next(double reportedTime, std::int64_t frames)
{
    const double position = static_cast<double>(FPosition) / FRate;
    FOffsets[static_cast<std::size_t>(FCount % Window)] = reportedTime - position;
    ++FCount;
    const int used = std::min(FCount, Window);
    std::array<double, Window> sorted = FOffsets;
    std::nth_element(sorted.begin(), sorted.begin() + used / 2, sorted.begin() + used);
    const double median = sorted[static_cast<std::size_t>(used / 2)];
    if (FCount > 1 && median - FMedian > FGapSeconds)
        ++FGaps;
    FMedian = median;
    FPosition += frames;
    return median + position;
}
