// Stopwatch on the system's monotonic high-resolution clock.
#pragma once

#include <QString>

#include <cstdint>

// Readings are clock ticks; the frequency is fixed for the life of the process.
class TFastTimer
{
public:
    // Ticks per second of the clock.
    static std::int64_t Frequency();
    // The clock's current reading.
    static std::int64_t Counter();

    void Start() { nStart = Counter(); }
    void Stop() { nStop = Counter(); }
    // Seconds from Start to Stop.
    long double Elapsed() const;
    // Whole milliseconds from Start to Stop, truncated toward zero (named for
    // compatibility with the stored data's history: the unit is milliseconds).
    std::int64_t ElapsedMicroseconds() const;
    // "Seconds: %g" with Elapsed.
    QString ElapsedTime() const;

    std::int64_t nStart = 0;
    std::int64_t nStop = 0;
};
