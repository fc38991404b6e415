/*
 * Checks that a temporary folder disappears with its object, nested files included, and that the
 * test program runs on Qt's offscreen platform.
 */
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>


TEST(TTempDir, IsRemovedWithItsContent)
{
    QString path;
    {
        TTempDir dir;
        path = dir.Path();
        dir.WriteFile("a/b/c.txt", "x");
        EXPECT_TRUE(QFile::exists(path + "/a/b/c.txt"));
    }
    EXPECT_FALSE(QDir(path).exists());
}

TEST(TestMain, RunsHeadless)
{
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}
