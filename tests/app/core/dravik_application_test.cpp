// The application object's folders, portable layout and settings-file path.
#include "app/core/dravik_application.h"
#include "platform/special_folders.h"
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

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

TEST(GetTempFolder, HasATrailingSeparator)
{
    EXPECT_TRUE(GetTempFolder().endsWith('/'));
    EXPECT_TRUE(QFileInfo(GetTempFolder()).isDir());
}
