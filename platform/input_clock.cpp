#include "platform/input_clock.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <QObject>
#include <QPointer>

#include <limits>
#include <utility>

namespace {

// Feeds every key event the application handles to its clock.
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
            if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)
                Clock.Observe(*static_cast<QInputEvent*>(event));
        });
        return QObject::eventFilter(watched, event);
    }
};

QPointer<TKeyWatch> Watch;

} // namespace

TInputClock::TInputClock(TFastTimer::TCounterSource source) : FReader(std::move(source)) {}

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
    const std::int64_t distance = handled - stamped;
    if (!FDistance || distance < *FDistance || distance - *FDistance > MaxDelayMs * ticksPerMs) {
        FDistance = distance;
        return handled;
    }
    return stamped + *FDistance;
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
