// Timers by identifier and a monotonic clock, both replaceable by fakes in tests.
#pragma once

#include <QHash>
#include <QObject>
#include <atomic>
#include <functional>
#include <map>
#include <utility>

class QTimer;

// Repeating timers keyed by a small identifier; the callback runs on the owner's thread.
class TTimerService
{
public:
    using TCallback = std::function<void(int id)>;
    virtual ~TTimerService() = default;

    // Starts (or restarts) timer Id with the interval in milliseconds.
    virtual void Start(int id, int intervalMs) = 0;
    virtual void Stop(int id) = 0;
    virtual bool IsActive(int id) const = 0;
    void SetCallback(TCallback callback) { FCallback = std::move(callback); }

protected:
    void Fire(int id)
    {
        if (FCallback)
            FCallback(id);
    }

private:
    TCallback FCallback;
};

// Timers of the event loop; coarse ones by default. Precise ones are woken PreciseLeadMs early
// and wait out the rest on the monotonic clock, so that they fire within a fraction of a
// millisecond of their instant even when the event loop's wake-ups come late; a repeating one
// keeps its instants (start + n * interval).
class TQtTimerService : public TTimerService
{
public:
    static constexpr int PreciseLeadMs = 5;

    explicit TQtTimerService(Qt::TimerType type = Qt::CoarseTimer);
    ~TQtTimerService() override;
    void Start(int id, int intervalMs) override;
    void Stop(int id) override;
    bool IsActive(int id) const override;

private:
    struct TDue
    {
        qint64 AtNs;
        int IntervalMs;
    };
    void Wake(int id);
    void Arm(int id);

    Qt::TimerType FType;
    QObject FContext;
    QHash<int, QTimer*> FTimers;
    QHash<int, TDue> FDue; // running precise timers
};

// A monotonic clock in milliseconds with a sleep.
class TClock
{
public:
    virtual ~TClock() = default;
    virtual qint64 NowMs() const = 0;
    virtual void SleepMs(int ms) = 0;
};

class TSystemClock : public TClock
{
public:
    TSystemClock();
    qint64 NowMs() const override;
    void SleepMs(int ms) override;

private:
    qint64 FStart;
};

// A clock that only moves when told to; sleeping advances it. It may be read from another thread
// than the one that moves it.
class TFakeClock : public TClock
{
public:
    qint64 NowMs() const override { return FNow; }
    void SleepMs(int ms) override { FNow += ms; }
    void Advance(qint64 ms) { FNow += ms; }

private:
    std::atomic<qint64> FNow = 0;
};

// Timers driven by hand: Advance() fires every timer that comes due, in order of due time.
class TFakeTimerService : public TTimerService
{
public:
    void Start(int id, int intervalMs) override;
    void Stop(int id) override;
    bool IsActive(int id) const override;
    // Interval of a running timer, or -1.
    int Interval(int id) const;
    // How often timer Id has been started since creation.
    int StartCount(int id) const;
    // Fires a running timer Id now, as if it came due.
    void Trigger(int id);
    // Moves time on by Ms milliseconds, firing due timers (repeating ones as often as they come due).
    void Advance(qint64 ms);
    qint64 Now() const { return FNow; }

private:
    struct TEntry
    {
        int Interval;
        qint64 Due;
    };
    std::map<int, TEntry> FActive;
    std::map<int, int> FStarts;
    qint64 FNow = 0;
};
