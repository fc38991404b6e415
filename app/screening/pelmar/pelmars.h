// The cue plan of a block of the timed test: which sentence arms the cue and after what delay.
#pragma once

#include <cstdint>
#include <functional>

class TTimerService;

// The linear congruential generator of the plan: seed := seed * 134775813 + 1 (mod 2^32);
// a draw below n is the upper half of the 64-bit product of the new seed and n.
class TPelmarRandom
{
public:
    explicit TPelmarRandom(std::uint32_t seed = 0) : Seed(seed) {}
    // A number in 0 .. n - 1.
    int Random(int n);

    std::uint32_t Seed;
};

// Gives a fresh seed each time it is asked.
using TSeedSource = std::function<std::uint32_t()>;

// The low 32 bits of the stopwatch's clock reading.
std::uint32_t ClockSeed();

class TPelmars
{
public:
    static constexpr int Delays[3] = {1000, 1500, 2000};

    explicit TPelmars(TSeedSource seedSource = {});

    // Plans the block whose first sentence is being read: the cue is armed by sentence 2
    // when that sentence has suicidal content, else by sentence 1 or 2 at random; the delay
    // is 1000, 1500 or 2000 ms at random. The generator is seeded afresh for each draw.
    void RandomizeSentence(bool IsSuecSent);
    // Starts timer Id of timers with the planned delay when NumSent is the arming sentence
    // and the cue of the block has not started.
    void SetTimer(int NumSent, TTimerService& timers, int timerId) const;
    void SetIsOK(bool value) { FIsOk = value; }

    int NumSent() const { return FNumSent; }
    int Time() const { return FTime; }
    bool IsOk() const { return FIsOk; }

private:
    TSeedSource FSeedSource;
    TPelmarRandom FRandom;
    int FNumSent = 0;
    int FTime = 0;
    bool FIsOk = false;
};
