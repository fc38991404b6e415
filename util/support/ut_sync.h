// The library's synchronisation wrappers: named mutexes shared by every module of the process, and critical sections.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// How a wait ended; wrSignaled is the successful wait.
enum class TUtWaitResult { wrAbandoned, wrError, wrIoCompletion, wrSignaled, wrTimeout };

// A time-out without limit.
inline constexpr std::uint32_t UtInfinite = 0xFFFFFFFF;

// A waitable system object; the handle is shared by every object of the process that opens
// the same name, and the name goes away with the last of them.
struct TUtSyncHandle;

class TUtDispatcherObject
{
public:
    TUtDispatcherObject(const TUtDispatcherObject&) = delete;
    TUtDispatcherObject& operator=(const TUtDispatcherObject&) = delete;
    // Closes the handle.
    virtual ~TUtDispatcherObject();

    // Wraps a handle opened elsewhere (it stays open until both are closed): no name, existed.
    static std::unique_ptr<TUtDispatcherObject> Attach(TUtSyncHandle* handle);

    // Waits up to timeOut milliseconds (UtInfinite: without limit).
    TUtWaitResult WaitFor(std::uint32_t timeOut);
    TUtWaitResult WaitForever() { return WaitFor(UtInfinite); }
    // This platform queues no calls that could end a wait early, so an alertable wait is a plain one.
    TUtWaitResult WaitAlertable(std::uint32_t timeOut) { return WaitFor(timeOut); }
    // Sets obj (a mutex: releases it), then waits for this object.
    TUtWaitResult SignalAndWait(TUtDispatcherObject& obj, std::uint32_t timeOut, bool alertable);

    // Whether the object existed before this one opened it.
    bool Existed() const { return FExisted; }
    TUtSyncHandle* Handle() const { return FHandle; }
    const QString& Name() const { return FName; }

protected:
    TUtDispatcherObject() = default;
    // Sets the object; false when this thread may not.
    bool Signal();

    bool FExisted = false;
    TUtSyncHandle* FHandle = nullptr;
    QString FName;
};

// A mutex that a thread may take several times (and must release as often). Named ones
// are shared by every object of the process opened under the name, and by other processes.
class TUtMutex : public TUtDispatcherObject
{
public:
    // Creates the mutex, or opens it when one of that name exists (Existed() then says so);
    // an empty name makes a private one. The creating object takes it at once when
    // initialOwner is set. Raises EUtMutexError "Failed to create mutex".
    TUtMutex(bool initialOwner, const QString& name);
    // Opens an existing named mutex; raises EUtMutexError "Failed to open mutex" when none exists.
    static std::unique_ptr<TUtMutex> Open(const QString& name);

    // True when the wait took the mutex.
    bool Acquire(std::uint32_t timeOut = UtInfinite) { return WaitFor(timeOut) == TUtWaitResult::wrSignaled; }
    // False when this thread does not hold the mutex.
    bool Release() { return Signal(); }

private:
    TUtMutex() = default;
};

// A lock a thread may enter several times (and must leave as often).
class TUtCriticalSection
{
public:
    void Enter() { FCriticalSection.lock(); }
    void Leave() { FCriticalSection.unlock(); }

    // Creates a section when cs holds none (the first of racing creators is kept, the others
    // are freed), then enters cs.
    static void CreateAndEnter(std::atomic<TUtCriticalSection*>& cs);

private:
    std::recursive_mutex FCriticalSection;
};

// A critical section held as long as a reference to it is held: taking one enters, dropping
// it leaves.
class TUtIntfCriticalSection
{
public:
    class TReference
    {
    public:
        explicit TReference(TUtIntfCriticalSection& owner) : FGuard(owner.FCriticalSection) {}

    private:
        std::lock_guard<std::recursive_mutex> FGuard;
    };

    TReference Reference() { return TReference(*this); }

private:
    std::recursive_mutex FCriticalSection;
};
