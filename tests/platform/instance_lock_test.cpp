// Single-instance lock: a second holder fails; a dead holder's lock is free again.
#include "platform/instance_lock.h"

#include "tests/support/temp_dir.h"

#include <QFileInfo>
#include <QString>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>


namespace {

// The lock folder is a setting of the whole process, so every test points it at its own temporary
// folder and clears it afterwards; otherwise later tests would look for locks in a folder that is
// gone.
class InstanceLockTest : public TTempDirTest
{
protected:
    void SetUp() override { TInstanceLock::SetLockFolderOverride(tmp.Path()); }
    void TearDown() override { TInstanceLock::SetLockFolderOverride(QString()); }
};

// A child process that takes the lock, reports through a pipe and then waits to be
// killed. Returns the child's pid, or -1.
pid_t StartHolder(const QString& AName, bool& AGotLock)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The lock lives in a scope that the endless loop below never leaves, so its destructor
        // does not run and only the death of the process can free it.
        TInstanceLock lock;
        const char answer = lock.Acquire(AName) ? '1' : '0';
        (void)!::write(fds[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    char answer = '0';
    // If the child dies before answering, read returns 0, as the parent has closed its own writing
    // end; that counts as no lock.
    if (pid > 0 && ::read(fds[0], &answer, 1) != 1)
        answer = '0';
    ::close(fds[0]);
    AGotLock = answer == '1';
    return pid;
}

} // namespace

TEST_F(InstanceLockTest, SecondHolderInTheSameProcessFailsUntilTheFirstReleases)
{
    TInstanceLock first;
    TInstanceLock second;
    ASSERT_TRUE(first.Acquire("DravikPelmar2Mutex"));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(first.Acquire("DravikPelmar2Mutex")) << "a holder asking again keeps its lock";
    // The lock belongs to the object, not to the process, so a second object is turned away even
    // here.
    EXPECT_FALSE(second.Acquire("DravikPelmar2Mutex"));
    EXPECT_FALSE(second.IsHeld());

    TInstanceLock other;
    EXPECT_TRUE(other.Acquire("AnotherName")) << "locks of other names are independent";

    first.Release();
    EXPECT_TRUE(second.Acquire("DravikPelmar2Mutex"));
}

TEST_F(InstanceLockTest, LockHeldByAnotherProcessIsFreedWhenThatProcessDies)
{
    bool childGotLock = false;
    const pid_t child = StartHolder("DravikPelmar2Mutex", childGotLock);
    ASSERT_GT(child, 0);
    TInstanceLock lock;
    // The result is only stored here and checked after the kill, so that a failed check cannot
    // leave the child waiting forever.
    const bool takenWhileHeld = lock.Acquire("DravikPelmar2Mutex");
    ::kill(child, SIGKILL);
    int status = 0;
    // SIGKILL takes effect at its own pace; waiting for the child makes sure it is dead before the
    // lock is tried again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(childGotLock);
    EXPECT_FALSE(takenWhileHeld) << "a running holder keeps the lock";

    // A lock file that exists therefore does not mean that the lock is held.
    EXPECT_TRUE(QFileInfo::exists(lock.FileName())) << "the killed holder leaves its file behind";
    EXPECT_TRUE(lock.Acquire("DravikPelmar2Mutex")) << "the lock of a dead holder is free";
}

TEST_F(InstanceLockTest, NamesBecomeFilesInTheLockFolder)
{
    EXPECT_EQ(TInstanceLock::LockFileName("DravikPelmar2Mutex"), tmp.FilePath("DravikPelmar2Mutex.lock"));
    EXPECT_EQ(TInstanceLock::LockFileName("a/b\\c"), tmp.FilePath("a_b_c.lock"));
    // The name gets an underscore in front and .lock behind, so it cannot point to the parent
    // folder.
    EXPECT_EQ(TInstanceLock::LockFileName(".."), tmp.FilePath("_...lock"));
}

TEST_F(InstanceLockTest, FolderThatCannotHoldTheFileFails)
{
    // An ordinary file stands where the folder should be, so no lock file can be created beneath
    // it.
    const QString file = tmp.WriteFile("plain-file", "x");
    TInstanceLock::SetLockFolderOverride(file);
    TInstanceLock lock;
    EXPECT_FALSE(lock.Acquire("DravikPelmar2Mutex"));
    EXPECT_FALSE(lock.IsHeld());
}
