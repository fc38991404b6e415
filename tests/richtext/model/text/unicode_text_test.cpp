#include "platform/event_guard.h"
#include "richtext/model/text/charsets.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/text/display_text.h"
#include "richtext/model/styles/font_info.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QChar>
#include <QIODevice>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

#include <stdexcept>

namespace {

const TDVItemOptions Ansi;
const TDVItemOptions Unicode{dvioUnicode};

TDVRawByteString RawOf(const QString& s)
{
    return DVUWideToRaw(s);
}

// "Привет" in code page 1251.
const QByteArray Privet1251("\xCF\xF0\xE8\xE2\xE5\xF2");
const QString Privet = QString::fromUtf8("Привет");

} // namespace

TEST(CodePages, CyrillicAnsiToRawAndBack)
{
    struct TCase
    {
        int codePage;
        QByteArray bytes;
    };
    const TCase cases[] = {
        {1251, Privet1251},
        {0, Privet1251}, // the system code page is 1251
        {866, QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2")},
        {1, QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2")}, // OEM is 866
        {10007, QByteArray("\x8F\xF0\xE8\xE2\xE5\xF2")},
        {20866, QByteArray("\xF0\xD2\xC9\xD7\xC5\xD4")},
    };
    for (const TCase& c : cases) {
        const TDVRawByteString r = DVUAnsiToRaw(c.codePage, c.bytes);
        EXPECT_EQ(DVURawToWide(r), Privet) << c.codePage;
        EXPECT_EQ(DVURawToAnsi(c.codePage, r), c.bytes) << c.codePage;
    }
    EXPECT_EQ(DVUAnsiToUTF8(1251, Privet1251), Privet.toUtf8());
    EXPECT_EQ(DVUAnsiToUTF8(1251, QByteArray()), QByteArray());
}

TEST(CodePages, DoubleByteCodePages)
{
    const QString japanese = QString::fromUtf8("日本");
    const QByteArray sjis = DVURawToAnsi(932, RawOf(japanese));
    EXPECT_EQ(sjis, QByteArray("\x93\xFA\x96\x7B"));
    EXPECT_EQ(DVURawToWide(DVUAnsiToRaw(932, sjis)), japanese);
}

TEST(CodePages, UnknownCodePageFallsBackToTheSystemOne)
{
    EXPECT_EQ(DVURawToWide(DVUAnsiToRaw(12345, Privet1251)), Privet);
    EXPECT_EQ(DVURawToAnsi(12345, RawOf(Privet)), Privet1251);
}

TEST(CodePages, WithoutAnyConversionEveryByteIsAQuestionMark)
{
    const int saved = DVSystemCodePage();
    SetSystemCodePage(12345);
    const auto restore = OnScopeExit([saved] { SetSystemCodePage(saved); });
    EXPECT_EQ(DVUAnsiToRaw(0, "ab\xFF"), RawOf("???"));
    EXPECT_EQ(DVURawToAnsi(0, RawOf(QString::fromUtf8("aé"))), "??");
}

TEST(CodePages, MissingCharactersBecomeQuestionMarks)
{
    // The Greek letter is not in 1251; the surrogate pair is one character.
    EXPECT_EQ(DVURawToAnsi(1251, RawOf(QString::fromUtf8("aΩb😀c"))), "a?b?c");
    // A decomposed letter finds its precomposed form; a lone mark is dropped.
    EXPECT_EQ(DVURawToAnsi(1252, RawOf(QString::fromUtf8("e\u0301"))), "\xE9");
    EXPECT_EQ(DVURawToAnsi(1251, RawOf(QString::fromUtf8("x\u0301"))), "x");
    // A byte that 1251 does not define.
    EXPECT_EQ(DVURawToWide(DVUAnsiToRaw(1251, "a\x98")), "a?");
}

TEST(CodePages, OddRawLengthIsAnError)
{
    try {
        DVURawToWide("abc");
        FAIL();
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Can't perform Unicode operation");
    }
    EXPECT_THROW(DVURawToAnsi(1251, "abc"), EDocViewError);
    EXPECT_THROW(DVCheckEvenLength(5), EDocViewError);
    EXPECT_NO_THROW(DVCheckEvenLength(4));
}

TEST(CodePages, ItemTextForms)
{
    EXPECT_EQ(DVUItemTextToWide(Privet1251, false, 1251), Privet);
    EXPECT_EQ(DVUItemTextToWide(RawOf(Privet), true, 1252), Privet);
    EXPECT_EQ(DVUWideToItemText(Privet, false, 1251), Privet1251);
    EXPECT_EQ(DVUWideToItemText(Privet, true, 1251), RawOf(Privet));
    EXPECT_EQ(DVUnicodeTo8Bit(Privet, true, 1251), Privet.toUtf8());
    EXPECT_EQ(DVUnicodeTo8Bit(Privet, false, 0), Privet1251);
    EXPECT_FALSE(DVUIsAnsiCompatible(RawOf("plain"), 1252));
}

TEST(CodePages, WritingTextInTheSystemCodePage)
{
    TDVMemoryStream s;
    DVWrite(s, Privet);
    DVWriteLn(s, QString::fromUtf8(" Ω"));
    DVWriteLn(s, QString());
    EXPECT_EQ(s.ToByteArray(), Privet1251 + " ?\r\n\r\n");
}

TEST(RawText, CharacterOperationsOnBothForms)
{
    TDVRawByteString a = "abcdef";
    TDVRawByteString w = RawOf("abcdef");
    EXPECT_EQ(DVULength(a, Ansi), 6);
    EXPECT_EQ(DVULength(w, Unicode), 6);
    EXPECT_EQ(DVUCopy(a, 2, 3, Ansi), "bcd");
    EXPECT_EQ(DVUCopy(w, 2, 3, Unicode), RawOf("bcd"));
    EXPECT_EQ(DVUCopy(w, 5, 10, Unicode), RawOf("ef"));
    DVUDelete(a, 2, 2, Ansi);
    DVUDelete(w, 2, 2, Unicode);
    EXPECT_EQ(a, "adef");
    EXPECT_EQ(w, RawOf("adef"));
    DVUInsert("XY", a, 2, Ansi);
    DVUInsert(RawOf("XY"), w, 2, Unicode);
    EXPECT_EQ(a, "aXYdef");
    EXPECT_EQ(w, RawOf("aXYdef"));
    DVUInsert("!", a, 100, Ansi);
    EXPECT_EQ(a, "aXYdef!");
}

TEST(RawText, IsSpace)
{
    EXPECT_TRUE(DVUIsSpace("a b", 2, Ansi));
    EXPECT_FALSE(DVUIsSpace("a b", 1, Ansi));
    EXPECT_TRUE(DVUIsSpace(RawOf("a b"), 2, Unicode));
    // U+2020 has a blank low byte but is not a blank.
    EXPECT_FALSE(DVUIsSpace(RawOf(QString(QChar(0x2020))), 1, Unicode));
    EXPECT_THROW(DVUIsSpace("ab", 3, Ansi), std::out_of_range);
    EXPECT_THROW(DVUIsSpace("ab", 0, Ansi), std::out_of_range);
}

TEST(ByteOrderMarks, SkipAndSwap)
{
    char16_t le[] = {0xFEFF, u'a', u'b'};
    char16_t* p = le;
    DVUSkipBOM(p, 3);
    EXPECT_EQ(p, le + 1);
    EXPECT_EQ(le[1], u'a');

    char16_t be[] = {0xFFFE, 0x6100, 0x6200};
    p = be;
    DVUSkipBOM(p, 3);
    EXPECT_EQ(p, be + 1);
    EXPECT_EQ(be[1], u'a');
    EXPECT_EQ(be[2], u'b');

    char16_t plain[] = {u'a'};
    p = plain;
    DVUSkipBOM(p, 1);
    EXPECT_EQ(p, plain);
    DVUSkipBOM(p, 0);
    EXPECT_EQ(p, plain);

    TDVRawByteString text("\xFF\xFE"
                          "a\0",
        4);
    DVUSkipBOM(text);
    EXPECT_EQ(text, RawOf("a"));
    TDVRawByteString swapped("\xFE\xFF\0a\0b", 6);
    DVUSkipBOM(swapped);
    EXPECT_EQ(swapped, RawOf("ab"));
}

TEST(UnicodeSniffing, ShortInputsAndMarks)
{
    struct TCase
    {
        QByteArray bytes;
        int verdict;
    };
    const TCase cases[] = {
        {QByteArray(), 3},
        {"abc", 0},
        {"ab", 2},
        {QByteArray("a\0", 2), 1},
        {QByteArray("\xFF\xFE", 2), 1},
        {QByteArray("\xFE\xFF", 2), 1},
        {"abcdef", 2},
        {QByteArray("abc\0ef", 6), 1},
        // Only the first 500 bytes after the first unit are looked at.
        {QByteArray(600, 'a') + QByteArray(2, '\0'), 2},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DVUTestForUnicode(c.bytes), c.verdict) << c.bytes.toHex().toStdString();
}

TEST(UnicodeSniffing, StreamVerdicts)
{
    TDVMemoryStream s;
    EXPECT_EQ(DVUTestStreamForUnicode(s), 3);
    s.Write("x\0y\0", 4);
    s.Seek(0, soFromBeginning);
    EXPECT_EQ(DVUTestStreamForUnicode(s), 1);
    // A stream that cannot be read: a closed file claims a size but gives no data.
    class TBroken : public QIODevice
    {
    public:
        TBroken() { open(ReadOnly); }
        qint64 size() const override { return 8; }
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char*, qint64) override { return -1; }
    } broken;
    EXPECT_EQ(DVUTestStreamForUnicode(broken), 4);
}

TEST(WideSearch, ScanAndPos)
{
    const char16_t text[] = u"hello world";
    EXPECT_EQ(DVUStrScanW(text, u'o', 11), text + 4);
    EXPECT_EQ(DVUStrScanW(text, u'o', 4), nullptr);
    EXPECT_EQ(DVUStrScanW(text, u'h', 0), nullptr);
    EXPECT_EQ(DVUStrPosW(text, u"world"), text + 6);
    EXPECT_EQ(DVUStrPosW(text, u""), nullptr);
    EXPECT_EQ(DVUStrPosW(u"ab", u"abc"), nullptr);
    EXPECT_EQ(DVUStrPosW(nullptr, u"a"), nullptr);
}

TEST(Charsets, CodePagesAndLanguages)
{
    struct TCase
    {
        int charset, codePage, language;
    };
    const TCase cases[] = {
        {0, 1252, 0},
        {204, 1251, 0x0419},
        {238, 1250, 0},
        {128, 932, 0x0411},
        {77, CP_MACCP, 0x0400},
        {255, CP_OEMCP, 0x0400},
        {1, CP_ACP, 0},
        {134, 936, 0x0804},
        {222, 874, 0x041E},
        {99, CP_ACP, 0x0400},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(DVUCharsetToCodePage(c.charset), c.codePage) << c.charset;
        EXPECT_EQ(DVUCharsetToLanguage(c.charset), c.language) << c.charset;
    }
    EXPECT_EQ(DVUMakeLangID(0x19, 1), 0x0419);
    EXPECT_EQ(DVULanguageToLCID(0x19), 0x0419);
    EXPECT_EQ(DVUMakeLCID(0x0419, 1), 0x10419);
    EXPECT_THROW(DVUMakeLangID(0, 64), std::out_of_range);
}

TEST(DisplayText, SoftHyphensAndNonBreakingHyphens)
{
    TFontInfo unicodeStyle;
    unicodeStyle.Unicode = true;
    const TDVRawByteString text = RawOf(QString::fromUtf8("ab\u00ADcd\u2011e"));
    TDVRawByteString shown;
    DVUGetDisplayTextSimple(text, unicodeStyle, false, shown, false, false);
    EXPECT_EQ(DVURawToWide(shown), QString::fromUtf8("ab\u200Bcd-e"));
    DVUGetDisplayTextSimple(text, unicodeStyle, false, shown, false, true);
    EXPECT_EQ(DVURawToWide(shown), QString::fromUtf8("ab\u00ACcd-e"));
    // A soft hyphen ending a line-end piece stays.
    DVUGetDisplayTextSimple(RawOf(QString::fromUtf8("ab\u00AD")), unicodeStyle, true, shown, false, false);
    EXPECT_EQ(DVURawToWide(shown), QString::fromUtf8("ab\u00AD"));
    // Without the soft hyphen among the shown characters nothing is shown.
    ShownSpecialCharacters.Exclude(dvscSoftHyphen);
    DVUGetDisplayTextSimple(text, unicodeStyle, false, shown, false, true);
    ShownSpecialCharacters.Include(dvscSoftHyphen);
    EXPECT_EQ(DVURawToWide(shown), QString::fromUtf8("ab\u200Bcd-e"));
}

TEST(DisplayText, ZeroWidthRemovalKeepsCaretsOnTheSameCharacters)
{
    TFontInfo unicodeStyle;
    unicodeStyle.Unicode = true;
    TDVRawByteString shown;
    int caret1 = 1, caret2 = 3;
    DVUGetDisplayText(
        RawOf(QString::fromUtf8("a\u200Bb")), unicodeStyle, false, shown, caret1, caret2, true, false);
    EXPECT_EQ(DVURawToWide(shown), "ab");
    EXPECT_EQ(caret1, 1);
    EXPECT_EQ(caret2, 2);
    caret1 = 4;
    caret2 = 5;
    DVUGetDisplayText(
        RawOf(QString::fromUtf8("\u2060ab\u200Bc")), unicodeStyle, false, shown, caret1, caret2, true, false);
    EXPECT_EQ(DVURawToWide(shown), "abc");
    EXPECT_EQ(caret1, 3);
    EXPECT_EQ(caret2, 3);
}

TEST(DisplayText, AllCapitals)
{
    // Text styles with all capitals, Unicode and ANSI, and a plain ANSI one.
    const auto style = [](bool allCaps, bool unicode) {
        auto f = std::make_unique<TFontInfo>();
        f->StyleEx.Set(dvfsAllCaps, allCaps);
        f->Unicode = unicode;
        return f;
    };
    const auto capsUnicode = style(true, true), capsAnsi = style(true, false), plainAnsi = style(false, false);
    TDVRawByteString shown;
    DVUGetDisplayTextSimple(RawOf(QString::fromUtf8("привет ß")), *capsUnicode, false, shown, false, false);
    EXPECT_EQ(DVURawToWide(shown), QString::fromUtf8("ПРИВЕТ ß")); // one unit per unit
    DVUGetDisplayTextSimple(Privet1251 + "\x98z", *capsAnsi, false, shown, false, false);
    EXPECT_EQ(shown, QByteArray("\xCF\xD0\xC8\xC2\xC5\xD2\x98Z"));
    // Plain ANSI text keeps its soft hyphens.
    DVUGetDisplayTextSimple("a\xADz", *plainAnsi, false, shown, false, false);
    EXPECT_EQ(shown, "a\xADz");
}
