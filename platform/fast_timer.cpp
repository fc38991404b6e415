/*
 * Subtracts two steady-clock readings and scales the difference by the clock's fixed frequency,
 * giving seconds, whole milliseconds or text.
 */
#include "platform/fast_timer.h"

#include <chrono>

namespace {
using TClockPeriod = std::chrono::steady_clock::period;
// Keeps the division by 1000 in ElapsedMicroseconds exact.
static_assert(TClockPeriod::num == 1 && TClockPeriod::den % 1000 == 0,
              "the stopwatch expects a clock of whole fractions of a millisecond");
} // namespace

std::int64_t TFastTimer::Frequency()
{
    return TClockPeriod::den;
}

std::int64_t TFastTimer::Counter()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

long double TFastTimer::Elapsed() const
{
    return static_cast<long double>(nStop - nStart) / static_cast<long double>(Frequency());
}

// At 1,000,000,000 ticks per second the divisor is 1,000,000, so 2,700,000 ticks give 2.
std::int64_t TFastTimer::ElapsedMicroseconds() const
{
    // Integer division truncates toward zero, as the conversion of Elapsed would,
    // without its rounding error.
    return (nStop - nStart) / (Frequency() / 1000);
}

QString TFastTimer::ElapsedTime() const
{
    return QString::asprintf("Seconds: %g", static_cast<double>(Elapsed()));
}
