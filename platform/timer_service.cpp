#include "platform/timer_service.h"
#include "platform/event_guard.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <exception>

QtTimerService::QtTimerService() = default;

QtTimerService::~QtTimerService()
{
    qDeleteAll(FTimers);
}

void QtTimerService::start(int id, int intervalMs)
{
    QTimer*& timer = FTimers[id];
    if (!timer) {
        timer = new QTimer(&FContext);
        QObject::connect(timer, &QTimer::timeout, &FContext, [this, id] {
            Guarded("Timer", [this, id] { fire(id); });
        });
    }
    timer->start(intervalMs < 0 ? 0 : intervalMs);
}

void QtTimerService::stop(int id)
{
    if (QTimer* timer = FTimers.value(id))
        timer->stop();
}

bool QtTimerService::isActive(int id) const
{
    QTimer* timer = FTimers.value(id);
    return timer && timer->isActive();
}

namespace {
qint64 monotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
} // namespace

SystemClock::SystemClock() : FStart(monotonicMs()) {}

qint64 SystemClock::nowMs() const
{
    return monotonicMs() - FStart;
}

void SystemClock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void FakeTimerService::start(int id, int intervalMs)
{
    if (intervalMs < 0)
        intervalMs = 0;
    FActive[id] = Entry{intervalMs, FNow + intervalMs};
    ++FStarts[id];
}

void FakeTimerService::stop(int id)
{
    FActive.erase(id);
}

bool FakeTimerService::isActive(int id) const
{
    return FActive.count(id) != 0;
}

int FakeTimerService::interval(int id) const
{
    auto it = FActive.find(id);
    return it == FActive.end() ? -1 : it->second.interval;
}

int FakeTimerService::startCount(int id) const
{
    auto it = FStarts.find(id);
    return it == FStarts.end() ? 0 : it->second;
}

void FakeTimerService::trigger(int id)
{
    auto it = FActive.find(id);
    if (it == FActive.end())
        return;
    it->second.due = FNow + it->second.interval;
    fire(id);
}

void FakeTimerService::advance(qint64 ms)
{
    const qint64 end = FNow + ms;
    for (;;) {
        // The earliest due timer within the window; ties go to the lower identifier.
        auto next = FActive.end();
        for (auto it = FActive.begin(); it != FActive.end(); ++it)
            if (it->second.due <= end && (next == FActive.end() || it->second.due < next->second.due))
                next = it;
        if (next == FActive.end())
            break;
        FNow = next->second.due;
        const int id = next->first;
        // A zero interval would come due forever; it fires once per advance.
        next->second.due = FNow + (next->second.interval > 0 ? next->second.interval : ms + 1);
        fire(id);
    }
    FNow = end;
}
