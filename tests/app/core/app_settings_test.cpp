// Interface settings: defaults without a file and a round trip of every key.
#include "app/core/app_settings.h"

#include "platform/ini_file.h"

#include "tests/support/temp_dir.h"

#include <QString>

using AppSettingsTest = TTempDirTest;

TEST_F(AppSettingsTest, DefaultsWithoutAFile)
{
    TAppSettings settings(tmp.FilePath("pelmar.ini"));
    EXPECT_EQ(settings.IniFileName(), tmp.FilePath("pelmar.ini"));
    // As a signed 32-bit number this is 0xFF000018; colours with the top byte set come out
    // negative.
    EXPECT_EQ(settings.FirstLineColor(), -16777192);
    EXPECT_EQ(settings.SecondLineColor(), 16777215);
    EXPECT_FALSE(settings.IsShowDetailResult());

    // The changed value is never written, so Read has to put the default back and not keep what
    // was in memory.
    settings.SetFirstLineColor(1);
    settings.Read();
    EXPECT_EQ(settings.FirstLineColor(), -16777192) << "Read falls back to the built-in default";
    EXPECT_EQ(settings.SecondLineColor(), 16777215);
    EXPECT_FALSE(settings.IsShowDetailResult());
}

TEST_F(AppSettingsTest, EveryKeySurvivesAWriteAndARead)
{
    struct TCase { TColor first; TColor second; bool detail; };
    const TCase cases[] = {
        {0x0000FF, 0xFF0000, true},
        {-16777192, 16777215, false},
        {static_cast<TColor>(0xFF00000F), 0, true},
    };
    for (const TCase& c : cases) {
        TAppSettings written(tmp.FilePath("pelmar.ini"));
        written.SetFirstLineColor(c.first);
        written.SetSecondLineColor(c.second);
        written.SetIsShowDetailResult(c.detail);
        ASSERT_TRUE(written.Write());

        // A second object reads the file, so a value that was only kept in memory would not pass.
        TAppSettings read(tmp.FilePath("pelmar.ini"));
        read.Read();
        EXPECT_EQ(read.FirstLineColor(), c.first);
        EXPECT_EQ(read.SecondLineColor(), c.second);
        EXPECT_EQ(read.IsShowDetailResult(), c.detail);
    }
    // Each pass writes the same file, so it now holds the last case: 0xFF00000F is stored as the
    // signed decimal -16777201 and true as 1.
    const TIniFile ini(tmp.FilePath("pelmar.ini"));
    EXPECT_EQ(ini.ReadString("Interface", "FirstColor", ""), QString("-16777201"));
    EXPECT_EQ(ini.ReadString("Interface", "SecondColor", ""), QString("0"));
    EXPECT_EQ(ini.ReadString("Interface", "IsShowDetailResult", ""), QString("1"));
}

TEST_F(AppSettingsTest, UnreadableValuesFallBackAndUnwritableFilesReportFailure)
{
    // Keys fall back one by one: "red" is no number and gives the default, while 255 beside it is
    // still read. "yes" does not count as true.
    const QString path = tmp.WriteFile("pelmar.ini", "[Interface]\nFirstColor=red\nSecondColor=255\nIsShowDetailResult=yes\n");
    TAppSettings settings(path);
    settings.Read();
    EXPECT_EQ(settings.FirstLineColor(), -16777192);
    EXPECT_EQ(settings.SecondLineColor(), 255);
    EXPECT_FALSE(settings.IsShowDetailResult());

    // The folders on this path do not exist, and Write answers false without making them.
    TAppSettings nowhere(tmp.FilePath("missing/folder/pelmar.ini"));
    EXPECT_FALSE(nowhere.Write());
}
