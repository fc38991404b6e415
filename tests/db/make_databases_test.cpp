// The database tool: what it makes, and that it never overwrites a file.
#include "tests/support/databases.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>


namespace {

// An unreadable file and an empty one both give an empty array, so comparing with non-empty
// content also proves that the file exists.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MakeDatabases, DemoContentHasTheShapeTheTestsNeed)
{
    TFreshDatabases dbs;
    TScopedConnection c(dbs.ContentFile());

    EXPECT_EQ(c.Scalar("select count(*) from STATEMENTS").toInt(), 48);
    EXPECT_EQ(c.Scalar("select min(NUMSTATEMENT) || '-' || max(NUMSTATEMENT) from STATEMENTS")
                  .toString(), "1-48");
    // The sizes add up to 48, the number of all statements, so no statement can lie in a category
    // outside 0 to 5.
    const int sizes[6] = {24, 7, 3, 7, 3, 4};
    for (int category = 0; category < 6; ++category)
        EXPECT_EQ(c.Scalar(QString("select count(*) from STATEMENTS where CATEGORY = %1")
                               .arg(category)).toInt(), sizes[category])
            << "category " << category;

    // ID_CATEGORY counts from 1 to 6 here, while CATEGORY in STATEMENTS counts from 0 to 5.
    EXPECT_EQ(c.Scalar("select count(*) from INTERPRETATIONS where ID_CATEGORY between 1 and 6 "
                       "and char_length(CATEGORY_INTERPRETATION) > 0").toInt(), 6);

    // Main run: 20 blocks of exactly NUMSENT 1, 2, 3.
    EXPECT_EQ(c.Scalar("select count(*) from SENTENCES where ISTRAINING = 0").toInt(), 60);
    // Three rows with minimum 1, maximum 3 and sum 6 leave only 2 for the remaining one. Twenty
    // such blocks hold 60 rows, which is the whole main run.
    EXPECT_EQ(c.Scalar("select count(*) from (select BLOCK from SENTENCES where ISTRAINING = 0 "
                       "group by BLOCK having count(*) = 3 and sum(NUMSENT) = 6 "
                       "and min(NUMSENT) = 1 and max(NUMSENT) = 3)").toInt(), 20);
    // Twenty distinct blocks within 1 to 20 mean that the numbering has no gaps.
    EXPECT_EQ(c.Scalar("select min(BLOCK) || '-' || max(BLOCK) from SENTENCES "
                       "where ISTRAINING = 0").toString(), "1-20");
    // Suicidal content in the three special blocks; false sentences in many blocks.
    EXPECT_EQ(c.Scalar("select list(distinct BLOCK) from SENTENCES "
                       "where ISTRAINING = 0 and ISSUICSENT = 1").toString(), "5,10,15");
    EXPECT_GE(c.Scalar("select count(distinct BLOCK) from SENTENCES "
                       "where ISTRAINING = 0 and ISWRONG = 1").toInt(), 15);

    // A short practice run in whole blocks.
    const int training = c.Scalar("select count(*) from SENTENCES where ISTRAINING = 1").toInt();
    EXPECT_GT(training, 0);
    // A practice block also has three sentences, so a remainder would mean an incomplete block.
    EXPECT_EQ(training % 3, 0);
    EXPECT_LT(training, 60);

    // Text comes back as written (UTF8 all the way).
    EXPECT_EQ(c.Scalar("select STATEMENT from STATEMENTS where NUMSTATEMENT = 1").toString(),
              QString::fromUtf8("Я верю, что смогу найти выход из любой трудной ситуации."));
}

TEST(MakeDatabases, MakesBothFilesInANewFolder)
{
    TTempDir tmp;
    // Neither "new" nor "DB" has been made at this point, so the tool has to create the nested
    // path itself.
    const QString dir = tmp.FilePath("new/DB");
    const TToolRun run = RunMakeDatabases(dir);
    ASSERT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_GT(QFileInfo(dir + "/Pelmar.FDB").size(), 0);
    EXPECT_GT(QFileInfo(dir + "/Pelmar_Data.FDB").size(), 0);
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST(MakeDatabases, RefusesToOverwriteEitherFile)
{
    // Each file takes its turn as the only one present, because a check of just the first name
    // would still let the second be overwritten.
    for (const char* existing : {"Pelmar.FDB", "Pelmar_Data.FDB"}) {
        SCOPED_TRACE(existing);
        TTempDir tmp;
        // WriteFile returns the full path, which the tool's message is expected to name.
        const QString kept = tmp.WriteFile(QString("DB/") + existing, "precious data");
        const TToolRun run = RunMakeDatabases(tmp.FilePath("DB"));
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_TRUE(run.Output.contains(kept + " already exists")) << run.Output.toStdString();
        EXPECT_EQ(readAll(kept), "precious data");
        // The other file was not made and no work folder was left behind.
        EXPECT_EQ(QDir(tmp.FilePath("DB")).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::NoDotAndDotDot),
                  QStringList{existing});
    }
}

TEST(MakeDatabases, AFailedRunLeavesNoFileBehind)
{
    // An isql-fb that makes the first database and fails on the second.
    TTempDir tmp;
    // Looked up before PATH changes, so the script below calls the real program by its full path
    // and not itself.
    const QString real = QStandardPaths::findExecutable("isql-fb");
    ASSERT_FALSE(real.isEmpty());
    // The script adds a line to "calls" beside itself on each run. With one line in it, the real
    // program takes over through exec; from the second run on, the script reads its input to the
    // end, so the writer does not meet a closed pipe, then reports an error and exits with 1.
    const QString fake = tmp.WriteFile("bin/isql-fb",
        "#!/bin/sh\n"
        "calls=\"$(dirname \"$0\")/calls\"\n"
        "echo x >> \"$calls\"\n"
        "if [ \"$(wc -l < \"$calls\")\" -eq 1 ]; then exec " + real.toUtf8() + " \"$@\"; fi\n"
        "cat > /dev/null\n"
        "echo 'disk full' >&2\n"
        "exit 1\n");
    // Without the execute permission the search through PATH would pass over the script and find
    // the real program.
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The script's folder comes first so that it wins the search; the old entries stay because the
    // script itself needs dirname, wc and cat.
    qputenv("PATH", QFile::encodeName(tmp.FilePath("bin")) + ":" + path);
    const TToolRun run = RunMakeDatabases(tmp.FilePath("DB"));
    // Put back before the first check, since the environment belongs to the whole process and
    // later tests run the real program.
    qputenv("PATH", path);

    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Output.contains("disk full")) << run.Output.toStdString();
    // Two lines mean that the first call had gone to the real program and the second failed, so
    // the empty folder checked next is that of a run broken off halfway, not of one that never
    // began.
    EXPECT_EQ(readAll(tmp.FilePath("bin/calls")), "x\nx\n") << "the first file was made";
    EXPECT_EQ(QDir(tmp.FilePath("DB")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST(MakeDatabases, RefusesAMissingArgument)
{
    TTempDir tmp;
    EXPECT_NE(RunMakeDatabases(QString()).ExitCode, 0);
}
