/*
 * Runs repeating timers by identifier on Qt's event loop, and offers a monotonic clock and a
 * hand-driven timer service. Coarse timers pass each QTimer timeout straight to the callback.
 * Precise ones are single shots: Start notes the due instant, Arm sets the QTimer a little ahead
 * of it, and Wake waits out the rest, fires and arms the next round. The fake service keeps its
 * own time and fires from Advance or Trigger.
 */
#include "platform/timer_service.h"
#include "platform/event_guard.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <exception>

TQtTimerService::TQtTimerService(Qt::TimerType type) : FType(type) {}

TQtTimerService::~TQtTimerService()
{
    // Deleted before FContext goes, each timer takes itself off its parent's list of children, so
    // none is deleted twice.
    qDeleteAll(FTimers);
}

namespace {

qint64 MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr qint64 NsPerMs = 1000000;

} // namespace

void TQtTimerService::Start(int id, int intervalMs)
{
    if (intervalMs < 0)
        intervalMs = 0;
    // One QTimer per identifier is made on the first start and reused later, so the timeout is
    // connected once.
    QTimer*& timer = FTimers[id];
    if (!timer) {
        timer = new QTimer(&FContext);
        timer->setTimerType(FType);
        timer->setSingleShot(FType == Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, &FContext, [this, id] {
            Guarded("Timer", [this, id] {
                if (FType == Qt::PreciseTimer)
                    Wake(id);
                else
                    Fire(id);
            });
        });
    }
    if (FType != Qt::PreciseTimer) {
        timer->start(intervalMs);
        return;
    }
    FDue[id] = TDue{MonotonicNs() + intervalMs * NsPerMs, intervalMs};
    Arm(id);
}

void TQtTimerService::Arm(int id)
{
    const qint64 left = FDue.value(id).AtNs - MonotonicNs();
    // With 16 ms to go, a little less is left by now, so the division gives 15 and the QTimer gets
    // 10. An instant already past gives 0. Start must have made the timer first.
    FTimers.value(id)->start(static_cast<int>(std::max<qint64>(0, left / NsPerMs - PreciseLeadMs)));
}

void TQtTimerService::Wake(int id)
{
    if (!FDue.contains(id))
        return;
    const TDue due = FDue.value(id);
    // Woken early on purpose: the rest, at most the lead, passes here.
    while (MonotonicNs() < due.AtNs)
        QThread::yieldCurrentThread();
    // Still running and not started anew by the callback (which may fail): a repeating
    // timer's next instant.
    auto next = OnScopeExit([this, id, due] {
        // A callback that stopped the timer leaves no entry, and one that restarted it leaves
        // another instant; neither may be armed again here.
        auto it = FDue.find(id);
        if (it == FDue.end() || it->AtNs != due.AtNs)
            return;
        // Counted from the due instant, not from now, so lateness does not add up. An interval of
        // 0 moves on by 1 ms.
        it->AtNs += std::max(1, due.IntervalMs) * NsPerMs;
        Arm(id);
    });
    Fire(id);
}

void TQtTimerService::Stop(int id)
{
    // Without its entry, a Wake whose callback is running does not arm the timer again.
    FDue.remove(id);
    if (QTimer* timer = FTimers.value(id))
        timer->stop();
}

bool TQtTimerService::IsActive(int id) const
{
    // The single-shot QTimer is inactive during its own callback, so the entry in FDue decides.
    if (FType == Qt::PreciseTimer)
        return FDue.contains(id);
    QTimer* timer = FTimers.value(id);
    return timer && timer->isActive();
}

namespace {
qint64 MonotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
} // namespace

TSystemClock::TSystemClock() : FStart(MonotonicMs()) {}

qint64 TSystemClock::NowMs() const
{
    // The underlying timer is shared by all clocks; taking off FStart makes each one count from
    // its own creation.
    return MonotonicMs() - FStart;
}

void TSystemClock::SleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void TFakeTimerService::Start(int id, int intervalMs)
{
    if (intervalMs < 0)
        intervalMs = 0;
    FActive[id] = TEntry{intervalMs, FNow + intervalMs};
    ++FStarts[id];
}

void TFakeTimerService::Stop(int id)
{
    FActive.erase(id);
}

bool TFakeTimerService::IsActive(int id) const
{
    return FActive.count(id) != 0;
}

int TFakeTimerService::Interval(int id) const
{
    auto it = FActive.find(id);
    return it == FActive.end() ? -1 : it->second.Interval;
}

int TFakeTimerService::StartCount(int id) const
{
    auto it = FStarts.find(id);
    return it == FStarts.end() ? 0 : it->second;
}

void TFakeTimerService::Trigger(int id)
{
    auto it = FActive.find(id);
    if (it == FActive.end())
        return;
    // Moved on before firing, so that a Stop or Start in the callback has the last word.
    it->second.Due = FNow + it->second.Interval;
    Fire(id);
}

void TFakeTimerService::Advance(qint64 ms)
{
    const qint64 end = FNow + ms;
    for (;;) {
        // The earliest due timer within the window; ties go to the lower identifier.
        auto next = FActive.end();
        // Searched anew each round, as a callback may start or stop timers. An interval of 10
        // started at 0 fires at 10 and 20 in Advance(25) and is then due at 30.
        for (auto it = FActive.begin(); it != FActive.end(); ++it)
            if (it->second.Due <= end && (next == FActive.end() || it->second.Due < next->second.Due))
                next = it;
        if (next == FActive.end())
            break;
        FNow = next->second.Due;
        // Copied because the callback may erase the entry.
        const int id = next->first;
        // A zero interval would come due forever; it fires once per advance.
        next->second.Due = FNow + (next->second.Interval > 0 ? next->second.Interval : ms + 1);
        Fire(id);
    }
    FNow = end;
}
