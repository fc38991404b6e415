// The input clock: key events' time stamps brought onto the stopwatch's clock, learnt from the events themselves.
#include "platform/input_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// Keys whose stamps are off once the distance was shown twice. Presses in the order handled: the
// windowing clock's stamp and when the program handled the press (ms); the moment it is to be timed
// at. The windowing clock lies 400,000 ms ahead of the stopwatch's, keys handled at once show it.
TEST(InputClock, AKeyWhoseStampLiesMovesTheDistanceOnlyWhenAnotherKeyShowsTheSame)
{
    struct TStep
    {
        const char* What;
        quint64 Stamp;
        std::int64_t Handled;
        std::int64_t Expected;
    };
    struct TCase
    {
        const char* Name;
        std::vector<TStep> Steps;
    };
    const TCase cases[] = {
        {"one stamp 5 s ahead",
         {{"handled at once", 500000, 100000, 100000},
          {"handled at once again", 501000, 101001, 101000},
          {"its stamp 5 s ahead: timed when handled", 507000, 102000, 102000},
          {"the next key is timed from its stamp", 503000, 103001, 103000},
          {"and a Space pressed in a stall", 503698, 108000, 103698},
          {"and the key after it", 509000, 109000, 109000}}},
        // Before a second key showed the distance, one key handled sooner moves it (the first keys
        // of a session are often held up): a lying stamp then shifts keys until two of them agree.
        {"one stamp 5 s ahead before the distance was shown twice",
         {{"handled at once", 500000, 100000, 100000},
          {"its stamp 5 s ahead: timed when handled", 506000, 101000, 101000},
          {"the next key is timed by that distance", 502000, 102001, 97000},
          {"a key pressed apart shows the same distance as the one before: it is taken", 503000, 103001, 103001},
          {"a key pressed in a stall", 503500, 106000, 103501}}},
        {"the windowing clock jumped 5 s ahead",
         {{"handled at once", 500000, 100000, 100000},
          {"handled at once again", 501000, 101000, 101000},
          {"the first key after the jump: timed when handled", 507000, 102000, 102000},
          {"the second shows the same: the new distance is taken", 508000, 103001, 103000},
          {"and keys are timed from it", 508500, 105000, 103500}}},
        {"keys held up in a stall, handled together, agree on nothing",
         {{"handled at once", 500000, 100000, 100000},
          {"handled at once again", 501000, 101000, 101000},
          {"pressed in the stall", 501500, 106000, 101500},
          {"pressed 300 ms later in the stall", 501800, 106000, 101800},
          {"after the stall", 507000, 107000, 107000}}},
        {"a busy program holds keys up by about the same time",
         {{"handled at once", 500000, 100000, 100000},
          {"handled at once again", 501000, 101000, 101000},
          {"held up 13 ms", 502000, 102013, 102000},
          {"held up 14 ms", 502600, 102614, 102600},
          {"held up 13 ms again", 503200, 103213, 103200}}},
        {"a key handled a little sooner than those before it",
         {{"handled 3 ms late", 500000, 100003, 100003},
          {"handled 4 ms late", 501000, 101004, 101003},
          {"handled at once", 502000, 102000, 102000},
          {"handled 1 ms late", 503000, 103001, 103000}}},
        // The key that starts the learning anew is handed on (the application's watch, then the
        // window): the same press is not a second key showing its distance.
        {"a stall of more than a minute, its key handed on",
         {{"handled at once", 500000, 100000, 100000},
          {"handled at once again", 501000, 101000, 101000},
          {"held up 61 s", 502000, 163000, 163000},
          {"the same press handed on", 502000, 163001, 163000},
          {"handled at once: the distance moves to it", 503000, 163005, 163005},
          {"pressed in a short stall", 504000, 164500, 164005}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInputClock clock([] { return std::int64_t(0); });
        for (const TStep& step : c.Steps) {
            SCOPED_TRACE(step.What);
            EXPECT_EQ(clock.TimeOf(step.Stamp, Ticks(step.Handled)), Ticks(step.Expected));
        }
    }
}

// A release says nothing the press did not: a key whose press and release both lie counts once.
TEST(InputClock, LearnsFromPressesOnly)
{
    std::int64_t now = Ticks(100000);
    TInputClock clock([&now] { return now; });
    const auto observe = [&](QEvent::Type type, quint64 stamp, std::int64_t handled) {
        now = Ticks(handled);
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier);
        event.setTimestamp(stamp);
        clock.Observe(event);
    };
    observe(QEvent::KeyPress, 500000, 100000);
    observe(QEvent::KeyPress, 501000, 101000);
    // Pressed and released with stamps 5 s ahead.
    observe(QEvent::KeyPress, 507000, 102000);
    observe(QEvent::KeyRelease, 507080, 102080);
    EXPECT_EQ(clock.TimeOf(503000, Ticks(103000)), Ticks(103000));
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
