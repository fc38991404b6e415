/*
 * Builds mutexes that one thread can take repeatedly out of POSIX semaphores, and creates critical
 * sections on first use. The objects only carry a handle; free functions open it, wait on it,
 * release it and close it. Handles opened under a name sit in one process-wide table, so objects
 * of the same name share an owner and a depth. The table's lock also guards the reference counts,
 * private handles included. A thread must have waited successfully before it may signal.
 */
#include "util/support/ut_sync.h"

#include "util/support/ut_errors.h"

#include <fcntl.h>
#include <semaphore.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <thread>

// A system semaphore of count 1 used as a mutex, with the thread that holds it and how often.
struct TUtSyncHandle
{
    sem_t* Sem = nullptr;
    // The system name ("/" and the name); empty for a private one.
    QByteArray SystemName;
    int References = 1;
    // The holder's id, or the default id while nobody holds it. It is read without a lock: a
    // thread's own id is stored only by that thread, so a match with the caller is never stale.
    std::atomic<std::thread::id> Owner{};
    // Only the holding thread touches this, so it needs no atomic.
    int Depth = 0;
};

namespace {

// The named handles this process has open, so that every object opened under one name
// shares one handle and the last one closed takes the name away.
struct TSyncTable
{
    std::mutex Lock;
    std::map<QByteArray, TUtSyncHandle*> Named;
};

TSyncTable& SyncTable()
{
    // Never destroyed: objects closed while the program ends still find it.
    static TSyncTable* table = new TSyncTable;
    return *table;
}

struct TOpened
{
    TUtSyncHandle* Handle = nullptr;
    bool Existed = false;
    int Error = 0;
};

TOpened OpenHandle(const QString& name, bool create)
{
    if (name.isEmpty()) {
        auto* handle = new TUtSyncHandle;
        handle->Sem = new sem_t;
        sem_init(handle->Sem, 0, 1);
        return {handle, false, 0};
    }
    if (name.contains(u'/'))
        return {nullptr, false, EINVAL};
    const QByteArray systemName = "/" + name.toUtf8();
    TSyncTable& table = SyncTable();
    // Held from the lookup to the insertion, so two threads opening one name cannot each make a
    // handle for it.
    std::lock_guard<std::mutex> guard(table.Lock);
    if (auto it = table.Named.find(systemName); it != table.Named.end()) {
        ++it->second->References;
        return {it->second, true, 0};
    }
    bool existed = true;
    sem_t* sem = SEM_FAILED;
    // O_EXCL tells creating from finding. EEXIST leaves existed true and leads to the plain open
    // below; any other failure clears it, which skips that open and keeps errno for the caller.
    if (create) {
        sem = sem_open(systemName.constData(), O_CREAT | O_EXCL, 0600, 1);
        existed = sem == SEM_FAILED && errno == EEXIST;
    }
    if (sem == SEM_FAILED && existed)
        sem = sem_open(systemName.constData(), 0);
    if (sem == SEM_FAILED)
        return {nullptr, false, errno};
    auto* handle = new TUtSyncHandle;
    handle->Sem = sem;
    handle->SystemName = systemName;
    table.Named.emplace(systemName, handle);
    return {handle, existed, 0};
}

// Drops one reference; the last one frees the semaphore by the call that matches how it was made.
// The lock stays held to the end, so OpenHandle cannot pick up a handle that is being deleted.
void CloseHandle(TUtSyncHandle* handle)
{
    TSyncTable& table = SyncTable();
    std::lock_guard<std::mutex> guard(table.Lock);
    if (--handle->References > 0)
        return;
    if (handle->SystemName.isEmpty()) {
        sem_destroy(handle->Sem);
        delete handle->Sem;
    } else {
        table.Named.erase(handle->SystemName);
        sem_close(handle->Sem);
        sem_unlink(handle->SystemName.constData());
    }
    delete handle;
}

TUtWaitResult WaitHandle(TUtSyncHandle* handle, std::uint32_t timeOut)
{
    const std::thread::id self = std::this_thread::get_id();
    if (handle->Owner.load() == self) {
        ++handle->Depth;
        return TUtWaitResult::wrSignaled;
    }
    timespec deadline{};
    if (timeOut != UtInfinite) {
        // The deadline is absolute, so a retry after EINTR does not lengthen the wait. Nanoseconds
        // must stay below one second: 1500 ms added to 10 s and 700000000 ns gives 11 s and
        // 1200000000 ns, carried to 12 s and 200000000 ns.
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += static_cast<time_t>(timeOut / 1000);
        deadline.tv_nsec += static_cast<long>(timeOut % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1000000000L;
        }
    }
    int rc = 0;
    do
        rc = timeOut == UtInfinite ? sem_wait(handle->Sem) : sem_clockwait(handle->Sem, CLOCK_MONOTONIC, &deadline);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return errno == ETIMEDOUT ? TUtWaitResult::wrTimeout : TUtWaitResult::wrError;
    handle->Owner.store(self);
    handle->Depth = 1;
    return TUtWaitResult::wrSignaled;
}

bool ReleaseHandle(TUtSyncHandle* handle)
{
    if (handle->Owner.load() != std::this_thread::get_id())
        return false;
    if (--handle->Depth == 0) {
        // The owner is cleared before the post. In the other order a waiting thread could store
        // its id first and have it wiped here.
        handle->Owner.store(std::thread::id());
        sem_post(handle->Sem);
    }
    return true;
}

} // namespace

TUtDispatcherObject::~TUtDispatcherObject()
{
    // Null when a constructor threw before it had a handle; the base destructor still runs then.
    if (FHandle)
        CloseHandle(FHandle);
}

std::unique_ptr<TUtDispatcherObject> TUtDispatcherObject::Attach(TUtSyncHandle* handle)
{
    {
        std::lock_guard<std::mutex> guard(SyncTable().Lock);
        ++handle->References;
    }
    std::unique_ptr<TUtDispatcherObject> object(new TUtDispatcherObject);
    object->FHandle = handle;
    object->FExisted = true;
    return object;
}

TUtWaitResult TUtDispatcherObject::WaitFor(std::uint32_t timeOut)
{
    return WaitHandle(FHandle, timeOut);
}

TUtWaitResult TUtDispatcherObject::SignalAndWait(TUtDispatcherObject& obj, std::uint32_t timeOut, bool alertable)
{
    if (!obj.Signal())
        return TUtWaitResult::wrError;
    return alertable ? WaitAlertable(timeOut) : WaitFor(timeOut);
}

bool TUtDispatcherObject::Signal()
{
    return ReleaseHandle(FHandle);
}

TUtMutex::TUtMutex(bool initialOwner, const QString& name)
{
    const TOpened opened = OpenHandle(name, true);
    if (!opened.Handle)
        throw EUtMutexError(opened.Error, QStringLiteral("Failed to create mutex"));
    FHandle = opened.Handle;
    FExisted = opened.Existed;
    FName = name;
    // A time-out of 0 takes a free semaphore without blocking. An opener of an existing mutex does
    // not hold it and has to call Acquire.
    if (initialOwner && !FExisted)
        WaitHandle(FHandle, 0);
}

std::unique_ptr<TUtMutex> TUtMutex::Open(const QString& name)
{
    // An empty name is refused here because OpenHandle would answer it with a new private mutex.
    const TOpened opened = name.isEmpty() ? TOpened{nullptr, false, EINVAL} : OpenHandle(name, false);
    if (!opened.Handle)
        throw EUtMutexError(opened.Error, QStringLiteral("Failed to open mutex"));
    std::unique_ptr<TUtMutex> mutex(new TUtMutex);
    mutex->FHandle = opened.Handle;
    mutex->FExisted = true;
    mutex->FName = name;
    return mutex;
}

void TUtCriticalSection::CreateAndEnter(std::atomic<TUtCriticalSection*>& cs)
{
    if (!cs.load()) {
        auto* created = new TUtCriticalSection;
        TUtCriticalSection* expected = nullptr;
        // Stores the new section only if cs is still null. A thread that loses the race deletes
        // its own and enters the winner's, which is why cs is loaded again below. The kept section
        // is not freed here.
        if (!cs.compare_exchange_strong(expected, created))
            delete created;
    }
    cs.load()->Enter();
}
