// The workstation's single-instance guard.
#include "app/core/single_instance.h"
#include "platform/instance_lock.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

// Checks that backslashes in a mutex name become underscores, and that the first instance holds
// the lock under that converted name until CloseInstanceMutex releases it.
TEST(MakeMutexName, ReplacesBackslashes)
{
    EXPECT_EQ(MakeMutexName("a\\b\\c"), "a_b_c");
    EXPECT_EQ(MakeMutexName(WorkstationMutexName), "DravikPelmar2Mutex");
    EXPECT_EQ(MakeMutexName(""), "");
}

TEST(IsFirstInstance, HoldsTheLockUntilClosed)
{
    TTempDir tmp;
    TInstanceLock::SetLockFolderOverride(tmp.Path());
    ASSERT_TRUE(IsFirstInstance("Pelmar\\Test"));
    {
        TInstanceLock second;
        EXPECT_FALSE(second.Acquire("Pelmar_Test"));
    }
    CloseInstanceMutex();
    TInstanceLock after;
    EXPECT_TRUE(after.Acquire("Pelmar_Test"));
    after.Release();
    // The override is static and would otherwise outlive the temporary folder.
    TInstanceLock::SetLockFolderOverride({});
}
