// Start-up connection of the data module: every check with its message, and the teardown order.
#include "app/data/main_data_module.h"
#include "platform/local_drive.h"
#include "platform/message_box.h"
#include "tests/support/databases.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <utility>


namespace {

// Restores the real local-drive check when it goes.
struct LocalDriveProbe
{
    explicit LocalDriveProbe(TLocalDriveProbe AProbe)
    {
        SetLocalDriveProbe(std::move(AProbe));
    }
    ~LocalDriveProbe() { SetLocalDriveProbe({}); }
};

void ExpectOneStartupError(const TMessageBoxRecorder& AMessages, const QString& AText)
{
    ASSERT_EQ(AMessages.Requests().size(), 1u);
    const TMessageBoxRequest& box = AMessages.Requests().front();
    EXPECT_EQ(box.Caption, QString::fromUtf8("Ошибка"));
    EXPECT_EQ(box.Text, AText);
    EXPECT_EQ(box.Icon, TMsgIcon::Error);
    EXPECT_EQ(box.Buttons, TMsgButtons::Ok);
}

QString NotFound(const QString& AFile)
{
    return QString::fromUtf8("Не могу открыть базу данных! Не найден файл ") + AFile + "!";
}

QString CannotOpen(const QString& AFile)
{
    return QString::fromUtf8("Невозможно открыть файл базы данных ") + AFile + "!";
}

} // namespace

TEST(InitDataModule, ConnectsToBothFilesWithOrWithoutATrailingSeparator)
{
    testsupport::FreshDatabases dbs;
    for (const QString& folder : {dbs.dataFolder(), dbs.dataFolder() + "/"}) {
        TMessageBoxRecorder messages;
        ASSERT_TRUE(InitDataModule(folder)) << folder.toStdString();
        ASSERT_NE(Main_DataModule, nullptr);
        EXPECT_TRUE(Main_DataModule->IsUserConnected());
        EXPECT_TRUE(Main_DataModule->IsDataConnected());
        EXPECT_TRUE(messages.Requests().empty());
        FreeDataModule();
        EXPECT_EQ(Main_DataModule, nullptr);
    }
}

TEST(InitDataModule, EachFailedCheckShowsItsMessageWithTheFullPath)
{
    struct Case
    {
        const char* Name;
        std::function<void(testsupport::FreshDatabases&)> Break;
        bool Local;
        std::function<QString(const testsupport::FreshDatabases&)> Message;
    };
    const QString notLocal = QString::fromUtf8(
        "База данных находится не на локальном диске! Работа программы невозможна!");
    const Case cases[] = {
        {"both files missing: only the user file is named",
         [](auto& d) { QFile::remove(d.userFile()); QFile::remove(d.contentFile()); }, true,
         [](const auto& d) { return NotFound(d.userFile()); }},
        {"content file missing",
         [](auto& d) { QFile::remove(d.contentFile()); }, true,
         [](const auto& d) { return NotFound(d.contentFile()); }},
        {"a folder in place of the user file",
         [](auto& d) { QFile::remove(d.userFile()); QDir().mkpath(d.userFile()); }, true,
         [](const auto& d) { return NotFound(d.userFile()); }},
        {"user file not on a local drive", [](auto&) {}, false,
         [notLocal](const auto&) { return notLocal; }},
        {"zero-byte user file",
         [](auto& d) { QFile::resize(d.userFile(), 0); }, true,
         [](const auto& d) { return CannotOpen(d.userFile()); }},
        {"content file that is not a database",
         [](auto& d) { d.folder().writeFile("DB/Pelmar_Data.FDB", QByteArray(20000, 'x')); }, true,
         [](const auto& d) { return CannotOpen(d.contentFile()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        testsupport::FreshDatabases dbs;
        c.Break(dbs);
        QStringList probed;
        LocalDriveProbe probe([&](const QString& path) {
            probed << path;
            return c.Local;
        });
        TMessageBoxRecorder messages;
        EXPECT_FALSE(InitDataModule(dbs.dataFolder()));
        ExpectOneStartupError(messages, c.Message(dbs));
        // Only the user file's drive is asked about, and only once both files exist.
        if (!probed.isEmpty()) {
            EXPECT_EQ(probed, QStringList{dbs.userFile()});
        }
        // The module exists all the same and is freed by the shutdown.
        EXPECT_NE(Main_DataModule, nullptr);
        FreeDataModule();
    }
}

TEST(InitDataModule, TeardownClosesOpenQueriesInOrderThenTheUserDatabase)
{
    testsupport::FreshDatabases dbs;
    LocalDriveProbe probe([](const QString&) { return true; });
    {
        // After a failed start nothing was opened: only the user database is disconnected.
        QFile::remove(dbs.contentFile());
        TMessageBoxRecorder messages;
        TMain_DataModule dm;
        EXPECT_FALSE(dm.Connect(dbs.dataFolder()));
        QStringList steps;
        dm.OnDestroyStep = [&](const QString& name) { steps << name; };
        dm.DataModuleDestroy();
        EXPECT_EQ(steps, QStringList{"User_IBDatabase"});
    }
    testsupport::FreshDatabases fresh;
    TMain_DataModule dm;
    ASSERT_TRUE(dm.Connect(fresh.dataFolder()));
    // Opened in another order than they are closed.
    dm.Interpet_IBQuery.Open();
    dm.Groups_IBQuery.Open();
    dm.Statements_IBQuery.Open();
    dm.RefreshUsers(1, -1);
    dm.DB_IBQuery.Open();
    QStringList steps;
    dm.OnDestroyStep = [&](const QString& name) {
        steps << name;
        if (name == "User_IBDatabase") {
            EXPECT_FALSE(dm.IsUserConnected());
        }
    };
    dm.DataModuleDestroy();
    EXPECT_EQ(steps, (QStringList{"DB_IBQuery", "Users_IBQuery", "Groups_IBQuery",
                                  "Statements_IBQuery", "Interpet_IBQuery", "User_IBDatabase"}));
}
