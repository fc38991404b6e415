/*
 * Checks the small routines that DVF reading and writing are built from: hexadecimal, text lines,
 * escaped strings, header fields and picture blocks. The field readers take a pointer by reference
 * and move it past the field and the space after it, so calls in a row read one line from left to
 * right. Tables of cases pair an input with the expected result, and a value is compared only
 * where the read is expected to succeed. Picture routines are tried with a fake graphic and a fake
 * pipe, so no real image format is involved.
 */
#include "richtext/model/storage/dvf_extra_properties.h"
#include "richtext/model/storage/dvf_pictures.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// A style sheet with three text styles (two named alike) and two paragraph styles.
std::unique_ptr<TDVStyle> NamedSheet()
{
    // The text styles are cleared first so that the names stand at 0, 1 and 2. "Heading" at both 1
    // and 2 lets a test see which one a search by name returns.
    auto sheet = std::make_unique<TDVStyle>();
    TFontInfos& texts = sheet->TextStyles();
    texts.Clear();
    for (const char* name : {"Normal", "Heading", "Heading"})
        texts.Add().SetStyleName(name);
    sheet->ParaStyles()[0].SetStyleName("Body");
    sheet->ParaStyles()[1].SetStyleName(QString::fromUtf8("Цитата \"1\""));
    return sheet;
}

} // namespace

// Digits are written in upper case and read in either case. An input of incomplete length, such as
// "ABC" for bytes or "004" for wide text, gives nothing at all, whereas a bad digit further on
// keeps what was decoded before it.
TEST(DVFHex, BytesAndWideText)
{
    EXPECT_EQ(DVFBytesToHex(QByteArray("\x00\xFF", 2)), "00FF");
    EXPECT_EQ(DVFHexToBytes("00ff"), QByteArray("\x00\xFF", 2));
    EXPECT_EQ(DVFHexToBytes("ABC"), QByteArray());
    // Decoding stops at a bad pair and answers only what came before it.
    EXPECT_EQ(DVFHexToBytes("4142zz43"), "AB");
    EXPECT_EQ(DVFHexToBytes("zz"), QByteArray());
    // Wide text is written as four digits per character with the high byte first, so "H" is 0048.
    // This differs from the hexadecimal of raw UTF-16 in item text, where "H" is 4800; the two
    // forms cannot be exchanged.
    EXPECT_EQ(DVFWideToHex(QString::fromUtf8("Hж")), "00480436");
    EXPECT_EQ(DVFHexToWide("00480436"), QString::fromUtf8("Hж"));
    EXPECT_EQ(DVFHexToWide("0048043G0041"), "H");
    EXPECT_EQ(DVFHexToWide("004"), QString());
    EXPECT_EQ(DVFHexToWide(""), QString());
}

TEST(DVFHex, Streams)
{
    TDVMemoryStream s;
    EXPECT_TRUE(DVFHexToStream("48690A", s));
    EXPECT_EQ(s.ToByteArray(), "Hi\n");
    EXPECT_EQ(DVFStreamToHex(s), "48690A");
    EXPECT_FALSE(DVFHexToStream("486", s));
    // The result is false, but the stream has already been changed: it holds "Hi", decoded before
    // the bad pair, in place of the earlier "Hi\n". A caller must not take false to mean that
    // nothing was written.
    EXPECT_FALSE(DVFHexToStream("4869XX41", s));
    EXPECT_EQ(s.ToByteArray(), "Hi");
    TDVMemoryStream out;
    // The block is a four-byte length, low byte first, followed by the data, so two bytes of
    // content become six.
    DVFWriteStreamBinary(s, out);
    EXPECT_EQ(out.ToByteArray(), QByteArray("\x02\x00\x00\x00Hi", 6));
}

TEST(DVFLines, ItemTextLines)
{
    TDVMemoryStream s;
    DVFWriteLine(s, "0 2 0 0 0 0");
    // The first flag marks the bytes as UTF-16 and the second asks for hexadecimal. Raw UTF-16
    // ends with U+2029, bytes 29 20, while the other lines end with CR LF. DVFWrite adds no line
    // end.
    DVFWriteItemTextLine(s, "Hello", false, false);
    DVFWriteItemTextLine(s, DVUWideToRaw("Hi"), true, true);
    DVFWriteItemTextLine(s, DVUWideToRaw("Hi"), true, false);
    DVFWrite(s, "end");
    // The literal is split before "end" because "e" is a hexadecimal digit and would be read as
    // part of \x20. Its size is taken with sizeof, less the closing zero, since the text has zero
    // bytes inside.
    const char expected[] = "0 2 0 0 0 0\r\nHello\r\n48006900\r\nH\0i\0\x29\x20"
                            "end";
    EXPECT_EQ(s.ToByteArray(), QByteArray(expected, sizeof expected - 1));
}

TEST(DVFLines, ExtraPropertyLines)
{
    TDVMemoryStream s;
    DVFWriteExtraIntProperty(s, dvepVShift, -3);
    DVFWriteExtraIntProperty(s, dvepDeleteProtect, 1);
    DVFWriteExtraIntProperty(s, dvepVisible, 0);
    DVFWriteExtraStrProperty(s, dvespHint, QString::fromUtf8("два\r\nряда"));
    // An equals sign in the value is written as it is, so a line has to be divided at its first
    // "=".
    DVFWriteExtraStrProperty(s, dvespImageFileName, "a=b.png");
    EXPECT_EQ(s.ToByteArray(),
        "vshift=-3\r\nunremovable=1\r\nvisible=0\r\nhint=" + DVFEncodeString(QString::fromUtf8("два\r\nряда"))
            + "\r\nfilename=a=b.png\r\n");
    // An unknown property has an empty name. The other names are part of the stored format:
    // changing one here means that files already written no longer match.
    const std::pair<TDVExtraItemProperty, const char*> names[] = {{dvepUnknown, ""},
        {dvepVShiftAbs, "vshiftabs"}, {dvepImageWidth, "width"}, {dvepImageHeight, "height"},
        {dvepTransparent, "transparent"}, {dvepTransparentMode, "tmode"}, {dvepTransparentColor, "tcolor"},
        {dvepMinHeightOnPage, "minheightonpage"}, {dvepSpacing, "spacing"}, {dvepResizable, "resizable"},
        {dvepNoHTMLImageSize, "nohtmlsize"}, {dvepAnimationInterval, "ainterval"}};
    for (auto [prop, name] : names)
        EXPECT_EQ(DVFExtraIntPropertyName(prop), name) << prop;
    EXPECT_EQ(DVFExtraStrPropertyName(dvespAlt), "alt");
    EXPECT_EQ(DVFExtraStrPropertyName(dvespUnknown), "");
}

// CR becomes byte 1 and LF byte 2, which keeps any string on one line; the rest is UTF-8. Decoding
// with false reads the bytes in the system code page but still restores the line ends. That last
// check needs a code page where E1 is "б", as in Windows-1251.
TEST(DVFStrings, LineBreaksAreEscaped)
{
    const QString text = QString::fromUtf8("a\r\nб");
    const QByteArray encoded = DVFEncodeString(text);
    EXPECT_EQ(encoded, QByteArray("a\x01\x02") + QString::fromUtf8("б").toUtf8());
    EXPECT_FALSE(encoded.contains('\r'));
    EXPECT_FALSE(encoded.contains('\n'));
    EXPECT_EQ(DVFDecodeString(encoded, true), text);
    // A leading U+FEFF is text too: names and extra properties come back exactly.
    for (const QString& marked : {QString(QChar(0xFEFF)), QChar(0xFEFF) + QString("x"), QString(2, QChar(0xFEFF))})
        EXPECT_EQ(DVFDecodeString(DVFEncodeString(marked), true), marked);
    // Files without UTF-8 strings hold the system code page.
    EXPECT_EQ(DVFDecodeString("\xE1\x01", false), QString::fromUtf8("б\r"));
}

TEST(DVFFields, Integers)
{
    struct TCase
    {
        const char* line;
        bool ok;
        int value;
        int consumed;
    };
    // The consumed count includes the space after the number: "-12 5" takes 4 characters. A lone
    // minus followed by a space reads as 0. Values are checked against the range of int, so
    // 2147483647 is read and 2147483648 is refused. The lowest value is written as -2147483647 - 1
    // because 2147483648 does not fit an int literal.
    const TCase cases[] = {
        {"-12 5", true, -12, 4},
        {"7", true, 7, 1},
        {"12x", false, 0, 2},
        {"x12", false, 0, 0},
        {"- 3", true, 0, 2},
        {"2147483647 ", true, 2147483647, 11},
        {"2147483648", false, 0, 10},
        {"-2147483648", true, -2147483647 - 1, 11},
        {"99999999999999999999", false, 0, 10},
    };
    for (const TCase& c : cases) {
        const char* p = c.line;
        int value = 0;
        EXPECT_EQ(DVFReadInteger(p, value), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.line;
        }
        // The position is compared after a success and where nothing was read. After a failure
        // part of the way through a number, as in "12x", callers should not rely on where the
        // pointer stands.
        if (c.ok || c.consumed == 0) {
            EXPECT_EQ(p - c.line, c.consumed) << c.line;
        }
    }
    const char* p = "-12 5";
    int a = 0, b = 0;
    ASSERT_TRUE(DVFReadInteger(p, a));
    EXPECT_STREQ(p, "5");
    ASSERT_TRUE(DVFReadInteger(p, b));
    EXPECT_EQ(b, 5);
    EXPECT_STREQ(p, "");
}

TEST(DVFFields, WordsAndQuotedStrings)
{
    const char* p = "word next";
    QByteArray s;
    EXPECT_TRUE(DVFReadWord(p, s));
    EXPECT_EQ(s, "word");
    EXPECT_TRUE(DVFReadWord(p, s));
    EXPECT_EQ(s, "next");
    EXPECT_FALSE(DVFReadWord(p, s));

    p = "\"say \"\"hi\"\"\" rest";
    // There is no result to test: a caller sees that no quoted string was there from the empty
    // text and the unmoved pointer. Doubled quotes inside become single ones.
    DVFReadQuotedString(p, s);
    EXPECT_EQ(s, "say \"hi\"");
    EXPECT_STREQ(p, "rest");
    // An unterminated string runs to the end of the line.
    p = "\"open";
    DVFReadQuotedString(p, s);
    EXPECT_EQ(s, "open");
    EXPECT_STREQ(p, "");
    // Not a quoted string: nothing read.
    p = "plain";
    // The variable still holds "open" from the read before, so this also shows that it is emptied
    // when nothing is read.
    DVFReadQuotedString(p, s);
    EXPECT_EQ(s, "");
    EXPECT_STREQ(p, "plain");
}

TEST(DVFFields, Tags)
{
    struct TCase
    {
        const char* line;
        bool strings;
        bool quotes;
        bool ok;
        TDVTag tag;
    };
    // With string tags a bare 0 means no tag, while a quoted "0" is a string of one character. If
    // quotes are not to be interpreted, they stay in the tag's text. Numeric tags may be quoted
    // too, as in "17", but a missing number or one broken by a letter is refused.
    const TCase cases[] = {
        {"0 x", true, true, true, TDVTag()},
        {"\"0\" x", true, true, true, TDVTag::FromString("0")},
        {"\"a\"\"b\" x", true, true, true, TDVTag::FromString("a\"b")},
        {"\"\" x", true, true, true, TDVTag::FromString("")},
        {"\"a\" x", true, false, true, TDVTag::FromString("\"a\"")},
        {"42 x", false, true, true, TDVTag(42)},
        {"4x2 x", false, true, false, TDVTag()},
        {" x", false, true, false, TDVTag()},
        {"\"17\" x", false, true, true, TDVTag(17)},
    };
    for (const TCase& c : cases) {
        const char* p = c.line;
        TDVTag tag;
        EXPECT_EQ(DVFReadTag(p, c.strings, c.quotes, true, tag), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(tag, c.tag) << c.line;
            EXPECT_STREQ(p, "x") << c.line;
        }
    }
    // The fourth argument asks for UTF-8: D0 B6 becomes "ж", and the byte 1 after it turns back
    // into CR.
    const char* p = "\"\xD0\xB6\x01\" x";
    TDVTag tag;
    ASSERT_TRUE(DVFReadTag(p, true, true, true, tag));
    EXPECT_EQ(tag.StringValue(), QString::fromUtf8("ж\r"));
}

TEST(DVFFields, PrintableTagsRoundTrip)
{
    EXPECT_EQ(DVFTagToStr(false, TDVTag(-3)), "-3");
    EXPECT_EQ(DVFTagToStr(true, TDVTag()), "0");
    EXPECT_EQ(DVFTagToStr(true, TDVTag::FromString("")), "0");
    EXPECT_EQ(DVFTagToStr(true, TDVTag::FromString("a\"")), "\"a\"\"\"");
    EXPECT_EQ(DVFTagToStr(true, TDVTag::FromString("x\ny")), "\"x\x02y\"");
    const QString marked = QChar(0xFEFF) + QString("tag");
    // The empty string is left out of this list because it is written as 0 and so comes back as no
    // tag.
    for (const QString& text : {QString("a\""), QString::fromUtf8("тег 1"), QString("0"), QString("\r\n"), marked}) {
        // The line is kept in a variable because the pointer runs through its bytes; taken from a
        // temporary, it would be left dangling. The added " 1" stands for the field that follows a
        // tag.
        const QByteArray line = DVFTagToStr(true, TDVTag::FromString(text)) + " 1";
        const char* p = line.constData();
        TDVTag tag;
        ASSERT_TRUE(DVFReadTag(p, true, true, true, tag));
        EXPECT_EQ(tag.StringValue(), text);
    }
}

TEST(DVFFields, StyleNumbersAndNames)
{
    const auto sheet = NamedSheet();
    const TDVStyle& names = *sheet;
    EXPECT_EQ(DVFTextStyleNoToStr(names, true, 1), "\"Heading\"");
    EXPECT_EQ(DVFTextStyleNoToStr(names, false, 1), "1");
    // A number with no style behind it has no name to write, so it is written as a number even
    // when names are asked for. The same goes for -1.
    EXPECT_EQ(DVFTextStyleNoToStr(names, true, 2147483647), "2147483647");
    EXPECT_EQ(DVFTextStyleNoToStr(names, true, -1), "-1");
    EXPECT_EQ(DVFParaNoToStr(names, true, 1),
        QByteArray("\"") + QString::fromUtf8("Цитата \"\"1\"\"").toUtf8() + "\"");
    EXPECT_EQ(DVFParaNoToStr(names, true, -1), "-1");

    struct TCase
    {
        QByteArray line;
        bool ok;
        int no;
        bool nameUsed;
    };
    const TCase textCases[] = {
        {"2 x", true, 2, false},
        {"\"Heading\" x", true, 1, true}, // the first style with the name
        {"\"Missing\" x", true, 0, true},
        {"y x", false, 0, false},
    };
    for (const TCase& c : textCases) {
        const char* p = c.line.constData();
        // Starts at a number that no case expects. For "Missing" the reader therefore has to set 0
        // itself, and it still reports that a name was used.
        int no = -5;
        bool used = false;
        EXPECT_EQ(DVFReadTextStyleNo(names, p, no, used, true), c.ok) << c.line.constData();
        if (c.ok) {
            EXPECT_EQ(no, c.no);
            EXPECT_EQ(used, c.nameUsed);
            EXPECT_STREQ(p, "x");
        }
    }
    // The name with quotes and Cyrillic letters goes through writer and reader in turn, so
    // doubling the quotes and undoing it must agree for style 1 to be found.
    const QByteArray line = DVFParaNoToStr(names, true, 1) + " x";
    const char* p = line.constData();
    int no = 0;
    bool used = false;
    ASSERT_TRUE(DVFReadParaNo(names, p, no, used, true));
    EXPECT_EQ(no, 1);
    EXPECT_TRUE(used);
}

namespace {

// A graphic whose stream form is its bytes; loading fails on "bad".
struct TFakeGraphic
{
    QByteArray Data;
    // The picture routines take this type although it shares no base class with real graphics, so
    // they are templates that need just these two methods.
    void SaveToStream(QIODevice& s) const { s.write(Data); }
    void LoadFromStream(QIODevice& s)
    {
        // The data is stored before the check, so after a throw the graphic holds the rejected
        // bytes.
        Data = s.readAll();
        if (Data.startsWith("bad"))
            throw std::runtime_error("not a picture");
    }
};

} // namespace

TEST(DVFPictures, HexBytesAndBinaryBlocks)
{
    const TFakeGraphic picture{"PIC\x01"};
    EXPECT_EQ(DVFSavePictureHex(picture), "50494301");
    EXPECT_EQ(DVFPictureToBytes(picture), "PIC\x01");
    TFakeGraphic loaded;
    EXPECT_TRUE(DVFLoadPictureHex("50494301", loaded));
    EXPECT_EQ(loaded.Data, "PIC\x01");
    // A bad digit: false, and the graphic gets only what decoded.
    EXPECT_FALSE(DVFLoadPictureHex("5049ZZ01", loaded));
    EXPECT_EQ(loaded.Data, "PI");

    TDVMemoryStream s;
    // Two bytes already in the stream show that a block is written and read at the current
    // position, not at the start: 2 + 4 for the length + 4 for the data gives position 10.
    s.Write("ab", 2);
    DVFSavePictureBinary(s, picture);
    EXPECT_EQ(s.Position(), 10);
    EXPECT_EQ(s.ToByteArray(), QByteArray("ab\x04\x00\x00\x00PIC\x01", 10));
    s.Seek(2, soFromBeginning);
    TFakeGraphic fromBlock;
    DVFLoadPictureBinary(s, fromBlock);
    EXPECT_EQ(fromBlock.Data, "PIC\x01");
}

TEST(DVFPictures, LengthsFromTheFileAreChecked)
{
    // Each size is passed explicitly because the blocks contain zero bytes. The literals are split
    // before "data" because "d" would otherwise be read as another digit of the \x escape.
    const QByteArray blocks[] = {
        QByteArray("\xFF\xFF\xFF\xFF"
                   "data",
            8), // negative
        QByteArray("\x10\x00\x00\x00"
                   "data",
            8),                    // beyond the data
        QByteArray("\x01\x00", 2), // no whole length
    };
    for (const QByteArray& block : blocks) {
        TDVMemoryStream s;
        s.Write(block.constData(), block.size());
        s.Seek(0, soFromBeginning);
        TFakeGraphic g;
        EXPECT_THROW(DVFLoadPictureBinary(s, g), EStreamError);
    }
    // A sequential source that claims 2 GB but holds four bytes.
    class TPipe : public QIODevice
    {
    public:
        explicit TPipe(QByteArray Data) : FData(std::move(Data)) { open(ReadOnly); }
        // A sequential device cannot tell its full size in advance, so a stored length can't be
        // compared with it before reading. The shortage shows only when the data runs out.
        bool isSequential() const override { return true; }
        qint64 readData(char* To, qint64 Max) override
        {
            const qint64 n = std::min<qint64>(Max, FData.size());
            if (n > 0)
                memcpy(To, FData.constData(), size_t(n));
            // Bytes handed out are removed, so each call continues where the last one stopped and
            // returns 0 once the data is used up.
            FData.remove(0, n);
            return n;
        }
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        QByteArray FData;
    };
    TPipe pipe(QByteArray("\xFF\xFF\xFF\x7F"
                         "PIC!",
        8));
    TFakeGraphic g;
    EXPECT_THROW(DVFLoadPictureBinary(pipe, g), EStreamError);
    // The same kind of device with a true length loads normally, which shows that the refusal
    // above comes from the missing data and not from the device being sequential.
    TPipe whole(QByteArray("\x04\x00\x00\x00"
                          "PIC!",
        8));
    DVFLoadPictureBinary(whole, g);
    EXPECT_EQ(g.Data, "PIC!");
    // An exception thrown by the graphic reaches the caller with its type unchanged, so callers
    // have to expect more than EStreamError.
    EXPECT_THROW(DVFLoadPictureBytes("bad", g), std::runtime_error);
}
