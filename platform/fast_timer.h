// Stopwatch on the system's monotonic high-resolution clock.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

// Readings are clock ticks; the frequency is fixed for the life of the process.
class TFastTimer
{
public:
    // A source of readings in the clock's ticks (tests use a clock they move by hand).
    using TCounterSource = std::function<std::int64_t()>;

    // Ticks per second of the clock.
    static std::int64_t Frequency();
    // The clock's current reading.
    static std::int64_t Counter();

    // Reads the system clock, or source when one is given.
    explicit TFastTimer(TCounterSource source = {}) : FSource(std::move(source)) {}

    void Start() { nStart = Read(); }
    void Stop() { nStop = Read(); }
    // Stops at a reading taken earlier (the moment a key was pressed).
    void StopAt(std::int64_t reading) { nStop = reading; }
    // The reading Start and Stop would take now.
    std::int64_t Read() const { return FSource ? FSource() : Counter(); }
    // Seconds from Start to Stop.
    long double Elapsed() const;
    // Whole milliseconds from Start to Stop, truncated toward zero (named for
    // compatibility with the stored data's history: the unit is milliseconds).
    std::int64_t ElapsedMicroseconds() const;
    // "Seconds: %g" with Elapsed.
    QString ElapsedTime() const;

    std::int64_t nStart = 0;
    std::int64_t nStop = 0;

private:
    TCounterSource FSource;
};
