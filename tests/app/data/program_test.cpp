// The workstation program as a process: a second copy ends at once and silently, before it
// touches the display; a first copy passes every start-up check and waits in the collection
// chooser. Each test runs a copy of the built program in a folder of its own, so that what
// lies beside the built one (a portable marker and demo data after scripts/run) changes nothing.
#include "platform/instance_lock.h"
#include "platform/special_folders.h"
#include "tests/support/databases.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString BuiltProgramPath()
{
    return QStringLiteral(PELMAR_BINARY_DIR) + "/app/pelmar";
}

struct TProgramRun
{
    int ExitCode = -1;
    QByteArray Output;
};

// An installed (not portable) layout in a temporary folder: the program alone in its folder,
// the common data folder with both databases, an empty settings folder and a lock folder.
class ProgramTest : public TFreshDatabasesTest
{
protected:
    void SetUp() override
    {
        if (!QFileInfo(BuiltProgramPath()).isExecutable())
            GTEST_SKIP() << "the pelmar program is not built";
        program = tmp.MakeDir("program") + "/pelmar";
        ASSERT_TRUE(QFile::copy(BuiltProgramPath(), program));
        const QString db = tmp.MakeDir("common/Dravik/Pelmar/DB");
        ASSERT_TRUE(QFile::copy(dbs.UserFile(), db + "/Pelmar.FDB"));
        ASSERT_TRUE(QFile::copy(dbs.ContentFile(), db + "/Pelmar_Data.FDB"));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(LockFolderEnv, tmp.MakeDir("lock"));
        env.insert(CommonDataFolderEnv, tmp.FilePath("common"));
        env.insert(UserSettingsFolderEnv, tmp.MakeDir("config"));
        TInstanceLock::SetLockFolderOverride(tmp.FilePath("lock"));
    }
    void TearDown() override { TInstanceLock::SetLockFolderOverride({}); }

    // Runs the program; a copy that shows a message box never ends by itself and is killed.
    TProgramRun Run(const QString& platform)
    {
        QProcess p;
        env.insert("QT_QPA_PLATFORM", platform);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {});
        TProgramRun run;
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

    TTempDir tmp;
    QString program;
    QProcessEnvironment env;
};

} // namespace

TEST_F(ProgramTest, SecondCopyEndsSilentlyBeforeTheToolkitStarts)
{
    TInstanceLock first;
    ASSERT_TRUE(first.Acquire("DravikPelmar2Mutex"));
    // A toolkit started on a platform that does not exist would abort the program.
    const TProgramRun run = Run("no-such-platform");
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.isEmpty()) << run.Output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.FilePath("config/Dravik"))) << "nothing else ran";
    EXPECT_TRUE(first.IsHeld());
}

TEST_F(ProgramTest, FirstCopyPassesTheChecksAndStaysInTheCollectionChooser)
{
    QProcess p;
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted());
    // The settings folder is made on the way; then the program waits for the psychologist.
    for (int i = 0; i < 300 && !QFileInfo(tmp.FilePath("config/Dravik/Pelmar")).isDir(); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(QFileInfo(tmp.FilePath("config/Dravik/Pelmar")).isDir());
    EXPECT_FALSE(p.waitForFinished(3000)) << p.readAll().toStdString();
    TInstanceLock during;
    EXPECT_FALSE(during.Acquire("DravikPelmar2Mutex"));
    p.kill();
    p.waitForFinished();
    // A copy that was killed leaves no lock behind for the next one.
    TInstanceLock after;
    EXPECT_TRUE(after.Acquire("DravikPelmar2Mutex"));
}
