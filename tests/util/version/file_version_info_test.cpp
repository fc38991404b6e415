// The version reader: the program's own block in every form, a sample block's values, damaged
// blocks that must raise the one message without reading past their end, and the block of the
// program that shows a window (its process found by a lookup, and through a real X server).
#include "util/version/file_version_info.h"

#include "util/support/ut_errors.h"
#include "util/version/version_data_parser.h"
#include "version_block_fixture.h"

#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

namespace {

// Files without a block and damaged blocks are expected to raise the same text, so callers see no
// difference between them.
const char* const NoVersionInformation = "File contains no version information";

// The project's version as four numbers.
QString ProjectVersion()
{
    QStringList parts = QString::fromLatin1(PELMAR_PROJECT_VERSION).split(u'.');
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.join(u'.');
}

// Runs the action and returns the text of the EUtError it raises. When nothing is raised, the
// returned marker differs from the messages expected here, so a missing error shows up as a failed
// comparison. Exceptions of other types pass through and fail the test.
template <class F>
std::string MessageOf(F&& action)
{
    try {
        action();
    } catch (const EUtError& e) {
        return e.what();
    }
    return "(nothing raised)";
}

// Several callers pass a temporary block that is gone after their statement and read the result
// later, so the attached object must not depend on the caller's bytes once it is built.
TUtFileVersionInfo AttachBlock(const QByteArray& block)
{
    return TUtFileVersionInfo::Attach(block.constData(), block.size());
}

// The product name the program showing the window has, or the message of what was raised.
std::string ProductOf(TWindowHandle window, const TWindowProcessLookup& lookup)
{
    std::string product;
    const std::string message
        = MessageOf([&] { product = TUtFileVersionInfo::FromWindow(window, lookup).ProductName().toStdString(); });
    // The product stays empty when the lookup or the reading raises, and the message is returned
    // in its place. A program with an empty product name would give "(nothing raised)".
    return product.empty() ? message : product;
}

// The returned lookup ignores the window it is asked about and gives the same answer each time. It
// holds the answer by value, so it can outlive this call.
TWindowProcessLookup Answering(std::optional<qint64> process)
{
    return [process](TWindowHandle) { return process; };
}

} // namespace

TEST(ProgramVersion, TheGeneratedBlockNamesTheProductAndTheProjectVersion)
{
    const QByteArray block = ProgramVersionBlock();
    ASSERT_FALSE(block.isEmpty());
    const TUtFileVersionInfo info = AttachBlock(block);
    EXPECT_EQ(info.GetIndexedKeyValue(9), "Pelmar");
    EXPECT_EQ(info.ProductName(), "Pelmar");
    // The binary versions come from the fixed record and FileVersion from the string table. Both
    // have to agree with the project's version.
    EXPECT_EQ(info.BinFileVersion(), ProjectVersion());
    EXPECT_EQ(info.BinProductVersion(), ProjectVersion());
    EXPECT_EQ(info.FileVersion(), ProjectVersion());
    // The four parts are cut out of the version text, and joining them with dots must give the
    // whole again.
    EXPECT_EQ(info.FileVersionMajor() + '.' + info.FileVersionMinor() + '.' + info.FileVersionRelease() + '.' +
                  info.FileVersionBuild(),
              ProjectVersion());
    EXPECT_EQ(info.LanguageCount(), 1);
    // The first four digits are the language, 0x0419, and the last four the code page, 0x04E3 =
    // 1251.
    EXPECT_EQ(TUtFileVersionInfo::VersionLanguageId(info.Languages(0)), "041904E3");
    EXPECT_TRUE(info.TranslationMatchesLanguages(true));
    EXPECT_EQ(info.FileType(), 1u);
}

TEST(ProgramVersion, TheProgramFileAndItsModuleCarryTheBlock)
{
    // The running test program is itself the file that is read, so the block has to be linked into
    // it.
    const TUtFileVersionInfo fromFile(QCoreApplication::applicationFilePath());
    EXPECT_EQ(fromFile.ProductName(), "Pelmar");
    EXPECT_EQ(fromFile.BinFileVersion(), ProjectVersion());
    const TUtFileVersionInfo fromModule = TUtFileVersionInfo::FromModule(MainInstance());
    EXPECT_EQ(fromModule.ProductName(), "Pelmar");
    // A zero handle is refused and not taken to mean the running program.
    EXPECT_EQ(MessageOf([] { TUtFileVersionInfo::FromModule(0); }), "The Module with handle 0 is not valid");
}

TEST(ProgramVersion, FilesWithoutABlockRaise)
{
    TTempDir tmp;
    // A missing file is expected to give the same message as a file without a block, not an error
    // about opening it. The explicit length 32 in the third entry keeps the zero bytes of the
    // UTF-16 key: 15 characters and the terminator, two bytes each.
    const QStringList files = {
        tmp.WriteFile(QStringLiteral("notes.txt"), "no version here"),
        tmp.WriteFile(QStringLiteral("empty.bin"), QByteArray()),
        // The root's key with a header that cannot be a block's.
        tmp.WriteFile(QStringLiteral("key_only.bin"), QByteArray(6, '\x01') + QByteArray("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32)),
        tmp.FilePath(QStringLiteral("missing.exe")),
    };
    // The braces matter: with parentheses the statement would declare a variable named file and
    // construct nothing from the path.
    for (const QString& file : files)
        EXPECT_EQ(MessageOf([&] { TUtFileVersionInfo{file}; }), NoVersionInformation) << file.toStdString();
}

TEST(VersionInfo, ReadsFixedRecordStringsBinaryValuesAndTranslations)
{
    const TUtFileVersionInfo info = AttachBlock(SampleBlock());
    // These two come from the numbers of the fixed record. The major, minor, release and build
    // parts further down are cut from the version strings instead.
    EXPECT_EQ(info.BinFileVersion(), "2.1.0.17");
    EXPECT_EQ(info.BinProductVersion(), "3.0.1.2");
    EXPECT_EQ(info.FileOS(), 0x40004u);
    EXPECT_EQ(info.FileFlags(), (TFileFlags{TFileFlag::ffDebug, TFileFlag::ffPrivateBuild}));
    EXPECT_EQ(info.ProductName(), "Пелмар");
    EXPECT_EQ(info.CompanyName(), "Дравик");
    EXPECT_EQ(info.LegalCopyright(), "");
    // "2, 1, 0, 17": commas count as dots, parts are trimmed.
    EXPECT_EQ(info.FileVersionMajor(), "2");
    EXPECT_EQ(info.FileVersionMinor(), "1");
    EXPECT_EQ(info.FileVersionRelease(), "0");
    EXPECT_EQ(info.FileVersionBuild(), "17");
    // "3.0": no second dot, so no minor or release; the build is after the last dot.
    EXPECT_EQ(info.ProductVersionMajor(), "3");
    EXPECT_EQ(info.ProductVersionMinor(), "");
    EXPECT_EQ(info.ProductVersionRelease(), "");
    EXPECT_EQ(info.ProductVersionBuild(), "0");
    // Binary values are "$" and at least two digits per byte, read no further than their length.
    EXPECT_EQ(info.GetCustomFieldValue(QStringLiteral("short")), "$1234");
    EXPECT_EQ(info.GetCustomFieldValue(QStringLiteral("Word")), "$12345678");
    // ItemList shows entries in the form key=value, so a value with an equals sign of its own must
    // be split off at the first one.
    EXPECT_EQ(info.GetCustomFieldValue(QStringLiteral("Build Host")), "a=b");
    EXPECT_EQ(info.GetCustomFieldValue(QStringLiteral("Comments")), "");
    // An empty name and an unknown name each raise their own message, so a caller can tell them
    // from a value that is present but empty.
    EXPECT_EQ(MessageOf([&] { info.GetCustomFieldValue(QString()); }), "No value was supplied");
    EXPECT_EQ(MessageOf([&] { info.GetCustomFieldValue(QStringLiteral("Missing")); }),
              "The value Missing was not found.");
    EXPECT_EQ(info.TranslationCount(), 1);
    // The language is the low word and the code page the high word: 0x0419 and 0x04E3 pack to
    // 0x04E30419.
    EXPECT_EQ(info.Translations(0).Packed(), 0x04E30419u);
}

TEST(VersionInfo, BinaryValuesOfOneToFourBytesAreMaskedToTheirLength)
{
    struct TCase
    {
        QByteArray Bytes;
        const char* Expected;
    };
    // The bytes are little-endian, so 34 12 reads as $1234. The last case shows that a zero byte
    // still prints two digits.
    const TCase cases[] = {
        {QByteArray::fromHex("12"), "$12"},
        {QByteArray::fromHex("3412"), "$1234"},
        {QByteArray::fromHex("563412"), "$123456"},
        {QByteArray::fromHex("78563412"), "$12345678"},
        {QByteArray::fromHex("00"), "$00"},
    };
    for (const TCase& c : cases) {
        TVersionBlockBuilder builder;
        builder.AddStringTable(0x0409, 1200);
        builder.AddBinary(QStringLiteral("Value"), c.Bytes);
        // An entry behind the value shows that the parser steps over the value and its padding to
        // the right place.
        builder.AddString(QStringLiteral("After"), QStringLiteral("\u00AB\u00CD"));
        QByteArray block = builder.Build();
        // Fill the padding behind the value with bytes that must not show.
        const qsizetype value = EntryOffset(block, QStringLiteral("Value")) + 20;
        // The value starts 20 bytes into its entry: a header of three words (6), "Value" with its
        // terminator in UTF-16 (12), then padding from 18 to 20. For the value 12 the loop writes
        // AC AD AE behind it, so a reader that took all four bytes would show $AEADAC12. A
        // four-byte value has no padding and skips the loop.
        for (qsizetype i = c.Bytes.size(); i < 4; ++i)
            block[value + i] = static_cast<char>(0xAB + i);
        const TUtFileVersionInfo info = AttachBlock(block);
        EXPECT_EQ(info.GetCustomFieldValue(QStringLiteral("Value")), c.Expected) << c.Bytes.toHex().constData();
        EXPECT_EQ(info.GetCustomFieldValue(QStringLiteral("After")), "\u00AB\u00CD");
    }
}

TEST(VersionInfo, LanguagesSwitchTheCurrentStrings)
{
    TVersionBlockBuilder builder;
    builder.AddStringTable(0x0419, 1251);
    builder.AddString(QStringLiteral("ProductName"), QStringLiteral("Пелмар"));
    // The key is written with a 0x before each half and must be read as the same language and code
    // page as "040904B0".
    builder.AddStringTable(QStringLiteral("0x04090x04B0"));
    builder.AddString(QStringLiteral("ProductName"), QStringLiteral("Pelmar"));
    builder.AddString(QStringLiteral("Comments"), QStringLiteral("English only"));
    builder.AddTranslation(0x0409, 0x04B0);
    TUtFileVersionInfo info = AttachBlock(builder.Build());
    EXPECT_EQ(info.LanguageCount(), 2);
    // ItemList holds the strings of both tables in block order, while Items below holds those of
    // the current language, which is the first table at the start.
    EXPECT_EQ(info.ItemList(), (QStringList{"ProductName=Пелмар", "ProductName=Pelmar", "Comments=English only"}));
    // Item indexes count from 0 across the whole list, so the third entry belongs to the second
    // table.
    EXPECT_EQ(info.ItemLanguage(2), 1);
    EXPECT_EQ(info.Items(), QStringList{"ProductName=Пелмар"});
    EXPECT_EQ(TUtFileVersionInfo::VersionLanguageId(info.Languages(1)), "040904B0");
    info.SetLanguageIndex(1);
    EXPECT_EQ(info.ProductName(), "Pelmar");
    EXPECT_EQ(info.Comments(), "English only");
    // Valid indexes run from 0 to LanguageCount() - 1. A refused index leaves the current language
    // as it was, which the check of LanguageIndex below confirms.
    EXPECT_EQ(MessageOf([&] { info.SetLanguageIndex(2); }), "Illegal language index");
    EXPECT_EQ(MessageOf([&] { info.SetLanguageIndex(-1); }), "Illegal language index");
    EXPECT_EQ(info.LanguageIndex(), 1);
    // One translation for two tables: only a loose match.
    EXPECT_FALSE(info.TranslationMatchesLanguages(true));
    // The one translation fits the second table, which is enough for the loose form. The exact
    // form fails with one translation against two tables.
    EXPECT_TRUE(info.TranslationMatchesLanguages(false));
}

TEST(VersionInfo, TranslationsMatchLanguagesByValue)
{
    struct TCase
    {
        QList<std::uint32_t> Translations;
        bool Exact;
        bool Expected;
    };
    // The block has one table, whose packed value is 0x04E30419. A repeated translation fails the
    // exact form, as two entries stand against one table, but passes the loose one. No
    // translations at all fail even the loose form.
    const TCase cases[] = {
        {{0x04E30419}, true, true},
        {{0x04E30419}, false, true},
        {{0x04B00409}, true, false},
        {{}, false, false},
        {{0x04E30419, 0x04E30419}, true, false},
        {{0x04E30419, 0x04E30419}, false, true},
    };
    for (const TCase& c : cases) {
        TVersionBlockBuilder builder;
        builder.AddStringTable(0x0419, 1251);
        // Each packed value is split back into the order AddTranslation takes, language from the
        // low word and code page from the high word.
        for (std::uint32_t t : c.Translations)
            builder.AddTranslation(static_cast<std::uint16_t>(t & 0xFFFF), static_cast<std::uint16_t>(t >> 16));
        EXPECT_EQ(AttachBlock(builder.Build()).TranslationMatchesLanguages(c.Exact), c.Expected)
            << c.Translations.size() << " translations, exact " << c.Exact;
    }
}

TEST(VersionInfo, ABlockWithoutStringTablesReadsEmpty)
{
    TVersionBlockBuilder builder;
    // The high half of the file version carries the first two numbers. The low half is left alone
    // and reads as 0.0.
    builder.FixedInfo.dwFileVersionMS = VersionHigh(1, 2);
    TUtFileVersionInfo info = AttachBlock(builder.Build());
    EXPECT_EQ(info.BinFileVersion(), "1.2.0.0");
    EXPECT_EQ(info.LanguageCount(), 0);
    EXPECT_TRUE(info.Items().isEmpty());
    // Without a table the named properties read as empty text and do not raise, but even index 0
    // is illegal to select.
    EXPECT_EQ(info.ProductName(), "");
    EXPECT_EQ(MessageOf([&] { info.SetLanguageIndex(0); }), "Illegal language index");
}

TEST(VersionInfo, TheOld16BitFormReadsAnsiText)
{
    // Entries without a type word, keys and texts in the system code page.
    auto entry = [](const QByteArray& key, const QByteArray& value, const QByteArray& children) {
        // Room for the two length words, which are filled in last because the entry's size is
        // known only then. The key follows directly at byte 4, as this form has no type word.
        QByteArray e(4, '\0');
        e.append(key).append('\0');
        // Values and children start on four-byte boundaries, so the key and the value are each
        // padded with zeros.
        while (e.size() % 4)
            e.append('\0');
        e.append(value);
        while (e.size() % 4)
            e.append('\0');
        e.append(children);
        // The entry's length takes in its padding and children, while the value length below
        // counts the value's own bytes alone.
        PutWord(e, 0, static_cast<std::uint16_t>(e.size()));
        PutWord(e, 2, static_cast<std::uint16_t>(value.size()));
        return e;
    };
    // The 52-byte fixed record is taken from the 32-bit sample, where it starts at byte 40: a
    // 6-byte header and the 32-byte root key end at 38, padded to 40.
    QByteArray fixed = SampleBlock().mid(EntryOffset(SampleBlock(), QStringLiteral("VS_VERSION_INFO")) + 40, 52);
    // Six letters in code page 1251 and the literal's own closing zero make the 7 bytes.
    const QByteArray name = entry("ProductName", QByteArray("\xCF\xE5\xEB\xEC\xE0\xF0", 7), {});
    // Entries are built from the inside out, because each parent's length includes its finished
    // children.
    const QByteArray table = entry("041904E3", {}, name);
    const QByteArray block = entry("VS_VERSION_INFO", fixed, entry("StringFileInfo", {}, table));
    const TUtFileVersionInfo info = AttachBlock(block);
    EXPECT_EQ(info.ProductName(), "Пелмар");
    EXPECT_EQ(info.BinFileVersion(), "2.1.0.17");
}

TEST(VersionInfo, LanguageNames)
{
    EXPECT_EQ(TUtFileVersionInfo::VersionLanguageName(0x0419), "Russian");
    EXPECT_EQ(TUtFileVersionInfo::VersionLanguageName(0x0409), "English (United States)");
    EXPECT_EQ(TUtFileVersionInfo::VersionLanguageName(0), "Language Neutral");
    // The pair is language, then code page, and each prints as four hexadecimal digits: 0x04B0 is
    // 1200.
    EXPECT_EQ(TUtFileVersionInfo::VersionLanguageId({0x0409, 0x04B0}), "040904B0");
}

TEST(DamagedVersionBlocks, EveryShortenedBlockRaisesWithoutReadingPastItsEnd)
{
    const QByteArray block = SampleBlock();
    // The full size is left out because that block is valid. In the cut blocks that still hold the
    // first word, the root's length names the full size, so the parser has to compare it with the
    // bytes it was given.
    for (qsizetype size = 0; size < block.size(); ++size) {
        const TGuardedBlock guarded(block.left(size));
        EXPECT_EQ(MessageOf([&] { ParseVersionData(guarded.Bytes()); }), NoVersionInformation) << size << " bytes";
    }
}

TEST(DamagedVersionBlocks, WrongLengthsKeysAndTypesRaise)
{
    const QByteArray good = SampleBlock();
    // Offsets are looked up in the undamaged block. They hold for the damaged copies too, because
    // the cases overwrite bytes in place and move no entry.
    auto at = [&](const char* key) { return EntryOffset(good, QString::fromUtf8(key)); };
    struct TCase
    {
        const char* What;
        std::function<void(QByteArray&)> Damage;
    };
    // An entry has its length at +0, its value length at +2, its type at +4 and its key from +6.
    // The root's fixed record takes bytes 40 to 91, so a root length of 60 cuts through the record
    // and one of 20 ends inside the key.
    const TCase cases[] = {
        {"root longer than the block", [&](QByteArray& b) { PutWord(b, 0, static_cast<std::uint16_t>(b.size() + 4)); }},
        {"root of length 0", [&](QByteArray& b) { PutWord(b, 0, 0); }},
        {"root too short for its fixed record", [&](QByteArray& b) { PutWord(b, 0, 60); }},
        {"fixed record of 48 bytes", [&](QByteArray& b) { PutWord(b, 2, 48); }},
        {"wrong signature", [&](QByteArray& b) { PutDword(b, 40, 0xFEEF04BC); }},
        {"root key not ended inside the root", [&](QByteArray& b) { PutWord(b, 0, 20); }},
        {"other root key", [&](QByteArray& b) { b[6] = 'W'; }},
        {"string table longer than its parent",
         [&](QByteArray& b) { PutWord(b, at("041904E3"), static_cast<std::uint16_t>(b.size())); }},
        {"string longer than its table",
         [&](QByteArray& b) { PutWord(b, at("Word"), static_cast<std::uint16_t>(b.size())); }},
        {"string of length 0", [&](QByteArray& b) { PutWord(b, at("ProductName"), 0); }},
        {"string too short for its header", [&](QByteArray& b) { PutWord(b, at("ProductName"), 4); }},
        {"binary value longer than its string", [&](QByteArray& b) { PutWord(b, at("Short") + 2, 40); }},
        {"binary value of 5 bytes past its string", [&](QByteArray& b) { PutWord(b, at("Word") + 2, 21); }},
        {"string of unknown type", [&](QByteArray& b) { PutWord(b, at("ProductName") + 4, 2); }},
        {"table with a value", [&](QByteArray& b) { PutWord(b, at("041904E3") + 2, 4); }},
        {"table key of seven digits", [&](QByteArray& b) { b[at("041904E3") + 6] = 'x'; }},
        {"translation longer than its entry", [&](QByteArray& b) { PutWord(b, at("Translation") + 2, 8); }},
        {"string file info longer than the root",
         [&](QByteArray& b) { PutWord(b, at("StringFileInfo"), static_cast<std::uint16_t>(b.size())); }},
    };
    for (const TCase& c : cases) {
        // Each case starts from a fresh copy, so that one damage cannot hide behind another.
        QByteArray damaged = good;
        c.Damage(damaged);
        const TGuardedBlock guarded(damaged);
        EXPECT_EQ(MessageOf([&] { ParseVersionData(guarded.Bytes()); }), NoVersionInformation) << c.What;
        // The same damage must also raise through Attach, the way callers reach the parser.
        EXPECT_EQ(MessageOf([&] { AttachBlock(damaged); }), NoVersionInformation) << c.What;
    }
}

TEST(DamagedVersionBlocks, TextLongerThanItsStringStopsAtTheStringsEnd)
{
    // Value lengths counted in bytes instead of characters: the text still ends at its zero.
    QByteArray block = SampleBlock();
    // The name has six letters and a terminator, 7 characters in 14 bytes. Taken as characters, 14
    // would reach 28 bytes, beyond the text. Unlike an overlong binary value, this is accepted.
    PutWord(block, EntryOffset(block, QStringLiteral("ProductName")) + 2, 14);
    const TGuardedBlock guarded(block);
    const TParsedVersionData data = ParseVersionData(guarded.Bytes());
    EXPECT_TRUE(data.ItemList.contains(QStringLiteral("ProductName=Пелмар")));
}

TEST(WindowVersion, AWindowLeadsThroughItsProcessToTheProgramItRuns)
{
    QProcess finished;
    finished.start(QStringLiteral("true"));
    ASSERT_TRUE(finished.waitForStarted(10000));
    // The id is noted while QProcess still has it, since processId() gives 0 once the process has
    // ended. Waiting for the end below also reaps the child, so that the id names no process any
    // more.
    const qint64 gone = finished.processId();
    ASSERT_TRUE(finished.waitForFinished(10000));
    QProcess sleeping;
    // This one has to be alive while the cases run, and is killed after them.
    sleeping.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeping.waitForStarted(10000));
    const qint64 own = QCoreApplication::applicationPid();
    // The handles are mere labels here, as the lookups ignore them. Handle 0 is refused even
    // though its lookup would give a valid process. No answer means there is no such window, an
    // answer of 0 means a window that does not name its process, and other ids are then checked as
    // processes.
    const struct
    {
        TWindowHandle Window;
        TWindowProcessLookup Lookup;
        std::string Expected;
    } cases[] = {
        {0, Answering(own), "The window with handle 0 is not valid"},
        {77, Answering(std::nullopt), "The window with handle 77 is not valid"},
        {78, Answering(0), "The window with handle 78 does not name its process"},
        {79, Answering(-5), "The process with ID -5 is not valid"},
        {80, Answering(gone), "The process with ID " + std::to_string(gone) + " is not valid"},
        // Another program, which has no version block.
        {81, Answering(sleeping.processId()), "File contains no version information"},
        {82, Answering(own), "Pelmar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductOf(c.Window, c.Lookup), c.Expected) << c.Window;
    sleeping.kill();
    // Waiting after the kill lets the process end before its QProcess object is destroyed.
    sleeping.waitForFinished(10000);

    // A window of this program needs no window system to be found.
    QWidget window;
    window.show();
    // winId() creates the native window if there is none yet, so the handle is valid for the
    // lookup.
    EXPECT_EQ(WindowProcessId(window.winId()), own);
    EXPECT_EQ(ProductOf(window.winId(), WindowProcessId), "Pelmar");
    // An X server that cannot be reached.
    EXPECT_EQ(MessageOf([] { X11WindowProcessId(1, QStringLiteral(":64999")); }),
              "The display \":64999\" cannot be reached");
}

// On an X server a program's windows carry its process id, which the server gives out to whoever
// asks: the test, run from the headless platform, starts a virtual X server and runs itself again
// there, and asks the server about the window that second process shows.
TEST(WindowVersion, AnXServerNamesTheProcessOfAnotherProgramsWindow)
{
    // The second process, started below with "-platform xcb", takes this branch. It shows its
    // window and returns before the part that starts a process, so the test does not go on
    // starting itself.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        QWidget window;
        window.resize(100, 80);
        window.show();
        // Lets the window system handle the new window before the server is asked about it.
        QApplication::processEvents();
        const TWindowHandle id = window.winId();
        EXPECT_EQ(X11WindowProcessId(id), QCoreApplication::applicationPid());
        // An id no window has: that of a window destroyed.
        TWindowHandle destroyed = 0;
        {
            QWidget gone;
            gone.show();
            destroyed = gone.winId();
        }
        // The destruction has to reach the server before the question does, or the id could still
        // name a window.
        QApplication::sync();
        EXPECT_EQ(X11WindowProcessId(destroyed), std::nullopt);
        // The window stays until the asking process is done.
        std::cout << "window " << id << " of process " << QCoreApplication::applicationPid() << std::endl;
        // Blocks until standard input is closed and ignores any lines that come. The line printed
        // above tells the starting process the window's id, and closing its write channel ends
        // this loop.
        for (std::string line; std::getline(std::cin, line);) {
        }
        return;
    }
    // Declared before the process that uses it, so the display is destroyed after that process.
    TVirtualDisplay display(QStringLiteral("640x480x24"));
    if (!display.Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): no X server to ask";
    // A machine without the X server skips the test, but a server that is installed and does not
    // come up is a failure.
    ASSERT_FALSE(display.Name().isEmpty()) << display.Error().toStdString();
    const QString name = display.Name();
    QProcess shower;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The display name is set for the child alone. This process stays on its own platform and
    // passes the name explicitly when it asks the server.
    env.insert("DISPLAY", name);
    shower.setProcessEnvironment(env);
    // Error output joins the normal output, so the failure messages below show both.
    shower.setProcessChannelMode(QProcess::MergedChannels);
    shower.start(QCoreApplication::applicationFilePath(),
                 {"-platform", "xcb", "--gtest_filter=WindowVersion.AnXServerNamesTheProcessOfAnotherProgramsWindow"});
    QByteArray output;
    // Reads until the window line shows up. When the child ends early or stays silent for a
    // minute, the wait returns false and the checks below fail with whatever was printed.
    while (!output.contains(" of process ") && shower.waitForReadyRead(60000))
        output += shower.readAll();
    // Cuts out the one line of interest from what the test framework prints around it. For "window
    // 123 of process 456", section 1 is the window and section 4 the process. Text that is no
    // number converts to 0, which the check for a window other than 0 catches.
    const QString line = QString::fromLatin1(output.mid(output.indexOf("window "))).section('\n', 0, 0);
    const TWindowHandle window = line.section(' ', 1, 1).toULongLong();
    // Binds the virtual server's name, so the lookup has the one-argument form that FromWindow
    // takes.
    const auto throughTheServer = [&](TWindowHandle w) { return X11WindowProcessId(w, name); };
    EXPECT_NE(window, 0u) << output.toStdString();
    EXPECT_EQ(line.section(' ', 4, 4).toLongLong(), shower.processId());
    // The child's own output, QProcess and the X server must all give the same id.
    EXPECT_EQ(throughTheServer(window), shower.processId());
    // The child runs this same program file, so the way from window to process to file ends at the
    // same block.
    EXPECT_EQ(ProductOf(window, throughTheServer), "Pelmar");
    // Closing the child's standard input ends its read loop, and the test there can finish.
    shower.closeWriteChannel();
    const bool isDone = shower.waitForFinished(60000);
    output += shower.readAll();
    // exitCode() has a meaning only after the process has finished, hence the assertion first.
    ASSERT_TRUE(isDone) << output.toStdString();
    EXPECT_EQ(shower.exitCode(), 0) << output.toStdString();
    // The exit code would also be 0 if the filter had matched no test, so the summary has to show
    // that one ran and passed.
    EXPECT_NE(output.indexOf("[  PASSED  ] 1 test"), -1) << output.toStdString();
}
