// Whether the work an operation does grows linearly with the size of what it works on, or not at all: measured at a few sizes, without timing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Measure(n) runs the operation at size n and answers the work it did. At every size of Sizes the
// work stays within its share of the work at the first size (work(4n) about 4 times work(n), 10 %
// and a little more allowed; a quadratic growth gives 16 times) and within PerUnit per unit of size.
inline ::testing::AssertionResult GrowsLinearly(
    const std::function<std::uint64_t(int)>& Measure, std::initializer_list<int> Sizes, double PerUnit)
{
    std::vector<std::uint64_t> work;
    std::string report;
    bool linear = true;
    const int first = *Sizes.begin();
    for (const int size : Sizes) {
        work.push_back(Measure(size));
        const double scaled = 1.1 * double(work.front()) * size / first + 16;
        linear = linear && double(work.back()) <= scaled && double(work.back()) <= PerUnit * size;
        report += " " + std::to_string(size) + ": " + std::to_string(work.back());
    }
    if (linear)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "work at each size:" << report << " (at most " << PerUnit << " per unit)";
}

// Measure(n) runs the operation at size n and answers the work it did. At every size of Sizes the
// work stays within the work at the first size (10 % and a little more allowed; an operation that
// visits every unit once gives 4 times as much at 4n).
inline ::testing::AssertionResult StaysFlat(const std::function<std::uint64_t(int)>& Measure, std::initializer_list<int> Sizes)
{
    std::vector<std::uint64_t> work;
    std::string report;
    bool flat = true;
    for (const int size : Sizes) {
        work.push_back(Measure(size));
        flat = flat && double(work.back()) <= 1.1 * double(work.front()) + 16;
        report += " " + std::to_string(size) + ": " + std::to_string(work.back());
    }
    if (flat)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "work at each size:" << report;
}
