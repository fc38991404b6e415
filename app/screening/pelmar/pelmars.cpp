/*
 * Draws which sentence of a block arms the timer and after what delay, then starts the timer when
 * that sentence comes. RandomizeSentence has to run first in a block, as it also clears the flag
 * that keeps SetTimer from starting anything.
 */
#include "app/screening/pelmar/pelmars.h"

#include "platform/fast_timer.h"
#include "platform/timer_service.h"

#include <utility>

int TPelmarRandom::Random(int n)
{
    Seed = Seed * 134775813u + 1u;
    // The product stays below n * 2^32, so the shift leaves 0 .. n - 1: a new seed of 2^31 with n
    // = 3 gives 1.
    return static_cast<int>((static_cast<std::uint64_t>(Seed) * static_cast<std::uint32_t>(n)) >> 32);
}

std::uint32_t ClockSeed()
{
    return static_cast<std::uint32_t>(TFastTimer::Counter());
}

TPelmars::TPelmars(TSeedSource seedSource) : FSeedSource(seedSource ? std::move(seedSource) : TSeedSource(ClockSeed))
{
}

void TPelmars::RandomizeSentence(bool IsSuecSent)
{
    FRandom.Seed = FSeedSource();
    FNumSent = IsSuecSent ? 2 : 1 + FRandom.Random(2);
    FRandom.Seed = FSeedSource();
    FTime = Delays[FRandom.Random(3)];
    FIsOk = false;
}

void TPelmars::SetTimer(int NumSent, TTimerService& timers, int timerId) const
{
    if (!FIsOk && NumSent == FNumSent)
        timers.Start(timerId, FTime);
}
