#include "platform/input_clock.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Feeds every key press the application handles to its clock.
class TKeyWatch : public QObject
{
public:
    explicit TKeyWatch(QObject* parent) : QObject(parent) {}

    TInputClock Clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Guarded("input clock", [&] {
            const QEvent::Type type = event->type();
            if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
                Clock.Observe(*static_cast<QInputEvent*>(event));
        });
        return QObject::eventFilter(watched, event);
    }
};

QPointer<TKeyWatch> Watch;

} // namespace

TInputClock::TInputClock(TFastTimer::TCounterSource source) : FReader(std::move(source)) {}

void TInputClock::Observe(const QInputEvent& event)
{
    // A press is seen as a shortcut first and then as itself, both with its stamp; a release
    // says nothing the press did not (a key whose stamps lie counts once).
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride)
        TimeOf(event);
}

std::int64_t TInputClock::TimeOf(const QInputEvent& event)
{
    return TimeOf(event.timestamp(), FReader.Read());
}

std::int64_t TInputClock::TimeOf(quint64 stamp, std::int64_t handled)
{
    const std::int64_t ticksPerMs = TFastTimer::Frequency() / 1000;
    if (stamp == 0 || stamp > static_cast<quint64>(std::numeric_limits<std::int64_t>::max() / ticksPerMs))
        return handled;
    const std::int64_t stamped = static_cast<std::int64_t>(stamp) * ticksPerMs;
    if (stamp != FLastStamp) {
        FLastStamp = stamp;
        Learn(stamp, handled - stamped, ticksPerMs);
    }
    return std::min(handled, stamped + *FDistance);
}

void TInputClock::Learn(quint64 stamp, std::int64_t distance, std::int64_t ticksPerMs)
{
    const std::int64_t agree = AgreeMs * ticksPerMs;
    if (!FDistance || std::abs(distance - *FDistance) > MaxDelayMs * ticksPerMs) {
        FDistance = distance;
        FIsConfirmed = false;
        FCandidate.reset();
        return;
    }
    const std::int64_t off = distance - *FDistance;
    // Shown again, or by a key handled a little sooner: any other distance one key showed was wrong.
    if (std::abs(off) <= agree) {
        FDistance = std::min(*FDistance, distance);
        FIsConfirmed = true;
        FCandidate.reset();
        return;
    }
    if (off < 0 && !FIsConfirmed) {
        FDistance = distance;
        FCandidate.reset();
        return;
    }
    // A key held up a while: no sign of anything else.
    if (off > 0 && off <= RaiseMs * ticksPerMs)
        return;
    // Further off: taken once another key, pressed apart from this one, shows the same.
    const quint64 apart = 2 * static_cast<quint64>(AgreeMs);
    if (FCandidate && std::abs(distance - FCandidate->Distance) <= agree &&
        (stamp > FCandidate->Stamp ? stamp - FCandidate->Stamp : FCandidate->Stamp - stamp) > apart) {
        FDistance = std::min(distance, FCandidate->Distance);
        FIsConfirmed = true;
        FCandidate.reset();
        return;
    }
    FCandidate = TCandidate{distance, stamp};
}

TInputClock& ProgramInputClock()
{
    if (!QCoreApplication::instance()) {
        static TInputClock unwatched;
        return unwatched;
    }
    if (!Watch) {
        Watch = new TKeyWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(Watch);
    }
    return Watch->Clock;
}
