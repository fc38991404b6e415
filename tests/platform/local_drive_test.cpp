// Local-drive check: the file-system table, the probe and paths that do not exist.
#include "platform/local_drive.h"

#include "tests/support/temp_dir.h"

#include <QString>


TEST(LocalDriveTest, NetworkAndOpticalFileSystemsAreNotLocal)
{
    // Neither column is enough alone: 0xEF53 is local as ext4 but not as nfs4, and 0x65735546 is
    // local as fuseblk but not as fuse.sshfs. The last row shows that the type name decides
    // without a magic number and in capitals.
    struct Case { unsigned long magic; const char* type; bool local; };
    const Case cases[] = {
        {0xEF53, "ext4", true},
        {0x58465342, "xfs", true},
        {0x01021994, "tmpfs", true},
        {0x4d44, "vfat", true},
        {0x65735546, "fuseblk", true},
        {0x6969, "nfs", false},
        {0xEF53, "nfs4", false},
        {0xFF534D42, "cifs", false},
        {0xFE534D42, "smb3", false},
        {0x517B, "smbfs", false},
        {0x65735546, "fuse.sshfs", false},
        {0x01021997, "9p", false},
        {0x9660, "iso9660", false},
        {0x15013346, "udf", false},
        {0, "UDF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLocalFileSystem(c.magic, c.type), c.local) << c.type;
}

TEST(LocalDriveTest, ProbeReplacesTheRealCheckUntilCleared)
{
    TTempDir tmp;
    QString asked;
    // The probe holds a reference to asked, so it must be cleared before this test returns.
    SetLocalDriveProbe([&asked](const QString& path) { asked = path; return false; });
    EXPECT_FALSE(IsLocalDrive(tmp.Path()));
    EXPECT_EQ(asked, tmp.Path());
    SetLocalDriveProbe({});
    EXPECT_EQ(IsLocalDrive(tmp.Path()), IsLocalDriveOnSystem(tmp.Path()));
}

TEST(LocalDriveTest, MissingFileIsJudgedByItsNearestFolder)
{
    TTempDir tmp;
    // None of no, such and the file exist, so the answer is that of the temporary folder above
    // them.
    EXPECT_EQ(IsLocalDriveOnSystem(tmp.FilePath("no/such/file.fdb")), IsLocalDriveOnSystem(tmp.Path()));
    EXPECT_FALSE(IsLocalDriveOnSystem(QString()));
}
