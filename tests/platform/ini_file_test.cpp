// Settings file: plain INI semantics, verbatim values, refused writes.
#include "platform/ini_file.h"

#include "tests/support/full_filesystem.h"
#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using IniFileTest = TTempDirTest;

namespace {
// A file that cannot be opened gives an empty array, so comparing the result with non-empty text
// also proves that the file exists and can be read.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST_F(IniFileTest, ValuesAreKeptVerbatimAndNamesMatchWithoutCase)
{
    const QString path = tmp.WriteFile("pelmar.ini",
        "; settings\r\n[Main_Form]\r\nShowCmd=1\r\nNormPos=10,20,810,620\r\n\r\n[Interface]\r\n FirstColor = -16777192 \r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("main_form", "NORMPOS", "x"), QString("10,20,810,620"));
    // Spaces around the name and the number do not count when reading, yet the line itself keeps
    // them, as the comparison of the whole file below shows.
    EXPECT_EQ(ini.ReadInteger("INTERFACE", "firstcolor", 0), -16777192);
    EXPECT_TRUE(ini.SectionExists("MAIN_FORM"));
    EXPECT_TRUE(ini.ValueExists("Main_Form", "showcmd"));
    EXPECT_FALSE(ini.ValueExists("Interface", "ShowCmd"));
    EXPECT_EQ(ini.ReadSection("main_form"), (QStringList{"ShowCmd", "NormPos"}));

    ASSERT_TRUE(ini.WriteString("MAIN_FORM", "normpos", "1,2,3,4"));
    ASSERT_TRUE(ini.WriteString("Main_Form", "Flags", "0"));
    ASSERT_TRUE(ini.WriteString("Result_Form", "NormPos", "5,6,700,800"));
    // A save rewrites the file with plain line feeds. A changed key keeps its place and its old
    // spelling (NormPos, though written as normpos), Flags goes in before the blank line that ends
    // its section, and a new section follows a blank line.
    EXPECT_EQ(ReadAll(path),
              QByteArray("; settings\n[Main_Form]\nShowCmd=1\nNormPos=1,2,3,4\nFlags=0\n\n[Interface]\n"
                         " FirstColor = -16777192 \n\n[Result_Form]\nNormPos=5,6,700,800\n"));
    // A second object has to load the file from disk, so this does not merely read back what the
    // first one holds in memory.
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("Result_Form", "NormPos", ""), QString("5,6,700,800"));
}

TEST_F(IniFileTest, MissingFileSectionOrKeyAndBadNumbersGiveTheDefault)
{
    TIniFile missing(tmp.FilePath("none.ini"));
    EXPECT_EQ(missing.ReadString("S", "K", "def"), QString("def"));
    EXPECT_EQ(missing.ReadInteger("S", "K", 7), 7);
    EXPECT_FALSE(QFileInfo::exists(tmp.FilePath("none.ini"))) << "reading creates nothing";

    // Each key is one edge of number parsing: trailing letters, an empty value, a leading space,
    // hexadecimal, a number too large for a 32-bit int, and a key given twice.
    const QString path = tmp.WriteFile("a.ini", "K=1\n[S]\nA=12x\nB=\nC= -5\nD=0x10\nE=99999999999\nF=2\nF=3\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7) << "lines before any section belong to none";
    EXPECT_EQ(ini.ReadInteger("S", "A", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "B", 7), 7);
    // The key exists, so its empty value is returned as text; only the integer reading of the same
    // key turns to the default.
    EXPECT_EQ(ini.ReadString("S", "B", "def"), QString(""));
    EXPECT_EQ(ini.ReadInteger("S", "C", 7), -5);
    EXPECT_EQ(ini.ReadInteger("S", "D", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "E", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "F", 7), 2) << "the first of two equal keys counts";
    // C holds -5: a number other than zero reads as true, not just 1.
    EXPECT_TRUE(ini.ReadBool("S", "C", false));
    EXPECT_FALSE(ini.ReadBool("T", "X", false));
}

TEST_F(IniFileTest, WritesThatWouldBreakTheFileAreRefused)
{
    const QString path = tmp.WriteFile("a.ini", "[S]\nK=1\n");
    TIniFile ini(path);
    // Each refused write would read back differently: a line break splits the value over two
    // lines, A=B would become key A with the value B=1, and a line starting with [ looks like a
    // section header.
    EXPECT_FALSE(ini.WriteString("S", "K", "two\nlines"));
    EXPECT_FALSE(ini.WriteString("S", "A=B", "1"));
    EXPECT_FALSE(ini.WriteString("S", "", "1"));
    EXPECT_FALSE(ini.WriteString("", "K", "1"));
    EXPECT_FALSE(ini.WriteString("S]", "K", "1"));
    EXPECT_FALSE(ini.WriteString("S", "[K", "1"));
    // Half of a surrogate pair has no UTF-8 form: it would come back as something else.
    const QString half(QChar(0xD800));
    EXPECT_FALSE(ini.WriteString("S", "K", "a" + half));
    EXPECT_FALSE(ini.WriteString("S", half, "1"));
    EXPECT_FALSE(ini.WriteString(half, "K", "1"));
    EXPECT_EQ(ReadAll(path), QByteArray("[S]\nK=1\n"));
    // A whole surrogate pair is the counterpart of the half above: this character takes two UTF-16
    // units and has a UTF-8 form, so it is accepted and survives the trip through the file.
    EXPECT_TRUE(ini.WriteString("S", "K", QString::fromUtf16(u"\U0001F600")));
    EXPECT_EQ(TIniFile(path).ReadString("S", "K", ""), QString::fromUtf16(u"\U0001F600"));

    TIniFile unwritable(tmp.FilePath("no/such/folder/a.ini"));
    EXPECT_FALSE(unwritable.WriteInteger("S", "K", 1));
    // The default differs from the 1 that was refused, so getting 0 shows that the value was not
    // left behind in memory either.
    EXPECT_EQ(unwritable.ReadInteger("S", "K", 0), 0) << "a failed write changes nothing";
}

TEST_F(IniFileTest, EraseAndDeleteAndCodePageFiles)
{
    // The bytes of Y are not valid UTF-8, since 0xCF must be followed by a continuation byte and
    // 0xF0 is not one.
    const QString path = tmp.WriteFile("a.ini", "[A]\nX=1\n[B]\nY=\xCF\xF0\xE8\xE2\xE5\xF2\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("B", "Y", ""), QString("Привет")) << "a file in the system code page";
    ASSERT_TRUE(ini.DeleteKey("b", "y"));
    ASSERT_TRUE(ini.EraseSection("a"));
    // Deleting the last key leaves its section's header in place, while erasing a section removes
    // the header together with its keys.
    EXPECT_EQ(ReadAll(path), QByteArray("[B]\n"));
}

// A settings file that exists but cannot be read is never replaced by one holding only
// the new keys. The reading happens in a child process without root's rights, since root
// reads every file.
TEST_F(IniFileTest, AnUnreadableFileIsNotOverwritten)
{
    const QByteArray original = "[Interface]\nFirstColor=255\n[Main_Form]\nShowCmd=3\n";
    const QString name = tmp.WriteFile("pelmar.ini", original);
    // Anyone may create files in the folder, so the child could put a new file in place of the old
    // one; a refusal must therefore come from the file being unreadable, not from the folder's
    // rights.
    ASSERT_EQ(chmod(QFile::encodeName(tmp.Path()).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(name).constData(), 0), 0);
    const bool root = geteuid() == 0;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to go first: once the user id is no longer root's, the process may not
        // change its group.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        TIniFile ini(name);
        // All three ways of changing the file must be refused; one that succeeds makes the child
        // exit with 1.
        const bool refused = !ini.WriteString("Interface", "SecondColor", "0")
                             && !ini.DeleteKey("Interface", "FirstColor") && !ini.EraseSection("Main_Form");
        // _exit skips the exit handlers and the fixture's teardown, which belong to the parent; a
        // plain return would carry on running tests in the child.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the child could not drop root's rights";
    // The rights must come back before the comparison, because without them ReadAll would return
    // an empty array for a parent that is not root.
    ASSERT_EQ(chmod(QFile::encodeName(name).constData(), 0600), 0);
    EXPECT_EQ(ReadAll(name), original);
}

TEST_F(IniFileTest, SettingsInMemoryAndBatchedWrites)
{
    // Without a file: writes succeed and stay in memory; the text reads back the same.
    TIniFile memory;
    EXPECT_TRUE(memory.WriteString("S", "Key", "value"));
    EXPECT_TRUE(memory.WriteInteger("S", "N", -4));
    EXPECT_EQ(memory.Text(), QByteArray("[S]\nKey=value\nN=-4\n"));
    TIniFile copy;
    // The text starts with a UTF-8 byte order mark, which must not become part of the first line,
    // or [S] would not be seen as a header.
    copy.SetText("\xEF\xBB\xBF" + memory.Text());
    EXPECT_EQ(copy.ReadInteger("S", "n", 0), -4);

    // Batched writes save once, at the end of the outermost update.
    const QString path = tmp.FilePath("batched.ini");
    TIniFile ini(path);
    ini.BeginUpdate();
    ini.BeginUpdate();
    EXPECT_TRUE(ini.WriteString("A", "x", "1"));
    // The depth goes from two to one here, so nothing is saved yet and the call still reports
    // success.
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ini.WriteString("A", "y", "2"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(ReadAll(path), QByteArray("[A]\nx=1\ny=2\n"));

    // A failing save is reported by EndUpdate.
    TIniFile unwritable(tmp.FilePath("missing/folder/file.ini"));
    unwritable.BeginUpdate();
    // Inside an update a write only changes memory, so it succeeds even though the folder does not
    // exist; the error can show only when the update ends.
    EXPECT_TRUE(unwritable.WriteString("A", "x", "1"));
    EXPECT_FALSE(unwritable.EndUpdate());
}

TEST_F(IniFileTest, WritesGoToTheEndOfTheirSectionWhereverItIs)
{
    TIniFile ini;
    ini.SetText("; settings\n[A]\na=1\n\n[B]\nb=1\n; end of b\n\n\n[a]\nlater=1\n");
    // The first section of a name counts; new keys go after its last key, before blank lines.
    EXPECT_TRUE(ini.WriteString("a", "a2", "2"));
    // The comment line after b=1 counts as part of the section's content, so b2 lands below it and
    // above the two blank lines.
    EXPECT_TRUE(ini.WriteString("B", "b2", "2"));
    EXPECT_TRUE(ini.WriteString("C", "c", "1"));
    EXPECT_TRUE(ini.WriteString("C", "c2", "2"));
    // The key is matched without case, so this changes a=1 in place and keeps the lower-case name
    // instead of adding a second key.
    EXPECT_TRUE(ini.WriteString("A", "A", "changed"));
    EXPECT_TRUE(ini.WriteString("c", "C", "3"));
    EXPECT_EQ(ini.Text(), QByteArray("; settings\n[A]\na=changed\na2=2\n\n[B]\nb=1\n; end of b\nb2=2\n\n\n[a]\nlater=1\n"
                                     "\n[C]\nc=3\nc2=2\n"));
    // The key later stands under the second [a], which is never merged with the first, so the
    // default comes back.
    EXPECT_EQ(ini.ReadString("A", "later", "none"), "none");
    EXPECT_EQ(ini.ReadString("c", "C2", ""), "2");
    EXPECT_EQ(ini.ReadSection("b"), QStringList({"b", "b2"}));
    EXPECT_TRUE(ini.DeleteKey("B", "b"));
    EXPECT_TRUE(ini.EraseSection("C"));
    // A key and a whole section were removed just before, so the place for b3 must be found from
    // the lines as they are now: after b2.
    EXPECT_TRUE(ini.WriteString("B", "b3", "3"));
    EXPECT_EQ(ini.ReadSection("B"), QStringList({"b2", "b3"}));
    EXPECT_FALSE(ini.SectionExists("C"));
}

// On a full disk a write is refused: the file keeps what it held, and the settings read what it
// holds.
TEST(IniFileOnAFullDisk, AWriteIsRefusedAndTheFileKeepsWhatItHeld)
{
    // The test needs a file system of its own that is already full; where one cannot be set up,
    // Problem gives the reason and the test is skipped.
    TFullFilesystem full;
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    const QString path = full.KeepFile("pelmar.ini", "[Interface]\nFirstColor=1\n");
    TIniFile ini(path);
    EXPECT_FALSE(ini.WriteInteger("Interface", "FirstColor", 2));
    EXPECT_EQ(ReadAll(path), QByteArray("[Interface]\nFirstColor=1\n"));
    // The old value is read again from the same object, so the refused 2 did not stay in memory.
    EXPECT_EQ(ini.ReadInteger("Interface", "FirstColor", 0), 1);
    // No partly written helper file may be left beside the settings.
    EXPECT_EQ(full.Files(), QStringList{"pelmar.ini"});
}
