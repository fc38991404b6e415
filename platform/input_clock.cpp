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
        Learn({stamp, handled - stamped}, ticksPerMs);
    }
    return std::min(handled, stamped + *FDistance);
}

bool TInputClock::Agree(const TPress& one, const TPress& other, std::int64_t ticksPerMs)
{
    const quint64 apart = 2 * static_cast<quint64>(AgreeMs);
    return std::abs(one.Distance - other.Distance) <= AgreeMs * ticksPerMs &&
           (one.Stamp > other.Stamp ? one.Stamp - other.Stamp : other.Stamp - one.Stamp) > apart;
}

void TInputClock::Learn(const TPress& press, std::int64_t ticksPerMs)
{
    if (FDistance && std::abs(press.Distance - *FDistance) > MaxDelayMs * ticksPerMs) {
        FPresses.clear();
        FIsAgreed = false;
    }
    const std::int64_t raise = RaiseMs * ticksPerMs;
    if (FDistance && press.Distance > *FDistance + raise) {
        const auto other = std::find_if(FPresses.begin(), FPresses.end(),
                                        [&](const TPress& p) { return Agree(p, press, ticksPerMs); });
        if (other != FPresses.end())
            FPresses.erase(FPresses.begin(), other);
    }
    FPresses.push_back(press);
    if (FPresses.size() > Presses)
        FPresses.pop_front();
    std::optional<std::int64_t> agreed;
    std::int64_t least = press.Distance;
    for (auto one = FPresses.begin(); one != FPresses.end(); ++one) {
        least = std::min(least, one->Distance);
        for (auto other = one + 1; other != FPresses.end(); ++other)
            if (Agree(*one, *other, ticksPerMs))
                agreed = std::min(agreed.value_or(one->Distance), std::min(one->Distance, other->Distance));
    }
    if (!agreed) {
        if (!FIsAgreed)
            FDistance = least;
        return;
    }
    // Keys held up alike by a busy program agree on more: only the windowing clock going back
    // (far more) moves the distance up.
    if (!FIsAgreed || *agreed > *FDistance + raise)
        FDistance = agreed;
    else
        FDistance = std::min(*FDistance, *agreed);
    FIsAgreed = true;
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
