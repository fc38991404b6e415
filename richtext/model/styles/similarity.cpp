/*
 * Scores how close two numbers or two colours are, taking a proportional loss off a weight for
 * numbers and a loss per channel for colours.
 */
#include "richtext/model/styles/similarity.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>

int DVGetIntSimilarity(int a, int b, int Weight)
{
    long double factor;
    // The difference is relative to a: 100 against 80 with Weight 10 scores 8. A zero a cannot
    // divide, so b itself is the loss.
    if (a != 0)
        factor = 1.0L - std::fabs(static_cast<long double>(a) - b) / std::fabs(static_cast<long double>(a));
    else
        factor = 1.0L - std::fabs(static_cast<long double>(b));
    const long double score = std::nearbyint(factor * Weight);
    if (score < std::numeric_limits<std::int32_t>::min() || score > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Integer overflow");
    return int(score);
}

namespace {
bool HasBrightChannel(TColor Rgb)
{
    return GetRValue(Rgb) > 64 || GetGValue(Rgb) > 64 || GetBValue(Rgb) > 64;
}
} // namespace

int DVGetColorSimilarity(TColor Color1, TColor Color2, int Weight, int Base)
{
    const bool none1 = Color1 == clNone, none2 = Color2 == clNone;
    if (none1 && none2)
        return Base + 3 * Weight;
    if (none1 || none2)
        return 0;
    const TColor c1 = ColorToRGB(Color1), c2 = ColorToRGB(Color2);
    // Each channel costs up to Weight, truncated: a gap of 128 at Weight 10 costs 5. Base is added
    // only when both colours have a channel above 64 or neither has.
    int score = 0;
    score -= std::abs(GetRValue(c1) - GetRValue(c2)) * Weight / 255;
    score -= std::abs(GetGValue(c1) - GetGValue(c2)) * Weight / 255;
    score -= std::abs(GetBValue(c1) - GetBValue(c2)) * Weight / 255;
    if (HasBrightChannel(c1) == HasBrightChannel(c2))
        score += Base;
    return score;
}
