// The library's character test and string routines (positions count from 1, 0 is "none").
#include "util/support/ut_strings.h"

#include <gtest/gtest.h>

TEST(UtStrings, HexDigitsAreLettersAToFAndDecimalDigitsOfAnyScript)
{
    // U+0663 is the Arabic-Indic digit three, so a decimal digit outside ASCII has to pass too.
    for (QChar c : QStringLiteral("0123456789abcdefABCDEF\u0663"))
        EXPECT_TRUE(CharIsHexDigit(c)) << int(c.unicode());
    // U+00BD, one half, is numeric but not a decimal digit, so a check for any number would
    // wrongly accept it.
    for (QChar c : QStringLiteral("gGxX -\u00BD"))
        EXPECT_FALSE(CharIsHexDigit(c)) << int(c.unicode());
}

TEST(UtStrings, PositionsOfCharactersFromAStartAndOutsideTheText)
{
    struct TCase
    {
        int Index;
        int First;
        int Last;
    };
    const QString text = QStringLiteral("1.2.3");
    // The dots stand at positions 2 and 4. From 3 the first dot is at 4, from 5 none is left, and
    // the starts 0, 6 and -1 lie outside the text.
    const TCase cases[] = {{1, 2, 4}, {2, 2, 4}, {3, 4, 4}, {5, 0, 0}, {0, 0, 0}, {6, 0, 0}, {-1, 0, 0}};
    for (const TCase& c : cases) {
        EXPECT_EQ(CharPos(text, u'.', c.Index), c.First) << c.Index;
        EXPECT_EQ(CharLastPos(text, u'.', c.Index), c.Last) << c.Index;
    }
    EXPECT_EQ(CharPos(QString(), u'.'), 0);
}

TEST(UtStrings, CopiesCutsAndReplacements)
{
    EXPECT_EQ(StrReplaceChar(QStringLiteral("2, 1, 0"), u',', u'.'), "2. 1. 0");
    // The separator comes first. It matches without regard to case, and the result keeps the
    // text's own case.
    EXPECT_EQ(StrBefore(QStringLiteral("INFO"), QStringLiteral("VS_VERSION_info_x")), "VS_VERSION_");
    EXPECT_EQ(StrBefore(QStringLiteral("="), QStringLiteral("no separator")), "no separator");
    EXPECT_EQ(StrRestOf(QStringLiteral("abcdef"), 3), "cdef");
    EXPECT_EQ(StrRestOf(QStringLiteral("abc"), 7), "");
    EXPECT_EQ(StrResetLength(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), "abc");
    EXPECT_EQ(StrResetLength(QStringLiteral("abc")), "abc");
}
