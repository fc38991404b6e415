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
struct TScopedLocalDriveProbe
{
    // The probe is shared by the whole process, so the guard has to live for as long as
    // InitDataModule or Connect may ask about a drive.
    explicit TScopedLocalDriveProbe(TLocalDriveProbe probe)
    {
        SetLocalDriveProbe(std::move(probe));
    }
    // An empty probe is set here, not the one that was there before. A guard nested inside another
    // would therefore also end the outer one's effect.
    ~TScopedLocalDriveProbe() { SetLocalDriveProbe({}); }
};

// A failed ASSERT leaves only this helper, and the calling test goes on. The count is asserted
// first because front() on an empty list is undefined.
void ExpectOneStartupError(const TMessageBoxRecorder& messages, const QString& text)
{
    ASSERT_EQ(messages.Requests().size(), 1u);
    const TMessageBoxRequest& box = messages.Requests().front();
    EXPECT_EQ(box.Caption, QString::fromUtf8("Ошибка"));
    EXPECT_EQ(box.Text, text);
    EXPECT_EQ(box.Icon, TMsgIcon::Error);
    EXPECT_EQ(box.Buttons, TMsgButtons::Ok);
}

// Takes the full path, and the whole text is compared, punctuation included. The same text is
// expected when a folder stands where the file should be.
QString NotFound(const QString& file)
{
    return QString::fromUtf8("Не могу открыть базу данных! Не найден файл ") + file + "!";
}

// Expected for a file that exists but cannot be opened as a database, such as one of zero bytes.
QString CannotOpen(const QString& file)
{
    return QString::fromUtf8("Невозможно открыть файл базы данных ") + file + "!";
}

} // namespace

// Both passes use the same pair of files, so the second one also shows that a module can be set up
// again after FreeDataModule.
TEST(InitDataModule, ConnectsToBothFilesWithOrWithoutATrailingSeparator)
{
    TFreshDatabases dbs;
    for (const QString& folder : {dbs.DataFolder(), dbs.DataFolder() + "/"}) {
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

// Each case damages a fresh pair of databases, starts the module and compares the single message.
// Message is called with the same databases as Break, so the paths in the text are those of that
// run.
TEST(InitDataModule, EachFailedCheckShowsItsMessageWithTheFullPath)
{
    struct TCase
    {
        const char* Name;
        // A function and not a ready value, because the folder exists only once the loop has made
        // the databases.
        std::function<void(TFreshDatabases&)> Break;
        // The answer the replaced drive check gives for whatever path it is asked about.
        bool Local;
        std::function<QString(const TFreshDatabases&)> Message;
    };
    const QString notLocal = QString::fromUtf8(
        "База данных находится не на локальном диске! Работа программы невозможна!");
    // The first row fixes the order of the checks: with both files gone, only the user file is
    // reported.
    const TCase cases[] = {
        {"both files missing: only the user file is named",
         [](auto& d) { QFile::remove(d.UserFile()); QFile::remove(d.ContentFile()); }, true,
         [](const auto& d) { return NotFound(d.UserFile()); }},
        {"content file missing",
         [](auto& d) { QFile::remove(d.ContentFile()); }, true,
         [](const auto& d) { return NotFound(d.ContentFile()); }},
        {"a folder in place of the user file",
         [](auto& d) { QFile::remove(d.UserFile()); QDir().mkpath(d.UserFile()); }, true,
         [](const auto& d) { return NotFound(d.UserFile()); }},
        {"user file not on a local drive", [](auto&) {}, false,
         [notLocal](const auto&) { return notLocal; }},
        {"zero-byte user file",
         [](auto& d) { QFile::resize(d.UserFile(), 0); }, true,
         [](const auto& d) { return CannotOpen(d.UserFile()); }},
        {"content file that is not a database",
         [](auto& d) { d.Folder().WriteFile("DB/Pelmar_Data.FDB", QByteArray(20000, 'x')); }, true,
         [](const auto& d) { return CannotOpen(d.ContentFile()); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFreshDatabases dbs;
        c.Break(dbs);
        QStringList probed;
        // Declared after the list it fills, so the probe is taken away before that list is
        // destroyed.
        TScopedLocalDriveProbe probe([&](const QString& path) {
            probed << path;
            return c.Local;
        });
        TMessageBoxRecorder messages;
        EXPECT_FALSE(InitDataModule(dbs.DataFolder()));
        ExpectOneStartupError(messages, c.Message(dbs));
        // Only the user file's drive is asked about, and only once both files exist.
        if (!probed.isEmpty()) {
            // The whole list is compared, so a second question about the same file would fail too.
            EXPECT_EQ(probed, QStringList{dbs.UserFile()});
        }
        // The module exists all the same and is freed by the shutdown.
        EXPECT_NE(Main_DataModule, nullptr);
        // Freed inside the loop so that the next case starts without a module left from this one.
        FreeDataModule();
    }
}

TEST(InitDataModule, TeardownClosesOpenQueriesInOrderThenTheUserDatabase)
{
    TFreshDatabases dbs;
    // Stays in force for both halves of the test, so neither Connect depends on the drive the
    // temporary folder is on.
    TScopedLocalDriveProbe probe([](const QString&) { return true; });
    {
        // After a failed start nothing was opened: only the user database is disconnected.
        QFile::remove(dbs.ContentFile());
        TMessageBoxRecorder messages;
        TMain_DataModule dm;
        EXPECT_FALSE(dm.Connect(dbs.DataFolder()));
        QStringList steps;
        // Set after Connect and before the teardown, so the list holds teardown steps alone.
        dm.OnDestroyStep = [&](const QString& name) { steps << name; };
        dm.DataModuleDestroy();
        EXPECT_EQ(steps, QStringList{"User_IBDatabase"});
    }
    // The first pair has lost its content file, so a successful start needs a new one.
    TFreshDatabases fresh;
    TMain_DataModule dm;
    ASSERT_TRUE(dm.Connect(fresh.DataFolder()));
    // Opened in another order than they are closed.
    dm.Interpet_IBQuery.Open();
    dm.Groups_IBQuery.Open();
    dm.Statements_IBQuery.Open();
    // This is how Users_IBQuery gets opened here: collection 1, with -1 for no particular testee.
    // Its answer does not matter.
    dm.RefreshUsers(1, -1);
    dm.DB_IBQuery.Open();
    QStringList steps;
    dm.OnDestroyStep = [&](const QString& name) {
        steps << name;
        // The step is reported after the disconnect, not before it: the connection must already be
        // gone when the name arrives.
        if (name == "User_IBDatabase") {
            EXPECT_FALSE(dm.IsUserConnected());
        }
    };
    dm.DataModuleDestroy();
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas into more macro arguments.
    EXPECT_EQ(steps, (QStringList{"DB_IBQuery", "Users_IBQuery", "Groups_IBQuery",
                                  "Statements_IBQuery", "Interpet_IBQuery", "User_IBDatabase"}));
}
