// A finished test's answers that the database did not take, kept on a real full disk: in the first folder that takes the whole file, or shown to be copied by hand.
#include "app/screening/common/answers_keeper.h"

#include "tests/app/screening/support/window_test_support.h"
#include "tests/support/full_filesystem.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("(unreadable)");
}

// The data folder, the documents folder, the home folder and the temporary folder, each on the
// full disk or on a healthy one as the case says. The answers go to the first that takes them
// whole; the box says where and why each folder before refused. With every folder full, the box
// shows the answers to be copied by hand, and no empty or cut file is left anywhere.
TEST(AnswersKeeper, AFullFolderPassesTheAnswersToTheNextFolderThatTakesThemWhole)
{
    TFullFilesystem full({"data", "documents", "home", "tmp"});
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    TTempDir healthy;
    for (const char* folder : {"data", "documents", "home", "tmp", "config"})
        healthy.MakeDir(folder);
    TUser user;
    user.User_ID = 4711;
    user.DB_ID = 3;
    user.Name = "Иванов Иван Иванович";
    user.DateTest = QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30));
    user.TestData = "123456654321123456654321123456654321123456654321";
    const QString expected = "Test=Quest\nUser_ID=4711\nDB_ID=3\nName=Иванов Иван Иванович\n"
                             "DateTest=2026-03-02T10:15:30\nTestData=" + user.TestData + "\n";
    const struct
    {
        const char* Name;
        int FullFolders; // so many folders of the four, from the data folder on, lie on the full disk
    } cases[] = {{"the data folder full", 1}, {"the documents folder full too", 2}, {"the home folder full too", 3},
                 {"every folder full", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto place = [&](int index, const QString& name) {
            return index < c.FullFolders ? full.FilePath(name) : healthy.FilePath(name);
        };
        // The documents folder is the home folder's "Documents", here a link to its place.
        const QString home = place(2, QString("home-%1").arg(c.FullFolders));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QFile::link(place(1, "documents"), home + "/Documents"));
        // The four folders as the program names them.
        const QStringList folders{place(0, "data"), home + "/Documents", home, place(3, "tmp")};
        TScopedEnvironment environment;
        environment.Set("HOME", home);
        environment.Set("XDG_CONFIG_HOME", healthy.FilePath("config"));
        environment.Set("TMPDIR", folders[3]);
        TScriptedMessages messages;
        messages.Answer(TMsgResult::No); // do not retry
        messages.Answer(TMsgResult::No); // (every folder full) do not retry either
        EXPECT_FALSE(StoreOrKeepAnswers([] { return false; }, folders[0], TKeptTest::Quest, user));
        ASSERT_EQ(messages.Requests().size(), 2u);
        const TMessageBoxRequest& box = messages.Requests()[1];
        QStringList refused;
        for (int f = 0; f < c.FullFolders; ++f)
            refused << QDir::toNativeSeparators(folders[f]) + ": Нет места на диске.";
        if (c.FullFolders < 4) {
            const QDir keeper(folders[c.FullFolders]);
            const QStringList kept = keeper.entryList({"Pelmar-unsaved-Quest-4711-*.txt"}, QDir::Files);
            ASSERT_EQ(kept.size(), 1);
            const QString file = keeper.filePath(kept[0]);
            EXPECT_EQ(Read(file), expected);
            EXPECT_EQ(box.Caption, "Результаты сохранены в файле");
            EXPECT_EQ(box.Text, "Результаты тестирования не сохранены в базе данных. Ответы тестируемого записаны "
                                "в файл:\n" + QDir::toNativeSeparators(file) +
                                    "\n\nВ эти папки файл записать не удалось:\n" + refused.join('\n'));
            QFile::remove(file);
        } else {
            EXPECT_EQ(box.Caption, "Ошибка сохранения результатов");
            EXPECT_EQ(box.Buttons, TMsgButtons::YesNo);
            EXPECT_EQ(box.Text, "Результаты тестирования не удалось сохранить ни в базе данных, ни в файле:\n" +
                                    refused.join('\n') + "\n\nПерепишите ответы тестируемого:\n" + expected +
                                    "\nПовторить сохранение?");
        }
        EXPECT_EQ(full.Files(), QStringList()) << "no empty or cut file is left on the full disk";
    }
}

} // namespace
