// The RTF reader's parsing and text delivery: runs with their positions, groups, escapes, progress, and bad or hostile input.
#include "richtext/interchange/rtf/rtf_reader.h"
#include "rtf_event_recorder.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct TReadResult
{
    TDVRTFErrorCode Code;
    QStringList Events;
};

TReadResult Read(const QByteArray& Rtf, bool Unicode = false, bool TabAsSeparateChar = false)
{
    TDVRTFReader reader;
    TRTFEventRecorder recorder;
    recorder.Attach(reader, Unicode);
    reader.TabAsSeparateChar = TabAsSeparateChar;
    QBuffer buffer;
    buffer.setData(Rtf);
    buffer.open(QIODevice::ReadOnly);
    const TDVRTFErrorCode code = reader.ReadFromStream(buffer);
    return {code, recorder.Events};
}

// In the expected events, T: is 8-bit text and U: is Unicode text. After the bar, P starts a
// paragraph, C continues one and L follows a \line; a further B is bold and H is hidden. E comes
// when the outermost group closes, and a run still pending at that moment is delivered after it.
struct TCase
{
    // The input is turned into a QByteArray up to its first zero byte, so a case with zero bytes
    // inside cannot be written here.
    const char* Rtf;
    bool Unicode;
    TDVRTFErrorCode Code;
    QStringList Events;
};

void CheckCases(const std::vector<TCase>& Cases)
{
    for (const TCase& c : Cases) {
        const TReadResult r = Read(c.Rtf, c.Unicode);
        EXPECT_EQ(r.Code, c.Code) << c.Rtf;
        EXPECT_EQ(r.Events, c.Events) << c.Rtf << "\n got: " << r.Events.join("  ").toStdString();
    }
}

TEST(RTFReaderTest, GroupsEscapesAndUnicodeGiveTheseRuns)
{
    CheckCases({
        {"{\\rtf1 abc}", false, rtf_ec_OK, {"E", "T:abc|P"}},
        {"abc", false, rtf_ec_OK, {"T:abc|P"}},
        {"{\\rtf1 abc}}", false, rtf_ec_OK, {"E", "T:abc|P"}},
        // A cut stream delivers the text read before its end.
        {"{\\rtf1 abc", false, rtf_ec_UnmatchedBrace, {"T:abc|P"}},
        {"}", false, rtf_ec_StackUnderflow, {}},
        {"{\\rtf1 \\'4g}", false, rtf_ec_InvalidHex, {}},
        {"{\\rtf1 \\'e0\\'FF}", false, rtf_ec_OK, {"E", "T:\\xe0\\xff|P"}},
        {"{\\rtf1 \\u1055?}", true, rtf_ec_OK, {"E", QString::fromUtf8("U:П|P")}},
        {"{\\rtf1 \\u1055?}", false, rtf_ec_OK, {"E", "T:?|P"}},
        {"{\\rtf1\\uc2\\u1055\\'3f\\'3f}", true, rtf_ec_OK, {"E", QString::fromUtf8("U:П|P")}},
        {"{\\rtf1\\u1055{x}}", true, rtf_ec_OK, {QString::fromUtf8("U:П|P"), "T:x|C", "E"}},
        {"{\\rtf1 \\u-3913?}", true, rtf_ec_OK, {"E", QString("U:") + QChar(0xF0B7) + "|P"}},
        {"{\\rtf1{\\*\\zzz{x}}y}", false, rtf_ec_OK, {"E", "T:y|P"}},
        {"{\\rtf1{\\zzz x}}", false, rtf_ec_OK, {"T:x|P", "E"}},
        {"{\\rtf1 a\\par\\par b}", false, rtf_ec_OK, {"T:a|P", "T:|P", "E", "T:b|P"}},
        {"{\\rtf1 a\\line b}", false, rtf_ec_OK, {"T:a|P", "E", "T:b|L"}},
        {"{\\rtf1 a{\\b b}c}", false, rtf_ec_OK, {"T:a|P", "T:b|C|B", "E", "T:c|C"}},
        {"{\\rtf1\\par{\\v h}}", false, rtf_ec_OK, {"T:|P", "T:|P|H", "T:h|C|H", "E"}},
        {"{\\rtf1 a\\~b\\{\\}\\\\}", false, rtf_ec_OK, {"E", "T:a\\xa0b{}\\x5c|P"}},
        {"{\\rtf1 \\emdash}", true, rtf_ec_OK, {"E", QString("U:") + QChar(0x2014) + "|P"}},
        {"{\\rtf1 \\emdash}", false, rtf_ec_OK, {"E", "T:\\x97|P"}},
        // A brace after \bin0 still closes its group; \bin with a count takes that many bytes.
        {"{\\rtf1{\\bin0}x}", false, rtf_ec_OK, {"E", "T:x|P"}},
        {"{\\rtf1\\bin2 {}x}", false, rtf_ec_OK, {"E", "T:{}x|P"}},
        {"{\\rtf1\\bin4000000000 x}", false, rtf_ec_OK, {"E", "T:x|P"}},
        // Pending text comes before the note reference that follows it, and before a note.
        {"{\\rtf1 abc{\\chftn}}", false, rtf_ec_OK, {"T:abc|P", "note:char|C", "E"}},
        {"{\\rtf1 abc{\\footnote x}y}", false, rtf_ec_OK,
         {"T:abc|P", "note:start|C", "T:x|C", "note:end|C", "E", "T:y|C"}},
        {"{\\rtf1 a\\page b}", false, rtf_ec_OK, {"T:a|P", "page", "E", "T:b|C"}},
        {"{\\rtf1{\\*\\bkmkstart mark}x}", false, rtf_ec_OK, {"bmk:mark", "E", "T:x|P"}},
    });
}

TEST(RTFReaderTest, TabAsSeparateCharDeliversEachTabAlone)
{
    // The text before the tab is delivered first, and the tab and the text after it continue the
    // same paragraph. Without the option the tab is byte 9 inside the run.
    EXPECT_EQ(Read("{\\rtf1 a\\tab b}", false, true).Events, QStringList({"T:a|P", "T:\\x09|C", "E", "T:b|C"}));
    EXPECT_EQ(Read("{\\rtf1 a\\tab b}").Events, QStringList({"E", "T:a\\x09b|P"}));
}

TEST(RTFReaderTest, TablesOpenAndCloseByNesting)
{
    // A table level opens when content arrives, so \itap2 gives two starts before x, and the text
    // after \pard closes both before y. Levels still open when the stream ends are closed with the
    // forced event, after E.
    CheckCases({
        {"{\\rtf1 p\\par\\intbl\\itap2 x\\nestcell\\par\\pard y}", false, rtf_ec_OK,
         {"T:p|P", "tbl:start", "tbl:start", "T:x|P", "tbl:cell", "T:|P", "tbl:end", "tbl:end", "E", "T:y|P"}},
        {"{\\rtf1\\intbl a\\cell\\cell\\row}", false, rtf_ec_OK,
         {"tbl:start", "T:a|P", "tbl:cell", "tbl:cell", "tbl:row", "E", "tbl:forced"}},
        {"{\\rtf1\\intbl\\itap1000000 x}", false, rtf_ec_OK, [] {
             // The expected list is built from the limit itself: a nesting of 1000000 opens
             // RTFMaxTableNesting levels and no more, and each one opened is closed again.
             QStringList e;
             for (int i = 0; i < RTFMaxTableNesting; ++i)
                 e << "tbl:start";
             e << "E" << "T:x|P";
             for (int i = 0; i < RTFMaxTableNesting; ++i)
                 e << "tbl:forced";
             return e;
         }()},
    });
    // The handler refusing the first end stops the closing.
    TDVRTFReader reader;
    TRTFEventRecorder recorder;
    recorder.Attach(reader, false);
    recorder.TableAnswer = false;
    QBuffer buffer;
    // \pard would close two levels, so a second end event would show that the refusal was not
    // heeded.
    buffer.setData("{\\rtf1\\intbl\\itap2 x\\par\\pard y}");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
    // Forced ends carry another name and are not counted by this filter.
    EXPECT_EQ(recorder.Events.filter("tbl:end").size(), 1);
}

// \headerr comes after a header has been taken, so its g appears nowhere, not even in the main
// text; the footer is still offered.
TEST(RTFReaderTest, OneHeaderAndOneFooterAreOffered)
{
    // Each starts where the main text stands, and the main text goes on from there.
    CheckCases({{"{\\rtf1{\\header h}{\\headerr g}{\\footer f}b}", false, rtf_ec_OK,
                 {"hf:H+", "T:h|P", "hf:H-", "hf:F+", "T:f|P", "hf:F-", "E", "T:b|P"}}});
}

TEST(RTFReaderTest, NotesAndPagePartsLeaveTheMainTextWhereItStands)
{
    // The paragraph position is kept across a note or page part: text inside one goes on from it,
    // and so does the main text afterwards, whatever \par the part contains. Table levels are kept
    // apart in the same way. A table opened in a note ends before the note does, while the table
    // around it stays open and takes b as the rest of its cell. A note that comes before the first
    // text of a table is reported before the table starts.
    CheckCases({
        // The last paragraph mark of a note does not end the paragraph around it.
        {"{\\rtf1 a{\\chftn}{\\footnote x\\par}b\\par}", false, rtf_ec_OK,
         {"T:a|P", "note:char|C", "note:start|C", "T:x|C", "note:end|C", "T:b|C", "E"}},
        // Text before a header or footer belongs to the paragraph around it.
        {"{\\rtf1 abc{\\header h}def}", false, rtf_ec_OK, {"T:abc|P", "hf:H+", "T:h|C", "hf:H-", "E", "T:def|C"}},
        {"{\\rtf1 a\\par b{\\footer f\\par}c}", false, rtf_ec_OK,
         {"T:a|P", "T:b|P", "hf:F+", "T:f|C", "hf:F-", "E", "T:c|C"}},
        // A page part inside another, or inside a note, is skipped; the next one is still offered.
        {"{\\rtf1{\\footer f{\\header g}h}{\\header k}}", false, rtf_ec_OK,
         {"hf:F+", "T:fh|P", "hf:F-", "hf:H+", "T:k|P", "hf:H-", "E"}},
        {"{\\rtf1 a{\\footnote n{\\header h}m}}", false, rtf_ec_OK, {"T:a|P", "note:start|C", "T:nm|C", "note:end|C", "E"}},
        // A note read in a table: the starts and ends the handler hears pair up.
        {"{\\rtf1\\intbl\\itap2 {\\footnote x}y}", false, rtf_ec_OK,
         {"note:start|P", "T:x|P", "note:end|P", "tbl:start", "tbl:start", "E", "T:y|P", "tbl:forced", "tbl:forced"}},
        {"{\\rtf1\\intbl a{\\footnote\\pard\\intbl x\\cell}b\\cell\\row\\pard c}", false, rtf_ec_OK,
         {"tbl:start", "T:a|P", "note:start|C", "tbl:start", "T:x|C", "tbl:cell", "tbl:end", "note:end|C", "T:b|C", "tbl:cell",
          "tbl:row", "tbl:end", "E", "T:c|P"}},
        // Destinations entered before the first brace end with the stream.
        {"\\footnote x", false, rtf_ec_OK, {"note:start|P", "T:x|P", "note:end|P"}},
        {"\\header x{}", false, rtf_ec_OK, {"hf:H+", "E", "T:x|P", "hf:H-"}},
        {"\\intbl a\\footnote x", false, rtf_ec_OK, {"tbl:start", "T:a|P", "note:start|C", "T:x|C", "note:end|C", "tbl:forced"}},
    });
}

TEST(RTFReaderTest, TheKeywordHookSeesEveryControlWord)
{
    TDVRTFReader reader;
    TRTFEventRecorder recorder;
    recorder.Attach(reader, false);
    QStringList words;
    // The hook gets the word without its number, and fParam tells whether there was one. Text set
    // by the hook joins the pending run, here X between a and b, even when the default handling
    // goes on. For an escape the hook is called before the hex digits are read, so refusing the
    // first one leaves 41 as plain text, while the second gives B.
    reader.OnTranslateKeyword = [&](TDVRTFReader&, QByteArrayView Keyword, int Param, bool fParam, QByteArray& Text, bool& DoDefault) {
        words << QString::fromLatin1(Keyword) + (fParam ? QString::number(Param) : QString());
        if (Keyword == "foo")
            Text = "X";
        // The escape left to the reader; its digits read as text.
        DoDefault = Keyword != "'" || words.filter("'").size() > 1;
    };
    QBuffer buffer;
    buffer.setData("{\\rtf1 a\\foo b\\'41\\'42\\b2 c}");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
    // \b2 is reported with its number, and a value other than 0 or 1 still turns bold on.
    EXPECT_EQ(words, QStringList({"rtf1", "foo", "'", "'", "b2"}));
    EXPECT_EQ(recorder.Events, QStringList({"T:aXb41B|P", "E", "T:c|C|B"}));
}

TEST(RTFReaderTest, ProgressIsReportedOncePerBlockAboveTwentyKilobytes)
{
    // The two sizes lie on either side of the limit: exactly 20 * 1024 bytes bring no events, one
    // byte more brings the full series.
    for (const int size : {20480, 20481}) {
        // The opening takes 7 bytes and the closing brace 1, so size - 8 letters fill the file to
        // the exact size.
        QByteArray rtf = "{\\rtf1 " + QByteArray(size - 8, 'a') + "}";
        ASSERT_EQ(rtf.size(), size);
        TDVRTFReader reader;
        QStringList events;
        reader.OnProgress = [&](TDVRTFReader&, TDVRTFProgressStage stage, unsigned char percent) {
            events << QString("%1:%2").arg(int(stage)).arg(percent);
        };
        QBuffer buffer(&rtf);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
        if (size == 20480) {
            EXPECT_TRUE(events.isEmpty());
        } else {
            // Stage 0 comes once before the reading and stage 2 once after it. The steps of 20
            // percent are about 4096 of the 20481 bytes.
            EXPECT_EQ(events, QStringList({"0:0", "1:0", "1:20", "1:40", "1:60", "1:80", "1:100", "2:0"}));
        }
    }
}

TEST(RTFReaderTest, FailuresEndTheReadWithTheirCodeAndKeepDeliveredText)
{
    // What survives a failure is what was delivered before it. \lang changes the character
    // formatting and sends abc out before its bad number fails, while \deflang does not, so there
    // the pending abc is lost. The code also depends on where the input stops: right after a
    // backslash it is the end of file, inside a word or number an exception, and inside a hex
    // escape an unmatched brace, which still delivers the pending a.
    CheckCases({
        {"{\\rtf1 abc\\lang-1 d}", false, rtf_ec_Exception, {"T:abc|P"}},
        {"{\\rtf1 abc\\deflang-1 d}", false, rtf_ec_Exception, {}},
        {"{\\rtf1{\\fonttbl\\fcharset0}x}", false, rtf_ec_Exception, {}},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset-1 A;}}x}", false, rtf_ec_Exception, {}},
        {"{\\rtf1 a\\pnseclvl12\\pndec b}", false, rtf_ec_Exception, {}},
        {"{\\rtf1 a\\trowd\\row\\cellx100 b}", false, rtf_ec_Exception, {"tbl:row"}},
        {"{\\rtf1 a\\shading2000000000 b\\par}", false, rtf_ec_Exception, {}},
        // Input that ends inside a control word, its number or an escape.
        {"{\\rtf1 a\\", false, rtf_ec_EndOfFile, {}},
        {"{\\rtf1 a\\par", false, rtf_ec_Exception, {}},
        {"{\\rtf1 a\\fs2", false, rtf_ec_Exception, {}},
        {"{\\rtf1 a\\'4", false, rtf_ec_UnmatchedBrace, {"T:a|P"}},
        // Words that name nothing are ignored.
        {"{\\rtf1{\\pn\\pnlvl200\\pndec}x}", false, rtf_ec_OK, {"E", "T:x|P"}},
    });
}

TEST(RTFReaderTest, HandlerExceptionsAbortOrFail)
{
    TDVRTFReader reader;
    // An exception does not leave ReadFromStream; it becomes a code that depends on the handler.
    // One thrown while text is delivered counts as the user stopping the read, one from the table
    // handler as a failure.
    reader.OnNewText = [](TDVRTFReader&, const QByteArray&, TDVRTFPosition) { throw std::runtime_error("stop"); };
    QBuffer buffer;
    buffer.setData("{\\rtf1 a\\par b}");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_Aborted);

    TDVRTFReader tables;
    tables.OnTable = [](TDVRTFReader&, TDVRTFTableEventKind, bool&) { throw std::runtime_error("stop"); };
    QBuffer table;
    table.setData("{\\rtf1\\intbl a}");
    table.open(QIODevice::ReadOnly);
    EXPECT_EQ(tables.ReadFromStream(table), rtf_ec_Exception);
}

TEST(RTFReaderTest, HostileInputEndsWithItsCodeInBoundedTime)
{
    struct THostile
    {
        // Failures are reported by name, because the inputs run to 50 MB and cannot be printed.
        const char* Name;
        QByteArray Rtf;
        TDVRTFErrorCode Code;
    };
    // The overlong word and number are not errors, and reading goes on after them. The last case
    // opens 9001 groups, which the group stack still holds, and closes one, hence the unmatched
    // brace. Copying its row of 2000 cells for each of the 9000 inner groups would make 18 million
    // cells.
    const std::vector<THostile> cases = {
        {"100,000 nested groups", QByteArray(100000, '{') + QByteArray(100000, '}'), rtf_ec_StackOverflow},
        {"50 MB control word", "{\\rtf1 \\" + QByteArray(50 * 1024 * 1024, 'x') + " y}", rtf_ec_OK},
        {"50 MB number", "{\\rtf1 \\fs" + QByteArray(50 * 1024 * 1024, '9') + " y}", rtf_ec_OK},
        {"huge binary count", "{\\rtf1\\bin2000000000 abc}", rtf_ec_EndOfFile},
        {"a million cells", "{\\rtf1\\trowd" + QByteArray("\\cellx1").repeated(1000000) + "\\row}", rtf_ec_OK},
        {"a million tabs", "{\\rtf1" + QByteArray("\\tx1").repeated(1000000) + " x}", rtf_ec_OK},
        {"nested groups each with a wide row",
         "{\\rtf1\\trowd" + QByteArray("\\cellx1").repeated(2000) + QByteArray("{\\b").repeated(9000) + "x}", rtf_ec_UnmatchedBrace},
    };
    // Each is read in linear time: a reader gone quadratic on them runs into the test's time limit.
    for (const THostile& c : cases)
        EXPECT_EQ(Read(c.Rtf).Code, c.Code) << c.Name;
}

TEST(RTFReaderTest, FieldArgumentsAreTakenFromTheInstruction)
{
    int start = 0, length = 0;
    EXPECT_EQ(TDVRTFReader::GetFieldCommandValueEx("INCLUDEPICTURE \"my pic.png\" \\d", start, length, true), "my pic.png");
    // The start counts from 1 and includes the quotes: 14 letters and a space come first, so the
    // opening quote is character 16, and the 10 characters of the name with two quotes make 12.
    EXPECT_EQ(start, 16);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(TDVRTFReader::GetFieldCommandValue("INCLUDEPICTURE"), "");
    EXPECT_EQ(TDVRTFReader::GetFieldCommandValue("SEQ Figure \\* ARABIC"), "Figure");
    // The last argument decides what happens when a switch comes first: with false the search ends
    // there and gives nothing, with true it passes over \a and finds b.
    EXPECT_EQ(TDVRTFReader::GetFieldCommandValueEx("X \\a b", start, length, false), "");
    EXPECT_EQ(TDVRTFReader::GetFieldCommandValueEx("X \\a b", start, length, true), "b");
}

} // namespace
