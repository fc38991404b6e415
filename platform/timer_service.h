// Timers by identifier and a monotonic clock, both replaceable by fakes in tests.
#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <map>
#include <utility>

class QTimer;

// Repeating timers keyed by a small identifier; the callback runs on the owner's thread.
class TimerService
{
public:
    using Callback = std::function<void(int id)>;
    virtual ~TimerService() = default;

    // Starts (or restarts) timer Id with the interval in milliseconds.
    virtual void start(int id, int intervalMs) = 0;
    virtual void stop(int id) = 0;
    virtual bool isActive(int id) const = 0;
    void setCallback(Callback callback) { FCallback = std::move(callback); }

protected:
    void fire(int id)
    {
        if (FCallback)
            FCallback(id);
    }

private:
    Callback FCallback;
};

// Timers of the event loop.
class QtTimerService : public TimerService
{
public:
    QtTimerService();
    ~QtTimerService() override;
    void start(int id, int intervalMs) override;
    void stop(int id) override;
    bool isActive(int id) const override;

private:
    QObject FContext;
    QHash<int, QTimer*> FTimers;
};

// A monotonic clock in milliseconds with a sleep.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
    virtual void sleepMs(int ms) = 0;
};

class SystemClock : public Clock
{
public:
    SystemClock();
    qint64 nowMs() const override;
    void sleepMs(int ms) override;

private:
    qint64 FStart;
};

// A clock that only moves when told to; sleeping advances it.
class FakeClock : public Clock
{
public:
    qint64 nowMs() const override { return FNow; }
    void sleepMs(int ms) override { FNow += ms; }
    void advance(qint64 ms) { FNow += ms; }

private:
    qint64 FNow = 0;
};

// Timers driven by hand: advance() fires every timer that comes due, in order of due time.
class FakeTimerService : public TimerService
{
public:
    void start(int id, int intervalMs) override;
    void stop(int id) override;
    bool isActive(int id) const override;
    // Interval of a running timer, or -1.
    int interval(int id) const;
    // How often timer Id has been started since creation.
    int startCount(int id) const;
    // Fires a running timer Id now, as if it came due.
    void trigger(int id);
    // Moves time on by Ms milliseconds, firing due timers (repeating ones as often as they come due).
    void advance(qint64 ms);
    qint64 now() const { return FNow; }

private:
    struct Entry
    {
        int interval;
        qint64 due;
    };
    std::map<int, Entry> FActive;
    std::map<int, int> FStarts;
    qint64 FNow = 0;
};
