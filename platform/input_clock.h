// When a key was pressed, on the stopwatch's clock: input events' time stamps brought onto it.
#pragma once

#include "platform/fast_timer.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

class QInputEvent;

// An input event carries the moment the windowing system took it, in milliseconds on that
// system's own clock, which the program may handle much later (a busy or stalled program). The
// distance between the two clocks is learnt from the key presses themselves: no key is handled
// before it was pressed, so a key handled at once shows the distance and a key held up shows more,
// while a key whose stamp lies ahead of its handling shows less. A stamp of 0 (offscreen windows,
// synthesized events), or one beyond what the clock's readings hold, says nothing; a key is never
// timed after it was handled.
//
// The distance is the least that two of the last Presses presses, pressed apart, agreed on (within
// AgreeMs): keys held up by a stall are handled together though pressed apart and agree on nothing,
// one key held up or lying leaves the others alone, and keys that a busy program holds up alike,
// however many, never move it up. Until two presses agree, the least any of them showed is taken
// (the first keys of a session are often held up): a stamp that lies then moves no more than the
// keys until two agree. Two presses that agree on more than RaiseMs above the learnt distance
// leave the presses before them out and move it up at once: the windowing clock went back, as a
// busy program does not hold keys up that long by the same amount twice. A key that shows a
// distance more than MaxDelayMs off either way (the windowing clock wrapped, jumped or is another)
// starts the learning anew and counts as pressed when it is handled.
class TInputClock
{
public:
    static constexpr std::int64_t MaxDelayMs = 60000;
    static constexpr std::int64_t AgreeMs = 5;
    static constexpr std::int64_t RaiseMs = 250;
    static constexpr std::size_t Presses = 8;

    // Reads the system clock, or source when one is given (as TFastTimer does).
    explicit TInputClock(TFastTimer::TCounterSource source = {});

    // Learns from a key press being handled now (other events are passed over).
    void Observe(const QInputEvent& event);
    // The reading at which event happened (learning from it first); the reading now when its
    // stamp tells nothing.
    std::int64_t TimeOf(const QInputEvent& event);
    // The same for a key press stamped stamp in milliseconds of the windowing clock, handled at
    // reading handled; the same stamp again is the same press, handed on (learnt from once).
    std::int64_t TimeOf(quint64 stamp, std::int64_t handled);

private:
    // A key press: its stamp, and its reading minus its stamp in clock ticks.
    struct TPress
    {
        quint64 Stamp;
        std::int64_t Distance;
    };

    // Learns from a press of a new stamp.
    void Learn(const TPress& press, std::int64_t ticksPerMs);
    // Whether two presses pressed apart show the same distance.
    static bool Agree(const TPress& one, const TPress& other, std::int64_t ticksPerMs);

    TFastTimer FReader;
    // The last presses since the learning began, and the distance keys are timed with.
    std::deque<TPress> FPresses;
    std::optional<std::int64_t> FDistance;
    // Whether two presses agreed on the distance since the learning began.
    bool FIsAgreed = false;
    quint64 FLastStamp = 0;
};

// The program's input clock on the system clock. Once asked for after the toolkit's application
// object is made, it learns from every key press the application handles (asked for before, from
// the events it is asked about only).
TInputClock& ProgramInputClock();
