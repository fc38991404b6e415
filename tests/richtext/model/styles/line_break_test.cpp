// Line-break opportunities of Unicode text by the class and pair tables.
#include "richtext/model/styles/line_break.h"

#include <QString>

#include <gtest/gtest.h>

TEST(LineBreak, Classes)
{
    struct Case
    {
        // One UTF-16 unit, not a whole character: a lone surrogate such as 0xD800 is classified by
        // itself, as dvlbAL.
        char16_t Unit;
        TDVLineBreakClass Class;
    };
    // The dollar shares dvlbGL with the no-break space 0x00A0, while the yen sign 0xFFE5 is
    // dvlbPR; "a$5" in the next test accordingly has no break.
    const Case cases[] = {{u'(', dvlbOP}, {u')', dvlbCL}, {u'"', dvlbQU}, {u'$', dvlbGL}, {0x00A0, dvlbGL},
        {u'!', dvlbEX}, {u'/', dvlbSY}, {u',', dvlbIS}, {u'+', dvlbPR}, {u'%', dvlbPO}, {u'7', dvlbNU},
        {u'a', dvlbAL}, {0x0416, dvlbAL}, {u' ', dvlbAL}, {0xD800, dvlbAL}, {0x4E00, dvlbID}, {0xAC00, dvlbID},
        {0x2026, dvlbIN}, {u'-', dvlbHY}, {0x00AD, dvlbBA}, {u'\t', dvlbBA}, {0x00B4, dvlbBB}, {0x2014, dvlbB2},
        {0x200B, dvlbZW}, {0x0301, dvlbCM}, {0x3001, dvlbCL}, {0x3041, dvlbNS}, {0xFFE5, dvlbPR}};
    // The cast makes a failure print the unit as a hexadecimal number.
    for (const Case& c : cases)
        EXPECT_EQ(DVUGetLineBreakClass(c.Unit), c.Class) << std::hex << int(c.Unit);
    // The result is a code with at least three values, not a yes or no.
    EXPECT_EQ(DVULineBreakPair(dvlbOP, dvlbAL), 2);
    EXPECT_EQ(DVULineBreakPair(dvlbOP, dvlbCM), 1);
    EXPECT_EQ(DVULineBreakPair(dvlbZW, dvlbCL), 0);
}

TEST(LineBreak, Opportunities)
{
    struct Case
    {
        const char* What;
        QString Text;
        // The search looks back from here, and every break found lies before it: in "ab cd", index
        // 4 is the d and the answer is 2, the space.
        int Index;
        bool IgnoreSpace;
        int Break; // the last character of the line, -1 for none
    };
    const Case cases[] = {
        {"between words: after the space", "ab cd", 4, false, 2},
        {"before an opening bracket", "ab(cd", 4, false, 1},
        {"inside a word: none", "abcdef", 4, false, -1},
        {"a space at the start that does not count", "a b", 1, true, -1},
        {"at a space that counts", "ab cd", 2, false, 1},
        {"after a hyphen", "well-known", 7, false, 4},
        {"after a closing bracket and its space", "(ab) cd", 6, false, 4},
        {"between ideographs", QString::fromUtf8("漢字"), 1, false, 0},
        {"not between a letter and a dollar", "a$5", 2, false, -1},
        {"a number keeps its percent sign", "pay 50% now", 6, false, 3},
        {"a number keeps its plus sign", "a +12", 4, false, 1},
        {"a number keeps its currency", QString::fromUtf8("за ₽10"), 5, false, 2},
        {"after a zero width space", QString::fromUtf8("ab\u200Bcd"), 4, false, 2},
        {"not inside a combining sequence", QString::fromUtf8("a\u0301b"), 2, false, -1},
        {"Russian words", QString::fromUtf8("мир труд май"), 10, true, 8},
        {"several spaces: the last of them", "ab   cd", 6, false, 4},
        {"an em dash breaks after it", QString::fromUtf8("ab\u2014cd"), 3, false, 2},
        {"and before it", QString::fromUtf8("ab\u2014cd"), 2, false, 1},
        {"not after an opening bracket", "x (ab", 4, false, 1},
        {"outside the text", "ab", 5, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DVUFindLineBreakIndex(c.Text, c.Index, c.IgnoreSpace), c.Break) << c.What;
        // The pointer form receives no length, so it cannot tell that index 5 lies outside "ab";
        // that case is left to the index form.
        if (c.Index < c.Text.size()) {
            const auto* text = reinterpret_cast<const char16_t*>(c.Text.utf16());
            const char16_t* found = DVUFindLineBreak(text, c.Index, c.IgnoreSpace);
            // A null result becomes -1 and a pointer becomes its distance from the start, so both
            // forms share one expected value.
            EXPECT_EQ(found ? int(found - text) : -1, c.Break) << c.What;
        }
    }
}

TEST(LineBreak, LongTextWrapsWithoutLimits)
{
    // Two hundred thousand characters wrapped at 60: every line ends after a space.
    QString text;
    while (text.size() < 200000)
        text += QString::fromUtf8("слово word ");
    int lines = 0;
    for (int start = 0; start + 60 < text.size(); ++lines) {
        // The result counts from the start of this line, so start is added back below.
        const int found = DVUFindLineBreakIndex(QStringView(text).mid(start), 60, true);
        // Must stop the test: with -1, start would advance by zero and the loop would never end.
        ASSERT_GE(found, 0);
        EXPECT_EQ(text[start + found], QLatin1Char(' '));
        start += found + 1;
    }
    // The text has 200002 characters, so lines of at most 60 make over 3300; a count of 3000 or
    // less would mean overlong lines.
    EXPECT_GT(lines, 3000);
}
