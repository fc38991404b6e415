// The workstation program as a process: a second copy ends at once and silently, before it
// touches the display; a first copy passes every start-up check and ends cleanly.
#include "platform/instance_lock.h"
#include "platform/special_folders.h"
#include "tests/support/databases.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace {

QString ProgramPath()
{
    return QStringLiteral(PELMAR_BINARY_DIR) + "/app/pelmar";
}

struct ProgramRun
{
    int ExitCode = -1;
    QByteArray Output;
};

// An installed (not portable) layout in a temporary folder: the common data folder
// with both databases, an empty settings folder and a lock folder.
class ProgramTest : public testsupport::FreshDatabasesTest
{
protected:
    void SetUp() override
    {
        if (!QFileInfo(ProgramPath()).isExecutable())
            GTEST_SKIP() << "the pelmar program is not built";
        const QString db = tmp.makeDir("common/Dravik/Pelmar/DB");
        ASSERT_TRUE(QFile::copy(dbs.userFile(), db + "/Pelmar.FDB"));
        ASSERT_TRUE(QFile::copy(dbs.contentFile(), db + "/Pelmar_Data.FDB"));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(LockFolderEnv, tmp.makeDir("lock"));
        env.insert(CommonDataFolderEnv, tmp.filePath("common"));
        env.insert(UserSettingsFolderEnv, tmp.makeDir("config"));
        TInstanceLock::SetLockFolderOverride(tmp.filePath("lock"));
    }
    void TearDown() override { TInstanceLock::SetLockFolderOverride({}); }

    // Runs the program; a copy that shows a message box never ends by itself and is killed.
    ProgramRun Run(const QString& APlatform)
    {
        QProcess p;
        env.insert("QT_QPA_PLATFORM", APlatform);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(ProgramPath(), {});
        ProgramRun run;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            run.Output = "did not end (a message box is waiting?): " + p.readAll();
            return run;
        }
        run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.Output = p.readAll();
        return run;
    }

    testsupport::TempDir tmp;
    QProcessEnvironment env;
};

} // namespace

TEST_F(ProgramTest, SecondCopyEndsSilentlyBeforeTheToolkitStarts)
{
    TInstanceLock first;
    ASSERT_TRUE(first.Acquire("DravikPelmar2Mutex"));
    // A toolkit started on a platform that does not exist would abort the program.
    const ProgramRun run = Run("no-such-platform");
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.isEmpty()) << run.Output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("config/Dravik"))) << "nothing else ran";
    EXPECT_TRUE(first.IsHeld());
}

TEST_F(ProgramTest, FirstCopyPassesTheChecksAndGivesTheLockBack)
{
    const ProgramRun run = Run("offscreen");
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(QFileInfo(tmp.filePath("config/Dravik/Pelmar")).isDir());
    TInstanceLock after;
    EXPECT_TRUE(after.Acquire("DravikPelmar2Mutex"));
}
