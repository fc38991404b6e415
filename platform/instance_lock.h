// Single-instance lock: a named lock that the system frees when its holder dies.
#pragma once

#include <QString>

inline constexpr char LockFolderEnv[] = "PELMAR_LOCK_DIR";

// A named, process-wide lock kept as an exclusive advisory lock on a file in the
// user's runtime folder. The lock belongs to the open file, so the system drops it
// when the holder exits or is killed; a stale file left behind is simply locked again.
// A second TInstanceLock for the same name fails while the first holds it, also
// inside one process.
class TInstanceLock
{
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // Takes the lock of that name; false when another holder has it or the lock file
    // cannot be made. Taking a lock that this object already holds answers true.
    bool Acquire(const QString& name);
    // Gives the lock up (nothing when not held).
    void Release();
    bool IsHeld() const { return FHandle >= 0; }
    // The lock file of the last Acquire.
    QString FileName() const { return FFileName; }

    // The lock file for a name: the name with path separators made harmless, in LockFolder().
    static QString LockFileName(const QString& name);
    // The override, else $PELMAR_LOCK_DIR, else the user's runtime folder, else the
    // temporary folder.
    static QString LockFolder();
    static void SetLockFolderOverride(const QString& folder);

private:
    int FHandle = -1;
    QString FFileName;
};
