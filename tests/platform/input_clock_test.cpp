// The input clock: key events' time stamps brought onto the stopwatch's clock, learnt from the events themselves.
#include "platform/input_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::int64_t Ticks(std::int64_t ms) { return ms * (TFastTimer::Frequency() / 1000); }

// Events in the order they are handled: the windowing system's stamp (its clock lies 400,000 ms
// ahead of the stopwatch's here), when the program handled the event, and the moment it is to be
// timed at, all in milliseconds.
TEST(InputClock, TimesEachEventFromItsStampOnceTheDistanceOfTheClocksIsLearnt)
{
    struct TStep
    {
        const char* What;
        quint64 Stamp;
        std::int64_t Handled;
        std::int64_t Expected;
    };
    const TStep steps[] = {
        {"the first event: nothing learnt yet", 500000, 100003, 100003},
        {"handled sooner after its stamp: the distance shrinks", 501000, 101001, 101001},
        {"handled 2 ms after its stamp, 1 ms later than the quickest", 502000, 102002, 102001},
        {"pressed 664 ms into a cue, handled after a stall at 1,650 ms", 503664, 105150, 103665},
        {"a 5 s stall", 510698, 116000, 110699},
        {"no stamp: handled time", 0, 117000, 117000},
        {"the windowing clock wrapped (a stamp far behind): handled time", 1000, 118000, 118000},
        {"after the wrap the distance is learnt anew", 2000, 119003, 119000},
        {"a stall of more than a minute cannot be told from a clock that went back", 3000, 181000, 181000},
        {"after it the distance is learnt anew", 4000, 181005, 181005},
        {"and the events after are timed from their stamps again", 5000, 182500, 182005},
        {"another clock altogether (a stamp far ahead): handled time", 900000000, 183000, 183000},
        {"a stamp no reading holds: handled time", ~quint64(0), 184000, 184000},
    };
    TInputClock clock([] { return std::int64_t(0); });
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        EXPECT_EQ(clock.TimeOf(step.Stamp, Ticks(step.Handled)), Ticks(step.Expected));
    }
}

// An event's own stamp is read, against the clock's reading when it is asked.
TEST(InputClock, ReadsTheEventsStampAndTheClockNow)
{
    std::int64_t now = Ticks(1000);
    TInputClock clock([&now] { return now; });
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    first.setTimestamp(7000);
    clock.Observe(first);
    now = Ticks(1800);
    QKeyEvent late(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    late.setTimestamp(7300);
    EXPECT_EQ(clock.TimeOf(late), Ticks(1300));
    QKeyEvent unstamped(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(clock.TimeOf(unstamped), Ticks(1800));
}

// The program's clock learns from every key the application handles, whichever window it goes to.
TEST(InputClock, TheProgramsClockLearnsFromTheKeysTheApplicationHandles)
{
    QWidget window;
    TInputClock& clock = ProgramInputClock();
    // A stamp further ahead of the clock than any before, so that its key sets the distance.
    static quint64 ahead = 0;
    ahead += 1000000;
    const quint64 stamp = static_cast<quint64>(TFastTimer::Counter() / Ticks(1)) + 1000000000000 + ahead;
    const std::int64_t before = TFastTimer::Counter();
    QKeyEvent handledAtOnce(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    handledAtOnce.setTimestamp(stamp);
    QApplication::sendEvent(&window, &handledAtOnce);
    // Stamped 5 s before that one: it happened 5 s before that one was handled.
    const std::int64_t timed = clock.TimeOf(stamp - 5000, TFastTimer::Counter());
    const std::int64_t after = TFastTimer::Counter();
    EXPECT_GE(timed, before - Ticks(5000));
    EXPECT_LE(timed, after - Ticks(5000));
}

} // namespace
