// When a key was pressed, on the stopwatch's clock: input events' time stamps brought onto it.
#pragma once

#include "platform/fast_timer.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>

class QInputEvent;

// An input event carries the moment the windowing system took it, in milliseconds on that
// system's own clock, which the program may handle much later (a busy or stalled program). The
// distance between the two clocks is learnt from the key presses themselves: no key is handled
// before it was pressed, so a key handled at once shows the distance and a key held up shows
// more. A stamp of 0 (offscreen windows, synthesized events), or one beyond what the clock's
// readings hold, says nothing; a key is never timed after it was handled.
//
// Until a second key has shown the learnt distance again (within AgreeMs), each key that shows
// less moves it there, as the first keys of a session are often held up a little. From then on a
// key handled within AgreeMs less moves it as well, but a key that shows a distance further off
// moves it only when another key pressed apart from it shows the same: one key whose stamp lies
// ahead of its handling is timed when it is handled and leaves the other keys alone. Keys that
// show more were held up, and move it up only when two of them, pressed apart, agree on more than
// RaiseMs more (a distance that keys whose stamps lied had brought down): keys held up by a stall
// are handled together though pressed apart and never agree, and a busy program does not hold
// keys up that long by the same amount twice. A key that shows a distance more than MaxDelayMs off
// either way (the windowing clock wrapped, jumped or is another) starts the learning anew and
// counts as pressed when it is handled.
class TInputClock
{
public:
    static constexpr std::int64_t MaxDelayMs = 60000;
    static constexpr std::int64_t AgreeMs = 5;
    static constexpr std::int64_t RaiseMs = 250;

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
    // A distance shown by one key press, not yet by another.
    struct TCandidate
    {
        std::int64_t Distance;
        quint64 Stamp;
    };

    // Learns from a press of a new stamp whose distance is distance.
    void Learn(quint64 stamp, std::int64_t distance, std::int64_t ticksPerMs);

    TFastTimer FReader;
    // Reading minus stamp in clock ticks: the distance keys are timed with.
    std::optional<std::int64_t> FDistance;
    // Whether a second key showed FDistance again.
    bool FIsConfirmed = false;
    std::optional<TCandidate> FCandidate;
    quint64 FLastStamp = 0;
};

// The program's input clock on the system clock. Once asked for after the toolkit's application
// object is made, it learns from every key press the application handles (asked for before, from
// the events it is asked about only).
TInputClock& ProgramInputClock();
