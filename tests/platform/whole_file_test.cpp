// Files written whole or not at all, on a real full disk: a new file read back, and a replacing save that sees the refused end of its writing.
#include "platform/whole_file.h"

#include "tests/support/full_filesystem.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

QByteArray Content(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A full disk refuses the file, also when it has room for a part of it (a page freed): the file
// is not left behind, neither empty nor cut. A healthy folder takes it whole; a name in use is
// refused and its file kept.
TEST(WholeFile, ANewFileIsWrittenWholeOrNotAtAll)
{
    TFullFilesystem full;
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    TTempDir healthy;
    const QByteArray small(700, 's');
    QByteArray large;
    for (int i = 0; large.size() < 3 * 4096; ++i)
        large += QByteArray::number(i) + '/';

    EXPECT_EQ(WriteWholeNewFile(full.FilePath("small.txt"), small), ENOSPC);
    full.Free(4096);
    EXPECT_EQ(WriteWholeNewFile(full.FilePath("large.txt"), large), ENOSPC);
    EXPECT_EQ(full.Files(), QStringList());
    EXPECT_EQ(WriteWholeNewFile(full.FilePath("small.txt"), small), 0) << "a page is free now";
    EXPECT_EQ(Content(full.FilePath("small.txt")), small);

    const QString file = healthy.FilePath("large.txt");
    EXPECT_EQ(WriteWholeNewFile(file, large), 0);
    EXPECT_EQ(Content(file), large);
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0) << "only the user reads it";
    EXPECT_EQ(WriteWholeNewFile(file, small), EEXIST);
    EXPECT_EQ(Content(file), large);
    EXPECT_EQ(WriteWholeNewFile(healthy.FilePath("no folder/a.txt"), small), ENOENT);
}

// A save that the disk refuses at its end (the bytes a save file holds back until it closes) does
// not put an empty file in place of the one it was to replace, nor a new empty one.
TEST(WholeFile, ASaveRefusedAtItsEndKeepsTheFormerFile)
{
    TFullFilesystem full({"folder"});
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    const QString former = full.KeepFile("folder/settings.ini", "[Interface]\nFirstColor=1\n");
    for (const QString& name : {former, full.FilePath("folder/new.ini")}) {
        SCOPED_TRACE(name.toStdString());
        QSaveFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(QByteArray(700, 'n')), 700) << "held back until the end";
        EXPECT_FALSE(CommitWhole(file));
    }
    EXPECT_EQ(Content(former), "[Interface]\nFirstColor=1\n");
    EXPECT_EQ(full.Files(), QStringList{"folder/settings.ini"});

    TTempDir healthy;
    QSaveFile file(healthy.FilePath("saved.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Interface]\n");
    EXPECT_TRUE(CommitWhole(file));
    EXPECT_EQ(Content(healthy.FilePath("saved.ini")), "[Interface]\n");
}

} // namespace
