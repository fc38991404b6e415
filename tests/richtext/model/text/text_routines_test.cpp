/*
 * Checks the text helpers of the model: list numbering, font size rules, tabs, replacement,
 * separators, character sets, link recognition, URL decoding and tags. The functions are called
 * directly with boundary values, mostly from tables. Helpers ending in W appear with both QString
 * and raw UTF-16 bytes, so positions may count bytes instead of characters. One test sets a global
 * hook for links and clears it again.
 */
#include "richtext/model/items/tag.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

TEST(Numbering, RomanAtItsBoundaries)
{
    // Thousands are repeated M, so 14999 has fourteen of them before CMXCIX. Above 100000 the
    // number is written in plain digits, and zero and negative numbers give a question mark.
    const std::pair<int, const char*> cases[]
        = {{0, "?"}, {-5, "?"}, {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {90, "XC"},
            {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {4001, "MMMMI"},
            {14999, "MMMMMMMMMMMMMMCMXCIX"}, {100001, "100001"}, {2147483647, "2147483647"}};
    for (auto [n, text] : cases)
        EXPECT_EQ(DVIntToRoman(n), QLatin1String(text)) << n;
    EXPECT_EQ(DVIntToRoman(100000), QString(100, u'M'));
}

TEST(Numbering, AlphaAtItsBoundaries)
{
    // There is no zero digit: after Z comes AA, and 702 = 26 × 26 + 26 is ZZ, so 703 needs a third
    // letter.
    const std::pair<int, const char*> cases[] = {{0, ""}, {-1, ""}, {1, "A"}, {26, "Z"}, {27, "AA"},
        {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {2147483647, "FXSHRXW"}};
    for (auto [n, text] : cases)
        EXPECT_EQ(DVIntToAlpha(n), QLatin1String(text)) << n;
}

TEST(TextRoutines, FontSizeRules)
{
    // The script size is two thirds, rounded: 22 gives 14.67, so 15. The underline is a fifteenth,
    // rounded, but at least 1: 22 gives 1.47, so 1, and 23 gives 1.53, so 2. The extreme values
    // would overflow int if doubled first.
    const std::tuple<int, int, int> cases[]
        = {{10, 7, 1}, {11, 7, 1}, {12, 8, 1}, {9, 6, 1}, {22, 15, 1}, {23, 15, 2}, {38, 25, 3},
            {2147483647, 1431655765, 143165576}, {2147483646, 1431655764, 143165576},
            {-2147483647 - 1, -1431655765, 1}};
    for (auto [size, script, underline] : cases) {
        EXPECT_EQ(DVGetSubSuperScriptSize(size), script) << size;
        EXPECT_EQ(DVGetUnderlineWidth(size), underline) << size;
    }
    EXPECT_EQ(DVSign(-7), -1);
    EXPECT_EQ(DVSign(0), 0);
    EXPECT_EQ(DVSign(3), 1);
}

TEST(TextRoutines, Tabs)
{
    // A tab becomes a fixed number of spaces, whatever column it stands in.
    EXPECT_EQ(DVReplaceTabsA("a\tb\t", 2), "a  b  ");
    EXPECT_EQ(DVReplaceTabsW(DVUWideToRaw("a\tb"), 3), DVUWideToRaw("a   b"));
    // U+0909 has a tab as its low byte and stays.
    const TDVRawByteString devanagari = DVUWideToRaw(QString(QChar(0x0909)));
    EXPECT_EQ(DVReplaceTabsW(devanagari, 3), devanagari);
    // A stray last byte of malformed text is not lost.
    EXPECT_EQ(DVReplaceTabsW(DVUWideToRaw("\t") + "x", 1), DVUWideToRaw(" ") + "x");
    // The answer is a byte position counted from 1: c is the third character, two bytes each, so
    // it starts at byte 5.
    EXPECT_EQ(DVRawPosW(DVUWideToRaw("abc"), u'c'), 5);
    EXPECT_EQ(DVRawPosW(DVUWideToRaw("abc"), u'x'), 0);
    EXPECT_EQ(DVRawPosW(TDVRawByteString(), u'x'), 0);
}

TEST(TextRoutines, Replacement)
{
    // The first pass turns aab into ab, which matches again and becomes b. The forward version
    // below continues after the inserted text and stops at ab.
    EXPECT_EQ(DVReplaceAllA("aab", "ab", "b"), "b"); // searched again from the start
    EXPECT_EQ(DVReplaceAllForwardA("aab", "ab", "b"), "ab");
    EXPECT_EQ(DVReplaceAllForwardA("a&b", "&", "&amp;"), "a&amp;b");
    // A replacement holding the pattern cannot loop for ever.
    EXPECT_EQ(DVReplaceAllW("a&b&", "&", "&amp;"), "a&amp;b&amp;");
    EXPECT_EQ(DVReplaceAllW("abc", "", "x"), "abc");
}

TEST(TextRoutines, Separators)
{
    QString s;
    DVAddStrSepW(s, "a", ", ");
    // An empty addition brings no separator, so the result has no doubled comma.
    DVAddStrSepW(s, "", ", ");
    DVAddStrSepW(s, "b", ", ");
    EXPECT_EQ(s, "a, b");
    QByteArray b;
    DVAddStrSpace(b, "x");
    DVAddStrSpace(b, "y");
    EXPECT_EQ(b, "x y");
}

TEST(TextRoutines, CharacterSets)
{
    TDVCharSet set;
    // The escape character is in the set too, so a backslash in the text is doubled.
    set.set('{').set('}').set('\\');
    EXPECT_EQ(DVEscapeCharsInSetA("a{b}\\", '\\', set), "a\\{b\\}\\\\");
    EXPECT_EQ(DVReplaceCharsInSetW(QString::fromUtf8("{ж}"), u'_', set), QString::fromUtf8("_ж_"));
    EXPECT_EQ(DVMakeValidIdentifier(QString::fromUtf8("Глава 1.2-a")), QString::fromUtf8("Глава_1_2_a"));
    // The text must be longer than the prefix; equal strings do not count.
    EXPECT_TRUE(DVHasPrefix("ab", "abc"));
    EXPECT_FALSE(DVHasPrefix("ab", "ab"));
    EXPECT_FALSE(DVHasPrefix("ab", "Abc"));
    EXPECT_EQ(DVGetHTMLPath("img\\a\\b.jpg"), "img/a/b.jpg");
}

TEST(TextRoutines, Links)
{
    struct TCase
    {
        const char* word;
        bool url;
    };
    const TCase cases[] = {{"www.", false}, {"WWW.example.org", true}, {"http://x", true}, {"http://", false},
        {"mailto:a@b", true}, {"example.org", false}, {"ftp.site", true}, {"news:x", true}};
    for (const TCase& c : cases)
        EXPECT_EQ(DVIsURL(c.word), c.url) << c.word;
    // The hook is global, so it is cleared below before the last URL check and for the tests that
    // follow.
    DVIsCustomURL = [](const QString& w) { return w.startsWith("app:"); };
    EXPECT_TRUE(DVIsURL("app:open"));
    DVIsCustomURL = nullptr;
    EXPECT_FALSE(DVIsURL("app:open"));
    EXPECT_TRUE(DVIsEmail("a@b.c"));
    // A dot is required after the @ sign; one before it, as in the next line, is not enough.
    EXPECT_FALSE(DVIsEmail("a@bc"));
    EXPECT_FALSE(DVIsEmail("a.b@c"));
}

TEST(TextRoutines, DecodeURL)
{
    // With false, the codes for carriage return and line feed stay encoded while %41 is decoded.
    // Malformed codes such as %zz are kept as text.
    EXPECT_EQ(DVDecodeURL("%41%0D%0a%zz", false), "A%0D%0a%zz");
    EXPECT_EQ(DVDecodeURL("%41%0D", true), "A\r");
    EXPECT_EQ(DVDecodeURL("%4", false), "%4");
    EXPECT_EQ(DVDecodeURL("a%20", false), "a ");
    EXPECT_EQ(DVHexDigitValue('f'), 15);
    EXPECT_FALSE(DVIsHexDigit('g'));
}

TEST(Tags, CopyAndCompare)
{
    const TDVTag none;
    // A tag made from an empty string is not the same as no tag when tags are compared as strings.
    const TDVTag empty = TDVTag::FromString("");
    const TDVTag text = TDVTag::FromString("x");
    EXPECT_TRUE(DVAreTagsEqual(none, TDVTag(), true));
    EXPECT_FALSE(DVAreTagsEqual(none, empty, true));
    EXPECT_FALSE(DVAreTagsEqual(text, TDVTag::FromString("X"), true));
    EXPECT_TRUE(DVAreTagsEqual(text, DVCopyTag(text, true), true));
    EXPECT_TRUE(DVAreTagsEqual(TDVTag(5), TDVTag(5), false));
    EXPECT_FALSE(DVAreTagsEqual(TDVTag(5), TDVTag(6), false));
}
