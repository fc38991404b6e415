// The cue plan: the generator's draws for fixed seeds, worked out by hand, and the arming of the cue timer.
#include "app/screening/pelmar/pelmars.h"

#include "platform/timer_service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

namespace {

TEST(PelmarRandom, DrawsAreTheUpperHalfOfTheNextSeedTimesTheRange)
{
    struct TCase
    {
        std::uint32_t Seed;
        std::uint32_t Next; // seed * 134775813 + 1 mod 2^32
        int Of2;
        int Of3;
    };
    const TCase cases[] = {
        {0u, 0x00000001u, 0, 0},
        {12345u, 0x62A6551Eu, 0, 1},          // 12345 * 134775813 + 1 = 387 * 2^32 + 1655067934
        {0x80000000u, 0x80000001u, 1, 1},     // an odd multiplier keeps the top bit alone
        {0xFFFFFFFFu, 0xF7F77BFCu, 1, 2},     // -1 * 134775813 + 1 = 2^32 - 134775812
        {0x55555555u, 0xFD527EAAu, 1, 2},
    };
    for (const TCase& c : cases) {
        TPelmarRandom a(c.Seed);
        EXPECT_EQ(a.Random(2), c.Of2) << c.Seed;
        EXPECT_EQ(a.Seed, c.Next) << c.Seed;
        TPelmarRandom b(c.Seed);
        EXPECT_EQ(b.Random(3), c.Of3) << c.Seed;
    }
}

TEST(Pelmars, PlanTakesOneFreshSeedForEachDraw)
{
    struct TCase
    {
        std::uint32_t SentenceSeed;
        std::uint32_t DelaySeed;
        bool IsSuecSent;
        int NumSent;
        int Time;
    };
    const TCase cases[] = {
        {0u, 0u, false, 1, 1000},
        {0x80000000u, 12345u, false, 2, 1500},
        {12345u, 0xFFFFFFFFu, false, 1, 2000},
        {0u, 0x55555555u, true, 2, 2000}, // suicidal content: sentence 2, the first seed left undrawn
    };
    for (const TCase& c : cases) {
        std::deque<std::uint32_t> seeds{c.SentenceSeed, c.DelaySeed};
        int asked = 0;
        TPelmars plan([&] {
            ++asked;
            const std::uint32_t seed = seeds.front();
            seeds.pop_front();
            if (seeds.empty())
                seeds.push_back(seed);
            return seed;
        });
        plan.RandomizeSentence(c.IsSuecSent);
        EXPECT_EQ(plan.NumSent(), c.NumSent) << c.SentenceSeed;
        EXPECT_EQ(plan.Time(), c.Time) << c.DelaySeed;
        EXPECT_EQ(asked, 2);
        EXPECT_FALSE(plan.IsOk());
    }
}

TEST(Pelmars, TimerIsArmedOnlyByThePlannedSentenceBeforeTheCue)
{
    TFakeTimerService timers;
    TPelmars plan([] { return 0x80000000u; }); // sentence 2, 1500 ms
    plan.RandomizeSentence(false);
    plan.SetTimer(1, timers, 7);
    EXPECT_FALSE(timers.IsActive(7));
    plan.SetTimer(2, timers, 7);
    EXPECT_EQ(timers.Interval(7), 1500);
    timers.Stop(7);
    plan.SetIsOK(true);
    plan.SetTimer(2, timers, 7);
    EXPECT_FALSE(timers.IsActive(7));
}

} // namespace
