// The seeds a random test runs: a range named by an environment variable, or the test's own.
#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// Variable=first:count runs count seeds from first (Variable=first replays one); unset, Count
// seeds from First.
inline std::vector<unsigned> SeedRange(const char* Variable, unsigned Count, unsigned First = 1)
{
    unsigned first = First;
    const QByteArray range = qgetenv(Variable);
    if (!range.isEmpty()) {
        const QList<QByteArray> parts = range.split(':');
        first = parts.value(0).toUInt();
        Count = parts.size() > 1 ? parts.value(1).toUInt() : 1;
    }
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < Count; ++i)
        seeds.push_back(first + i);
    return seeds;
}
