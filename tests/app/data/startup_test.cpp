// The start-up over real databases: every check passes and the run ends at the chooser;
// a failed check is shown once and the teardown still runs in order.
#include "app/core/dravik_application.h"
#include "app/core/workstation.h"
#include "app/data/main_data_module.h"
#include "platform/local_drive.h"
#include "platform/message_box.h"
#include "tests/support/databases.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The program's steps over a portable program folder that holds the databases.
struct TStartup
{
    // The steps and the teardown hook write to this one list, so it shows how they interleave.
    QStringList Log;

    // The steps keep a pointer to this object, so it must outlive them. The folder is copied into
    // the first step.
    TWorkstationSteps Steps(const QString& appFolder)
    {
        TWorkstationSteps s;
        s.CreateApplication = [this, appFolder] {
            DravikApplication = new TDravikApplication(appFolder);
            Log << "application";
        };
        s.InitDataModule = [this] {
            Log << "data module";
            // The folder comes from the application object, so CreateApplication has to run before
            // this step.
            return InitDataModule(DravikApplication->AppDataFolder());
        };
        s.GetSettings = [this] {
            DravikApplication->GetSettings(*Main_DataModule);
            Log << "settings";
        };
        s.ChooseCollection = [this] {
            Log << "chooser";
            // False ends the run at the chooser. It is no error: RunWorkstation still answers 0.
            return false;
        };
        s.FreeDataModule = [this] {
            // The hook goes on just before the module is freed, so the names of its teardown steps
            // land ahead of "free data module".
            if (Main_DataModule)
                Main_DataModule->OnDestroyStep = [this](const QString& name) { Log << name; };
            FreeDataModule();
            Log << "free data module";
        };
        s.FreeApplication = [this] {
            delete DravikApplication;
            // The pointer is cleared by hand after the delete, and the tests check that it is
            // null.
            DravikApplication = nullptr;
            Log << "free application";
        };
        return s;
    }
};

class StartupTest : public TFreshDatabasesTest
{
protected:
    void SetUp() override
    {
        SetLocalDriveProbe([](const QString&) { return true; });
        // The marker file makes the database folder serve as a portable program folder, so the
        // application looks for its data there.
        dbs.Folder().WriteFile("portable", "");
    }
    void TearDown() override { SetLocalDriveProbe({}); }

    TMessageBoxRecorder messages;
};

} // namespace

TEST_F(StartupTest, AllChecksPassAndTheRunEndsAtTheChooser)
{
    {
        // A module of its own stores the enciphered password. The block ends it before the run
        // opens the same files.
        TMain_DataModule dm;
        ASSERT_TRUE(dm.Connect(dbs.DataFolder()));
        QString stored;
        ASSERT_TRUE(EncipherPassword("1234", stored));
        ASSERT_TRUE(dm.SetParam("PsyPassword", stored));
    }
    TStartup run;
    auto steps = run.Steps(dbs.DataFolder());
    QString password;
    // Replaces the logging chooser, which is why "chooser" is missing from the expected log. The
    // password is copied here because the application is deleted before RunWorkstation returns.
    steps.ChooseCollection = [&] {
        password = DravikApplication->Security().PsychologistPassword();
        return false;
    };
    EXPECT_EQ(RunWorkstation(steps), 0);
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_EQ(password, "1234");
    EXPECT_EQ(run.Log, (QStringList{"application", "data module", "settings", "User_IBDatabase",
                                    "free data module", "free application"}));
    EXPECT_EQ(Main_DataModule, nullptr);
    EXPECT_EQ(DravikApplication, nullptr);
}

TEST_F(StartupTest, FailedCheckShowsOneMessageThenFreesModuleAndApplication)
{
    QFile::remove(dbs.UserFile());
    TStartup run;
    // A failed data module gives exit code 1. Settings and chooser are skipped, yet both freeing
    // steps still run.
    EXPECT_EQ(RunWorkstation(run.Steps(dbs.DataFolder())), 1);
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Text,
              QString::fromUtf8("Не могу открыть базу данных! Не найден файл ") +
                  dbs.DataFolder() + "/DB/Pelmar.FDB!");
    EXPECT_EQ(run.Log, (QStringList{"application", "data module", "User_IBDatabase",
                                    "free data module", "free application"}));
    EXPECT_EQ(Main_DataModule, nullptr);
    EXPECT_EQ(DravikApplication, nullptr);
}
