// The sound cue: missing sound files and a machine without audio output are reported once, and the cue calls return.
#include "app/tests/pelmar/cue_player.h"

#include "tests/support/temp_dir.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(SoundCuePlayer, MissingFilesAreReportedOnceAndTheCueGoesOn)
{
    TTempDir emptyFolder;
    QStringList reports;
    TSoundCuePlayer player(emptyFolder.Path(), [&](const QString& text) { reports << text; });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("pelmar.wav")) << reports[0].toStdString();
    for (int i = 0; i < 3; ++i) {
        player.StartCue();
        player.StopCue();
    }
    EXPECT_EQ(reports.size(), 1);
}

TEST(SoundCuePlayer, TheProgramsOwnSoundsAreFound)
{
    QStringList reports;
    TSoundCuePlayer player(SourceDir() + "/assets", [&](const QString& text) { reports << text; });
    EXPECT_TRUE(reports.isEmpty());
    player.StartCue();
    player.StopCue();
    // Without an audio output (as on a build machine) that is all that is said.
    for (const QString& report : reports)
        EXPECT_FALSE(report.contains(".wav")) << report.toStdString();
}

} // namespace
