/*
 * Keeps a list of the shared memory blocks this process has open, one item per name, under one
 * lock. An open first looks for the name in the list and counts one more reference; otherwise it
 * opens or creates the system's block, maps it and puts a new item in front. A release finds the
 * item by the view's address, and the last one takes view, handle, name and item away. So each
 * successful open needs one release.
 */
#include "util/support/ut_shared_mem.h"

#include "util/support/ut_errors.h"
#include "util/support/ut_sync.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

namespace {

TMMFHandleListItem* HandleList = nullptr;
std::atomic<TUtIntfCriticalSection*> ListLock{nullptr};
std::atomic<bool> LockCreationStopped{false};

// The list's lock, created on first use; none once the program is ending.
std::optional<TUtIntfCriticalSection::TReference> LockList()
{
    TUtIntfCriticalSection* lock = ListLock.load();
    if (!lock && !LockCreationStopped.load()) {
        auto* created = new TUtIntfCriticalSection;
        // A failed exchange loads the other thread's pointer into lock, so the loser deletes its
        // own and uses that one.
        if (ListLock.compare_exchange_strong(lock, created))
            lock = created;
        else
            delete created;
    }
    if (!lock)
        return std::nullopt;
    return std::optional<TUtIntfCriticalSection::TReference>(std::in_place, *lock);
}

// Stops lock creation and frees the lock when the program ends.
struct TSharedMemUnitEnd
{
    ~TSharedMemUnitEnd()
    {
        LockCreationStopped.store(true);
        delete ListLock.exchange(nullptr);
    }
} SharedMemUnitEnd;

QByteArray ShmName(const QString& name)
{
    // Lower case gives "Abc" and "ABC" one system name, "/abc", matching the case-blind comparison
    // in the list.
    return "/" + name.toLower().toUtf8();
}

[[noreturn]] void RaiseSystemError(int error, const QString& what, const QString& name)
{
    throw EUtWin32Error(error, what.arg(name));
}

} // namespace

int OpenSharedMemory(void*& p, const QString& name, std::size_t size, TSharedMemAccess desiredAccess)
{
    p = nullptr;
    if (name.isEmpty() || name.contains(u'/'))
        throw ESharedMemError(QStringLiteral("Invalid MMF name \"%1\"").arg(name));
    const auto lock = LockList();
    for (TMMFHandleListItem* item = HandleList; item; item = item->Next)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0) {
            // The view is handed out as it was first mapped; size and desiredAccess have no effect
            // on it.
            ++item->References;
            p = item->Memory;
            return SharedMemAlreadyExists;
        }

    const QByteArray systemName = ShmName(name);
    const bool readOnly = desiredAccess == TSharedMemAccess::smaRead;
    int handle = shm_open(systemName.constData(), readOnly ? O_RDONLY : O_RDWR, 0);
    bool existed = handle >= 0;
    if (!existed && errno == ENOENT) {
        if (size == 0)
            throw ESharedMemError(QStringLiteral("The MMF named \"%1\" cannot be created empty").arg(name));
        // O_EXCL lets just one of two racing processes create the block; the other gets EEXIST and
        // opens the winner's. Creation is read-write even for smaRead, since ftruncate needs it.
        handle = shm_open(systemName.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (handle < 0 && errno == EEXIST) {
            existed = true;
            handle = shm_open(systemName.constData(), readOnly ? O_RDONLY : O_RDWR, 0);
        } else if (handle >= 0 && ftruncate(handle, static_cast<off_t>(size)) != 0) {
            const int error = errno;
            close(handle);
            shm_unlink(systemName.constData());
            RaiseSystemError(error, QStringLiteral("Failed to create the shared memory \"%1\""), name);
        }
    }
    if (handle < 0)
        RaiseSystemError(errno, QStringLiteral("Failed to open the shared memory \"%1\""), name);

    struct stat status{};
    std::size_t viewSize = size;
    // An existing block is mapped at its own size: one of 4096 bytes opened with size 100 gives a
    // view of 4096.
    if (existed && fstat(handle, &status) == 0)
        viewSize = static_cast<std::size_t>(status.st_size);
    const int protection = readOnly ? PROT_READ : PROT_READ | PROT_WRITE;
    const int sharing = desiredAccess == TSharedMemAccess::smaCopy ? MAP_PRIVATE : MAP_SHARED;
    // mmap refuses a length of 0, so that case skips the call and reports EINVAL by hand.
    void* view = viewSize == 0 ? MAP_FAILED : mmap(nullptr, viewSize, protection, sharing, handle, 0);
    if (view == MAP_FAILED) {
        const int error = viewSize == 0 ? EINVAL : errno;
        close(handle);
        RaiseSystemError(error, QStringLiteral("Failed to map the shared memory \"%1\""), name);
    }
    auto* item = new TMMFHandleListItem;
    item->Next = HandleList;
    item->Memory = view;
    item->Handle = handle;
    item->Size = viewSize;
    item->Name = name;
    item->References = 1;
    HandleList = item;
    p = view;
    return existed ? SharedMemAlreadyExists : 0;
}

bool ReleaseSharedMemory(void*& p)
{
    if (!p)
        return true;
    const auto lock = LockList();
    // Walking the links rather than the items lets the head and a middle item be unhooked by the
    // same assignment.
    for (TMMFHandleListItem** link = &HandleList; *link; link = &(*link)->Next) {
        TMMFHandleListItem* item = *link;
        if (item->Memory != p)
            continue;
        if (item->References < 2) {
            munmap(item->Memory, item->Size);
            close(item->Handle);
            // Only the name goes; views that other processes still have mapped stay valid.
            shm_unlink(ShmName(item->Name).constData());
            *link = item->Next;
            delete item;
        } else {
            --item->References;
        }
        p = nullptr;
        return true;
    }
    return false;
}

bool CloseSharedMemory(void*& p)
{
    return ReleaseSharedMemory(p);
}
