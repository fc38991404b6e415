// The application object's folders, portable layout and settings-file path.
#include "app/core/dravik_application.h"
#include "app/core/folders.h"
#include "platform/special_folders.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// Moves the two special folders into a temporary folder for one test.
class DravikApplicationTest : public TTempDirTest
{
protected:
    void SetUp() override
    {
        appFolder = tmp.MakeDir("program") + "/";
        SetUserSettingsFolderOverride(tmp.MakeDir("config"));
        SetCommonDataFolderOverride(tmp.MakeDir("common"));
    }
    void TearDown() override
    {
        SetUserSettingsFolderOverride({});
        SetCommonDataFolderOverride({});
    }
    QString appFolder;
};

// A store with the data module's settings calls.
struct TFakeStore
{
    bool GetParam(const QString& name, QString& value)
    {
        Asked << name;
        if (!Stored.isNull())
            value = Stored;
        return !Stored.isNull();
    }
    bool SetParam(const QString&, const QString&) { return true; }
    QString Stored;
    QStringList Asked;
};

} // namespace

TEST_F(DravikApplicationTest, InstalledLayoutUsesTheSpecialFoldersAndMakesTheSettingsFolders)
{
    TDravikApplication app(appFolder);
    EXPECT_EQ(app.AppFolder(), appFolder);
    EXPECT_EQ(app.AppDataFolder(), tmp.FilePath("common") + "/Dravik/Pelmar");
    EXPECT_FALSE(QFileInfo::exists(app.AppDataFolder())); // never created

    const QString ini = tmp.FilePath("config") + "/Dravik/Pelmar/pelmar.ini";
    EXPECT_EQ(app.Settings().IniFileName(), ini);
    EXPECT_TRUE(QFileInfo(tmp.FilePath("config/Dravik/Pelmar")).isDir());
    // Every read makes the folders again.
    for (int read = 0; read < 2; ++read) {
        QDir(tmp.FilePath("config/Dravik")).removeRecursively();
        EXPECT_EQ(app.IniFileName(), ini);
        EXPECT_TRUE(QFileInfo(tmp.FilePath("config/Dravik/Pelmar")).isDir());
    }
}

// A fresh account may not have its per-user settings folder yet: the settings
// file's folders are made with it, so that the settings can be written at all.
TEST_F(DravikApplicationTest, MissingPerUserSettingsFolderIsMadeWithTheSettingsFolders)
{
    const QString config = tmp.FilePath("home/.config");
    SetUserSettingsFolderOverride(config);
    TDravikApplication app(appFolder);
    EXPECT_EQ(app.IniFileName(), config + "/Dravik/Pelmar/pelmar.ini");
    EXPECT_TRUE(QFileInfo(config + "/Dravik/Pelmar").isDir());
    EXPECT_TRUE(app.Settings().Write());
}

TEST_F(DravikApplicationTest, PortableMarkerIsAFileNotAFolder)
{
    QDir().mkdir(appFolder + "portable");
    {
        TDravikApplication app(appFolder);
        EXPECT_EQ(app.AppDataFolder(), tmp.FilePath("common") + "/Dravik/Pelmar");
        EXPECT_NE(app.IniFileName(), appFolder + "pelmar.ini");
    }
    QDir().rmdir(appFolder + "portable");
    QDir(tmp.FilePath("config/Dravik")).removeRecursively();
    tmp.WriteFile("program/portable", "");
    TDravikApplication app(appFolder);
    EXPECT_EQ(app.AppDataFolder(), appFolder);
    EXPECT_EQ(app.IniFileName(), appFolder + "pelmar.ini");
    EXPECT_EQ(app.Settings().IniFileName(), appFolder + "pelmar.ini");
    EXPECT_FALSE(QFileInfo::exists(tmp.FilePath("config/Dravik")));

    // The settings-file path follows the marker on every read.
    QFile::remove(appFolder + "portable");
    EXPECT_EQ(app.IniFileName(), tmp.FilePath("config") + "/Dravik/Pelmar/pelmar.ini");
}

TEST_F(DravikApplicationTest, GetSettingsReadsTheFileThenThePasswordFromTheStore)
{
    tmp.WriteFile("program/portable", "");
    tmp.WriteFile("program/pelmar.ini", "[Interface]\nSecondColor=255\n");
    TDravikApplication app(appFolder);
    TFakeStore store;
    app.GetSettings(store);
    EXPECT_EQ(app.Settings().SecondLineColor(), 255);
    EXPECT_EQ(store.Asked, QStringList{"PsyPassword"});
    EXPECT_EQ(app.Security().PsychologistPassword(), "608"); // no row: the default stays

    QString stored;
    ASSERT_TRUE(EncipherPassword("secret", stored));
    store.Stored = stored;
    app.GetSettings(store);
    EXPECT_EQ(app.Security().PsychologistPassword(), "secret");
}

TEST(GetSpecialFolderPath, UnknownFolderRaisesItsMessage)
{
    try {
        GetSpecialFolderPath(99);
        FAIL() << "no error";
    } catch (const ESpecialFolderError& e) {
        EXPECT_STREQ(e.what(), "Could not find special folder location.");
    }
}

// The temporary folder is "pelmar" in the user's runtime folder, else in the cache folder; only
// the user may enter it, and a link or another user's folder in its place is refused.
class GetTempFolderTest : public ::testing::Test
{
protected:
    GetTempFolderTest()
    {
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
            FFormer.emplace_back(name, qgetenv(name));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.Path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(Cache.Path()));
    }
    ~GetTempFolderTest() override
    {
        for (const auto& [name, value] : FFormer)
            qputenv(name, value);
    }
    static int Mode(const QString& Path)
    {
        struct stat info {};
        return lstat(QFile::encodeName(Path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }

    TTempDir Runtime;
    TTempDir Cache;

private:
    std::vector<std::pair<const char*, QByteArray>> FFormer;
};

TEST_F(GetTempFolderTest, IsAnOwnerOnlyFolderInTheRuntimeFolderElseInTheCacheFolder)
{
    const QString folder = GetTempFolder();
    EXPECT_EQ(folder, Runtime.Path() + "/pelmar/");
    EXPECT_EQ(Mode(folder), 0700);
    EXPECT_EQ(GetTempFolder(), folder);
    // A runtime folder that others may enter, or none, is passed over for the cache folder.
    for (const QByteArray& runtime : {QByteArray(), QByteArray("relative/path"), QFile::encodeName(Runtime.Path())}) {
        SCOPED_TRACE(runtime.toStdString());
        if (!runtime.isEmpty() && QDir::isAbsolutePath(QString::fromUtf8(runtime))) {
            ASSERT_EQ(chmod(runtime.constData(), 0777), 0);
        }
        qputenv("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(GetTempFolder(), Cache.Path() + "/pelmar/");
        EXPECT_EQ(Mode(Cache.Path() + "/pelmar"), 0700);
    }
    // The runtime folder itself is left as it was.
    EXPECT_EQ(Mode(Runtime.Path()), 0777);
}

TEST_F(GetTempFolderTest, AFolderOthersMayEnterIsClosedAndALinkIsRefused)
{
    const QString folder = Runtime.Path() + "/pelmar";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_EQ(GetTempFolder(), folder + "/");
    EXPECT_EQ(Mode(folder), 0700);

    ASSERT_TRUE(QDir(folder).removeRecursively());
    TTempDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.Path(), folder));
    try {
        GetTempFolder();
        FAIL() << "no error";
    } catch (const ETempFolderError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "Не удалось создать личную временную папку " + folder + ".");
    }
    // A file in the way is refused the same way.
    ASSERT_TRUE(QFile::remove(folder));
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(GetTempFolder(), ETempFolderError);
    // Another user's folder (made so where the test may hand a folder over).
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkdir(folder));
    if (geteuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), 4321, 4321), 0);
        EXPECT_THROW(GetTempFolder(), ETempFolderError);
    }
}
