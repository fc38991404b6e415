// When a key was pressed, on the stopwatch's clock: input events' time stamps brought onto it.
#pragma once

#include "platform/fast_timer.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>

class QInputEvent;

// An input event carries the moment the windowing system took it, in milliseconds on that
// system's own clock, which the program may handle much later (a busy or stalled program). The
// distance between the two clocks is learnt from the events themselves: it is the smallest
// distance seen between an event's stamp and its handling, since no event is handled before it
// happened. A stamp of 0 (offscreen windows, synthesized events), or one beyond what the clock's
// readings hold, says nothing; one that would put
// the event more than MaxDelayMs before its handling, or after it, moves the learnt distance
// there (the windowing clock wrapped, jumped or is another), and the event counts as happening
// when it is handled.
class TInputClock
{
public:
    static constexpr std::int64_t MaxDelayMs = 60000;

    // Reads the system clock, or source when one is given (as TFastTimer does).
    explicit TInputClock(TFastTimer::TCounterSource source = {});

    // Learns from an event being handled now.
    void Observe(const QInputEvent& event) { TimeOf(event); }
    // The reading at which event happened (learning from it first); the reading now when its
    // stamp tells nothing.
    std::int64_t TimeOf(const QInputEvent& event);
    // The same for a stamp in milliseconds of the windowing clock, handled at reading handled.
    std::int64_t TimeOf(quint64 stamp, std::int64_t handled);

private:
    TFastTimer FReader;
    // Reading minus stamp in clock ticks: the smallest seen since the last move.
    std::optional<std::int64_t> FDistance;
};

// The program's input clock on the system clock. Once asked for after the toolkit's application
// object is made, it learns from every key event the application handles (asked for before, from
// the events it is asked about only).
TInputClock& ProgramInputClock();
