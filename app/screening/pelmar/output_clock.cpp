#include "app/screening/pelmar/output_clock.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Where most of values agree: the median of those within AgreeSeconds of the middle of the
// shortest span that holds more than half of them (values not empty; sorted here).
double Agreement(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2 + 1;
    std::size_t first = 0;
    for (std::size_t i = 1; i + half <= values.size(); ++i)
        if (values[i + half - 1] - values[i] < values[first + half - 1] - values[first])
            first = i;
    const double middle = values[first + half / 2];
    const auto from = std::lower_bound(values.begin(), values.end(), middle - TOutputClock::AgreeSeconds);
    const auto to = std::upper_bound(values.begin(), values.end(), middle + TOutputClock::AgreeSeconds);
    const std::ptrdiff_t count = to - from;
    return (from[(count - 1) / 2] + from[count / 2]) / 2;
}

} // namespace

double TOutputClock::Next(double reportedTime, std::int64_t frames, double currentTime)
{
    const std::int64_t position = FPosition;
    FPosition += frames;
    if (!FIsStarted) {
        FIsStarted = true;
        Restart(position, reportedTime, currentTime);
    } else if (TimeOf(position) < currentTime - FGapSeconds) {
        // The stream ran dry: the samples sound from the device's report on, never before now.
        ++FGaps;
        Restart(position, reportedTime, currentTime);
    } else {
        // The room is full once the device asks for a buffer no sooner than half the one before
        // it plays.
        if (FIsFilling &&
            currentTime - FLastHandedOver >= 0.5 * static_cast<double>(position - FLastPosition) / FRate) {
            FIsFilling = false;
            FStartUntil = position + static_cast<std::int64_t>(WindowSeconds * FRate);
        }
        if (!FIsFilling)
            Learn(position, reportedTime, currentTime);
    }
    FLastPosition = position;
    FLastHandedOver = currentTime;
    return TimeOf(position);
}

void TOutputClock::Restart(std::int64_t position, double reportedTime, double currentTime)
{
    FStart = std::max(reportedTime, currentTime) - static_cast<double>(position) / FRate;
    FIsFilling = true;
    FStartUntil = std::numeric_limits<std::int64_t>::max();
    FHandedOver.clear();
}

void TOutputClock::Learn(std::int64_t position, double reportedTime, double currentTime)
{
    const double seconds = static_cast<double>(position) / FRate;
    const TOffset handedOver{position, currentTime - seconds};
    while (!FHandedOver.empty() && FHandedOver.back().Offset >= handedOver.Offset)
        FHandedOver.pop_back();
    FHandedOver.push_back(handedOver);
    while (FHandedOver.front().Position < position - static_cast<std::int64_t>(WindowSeconds * FRate))
        FHandedOver.pop_front();

    if (!FLeads.empty() && position - FLeads.back().Position < FRate / 20)
        return;
    FLeads.push_back({position, reportedTime - seconds - FHandedOver.front().Offset});
    while (FLeads.front().Position < position - static_cast<std::int64_t>(LeadSeconds * FRate))
        FLeads.pop_front();
    FLeadValues.clear();
    for (const TOffset& lead : FLeads)
        FLeadValues.push_back(lead.Offset);
    FLead = Agreement(FLeadValues);
}

double TOutputClock::Offset() const
{
    if (FHandedOver.empty())
        return FStart;
    const double offset = FHandedOver.front().Offset + FLead;
    return FLastPosition < FStartUntil ? std::min(offset, FStart) : offset;
}

double TOutputClock::TimeOf(std::int64_t position) const
{
    return Offset() + static_cast<double>(position) / FRate;
}
