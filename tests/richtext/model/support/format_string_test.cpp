/*
 * Checks how numbered and plain %s placeholders are filled from a list of strings, and what is
 * left in the text unchanged.
 */
#include "richtext/model/support/format_string.h"

#include <gtest/gtest.h>

TEST(FormatString, PlaceholdersAndLiterals)
{
    const QStringList args{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // A numbered placeholder also moves the counter for plain ones: %2:s-%0:s-%s takes C, then A,
    // then the argument after 0, which is B.
    const struct
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%s.%s", "A.B"},
        {"%1:s.%s", "B.C"},
        {"%2:s-%0:s-%s", "C-A-B"},
        {"(%s)", "(A)"},
        {"100%%", "100%"},
        // Specifiers the formatter does not know, and arguments that do not exist, stay as written.
        {"%d %x %5s %-s", "%d %x %5s %-s"},
        {"%3:s %99999999999:s", "%3:s %99999999999:s"},
        {"%s%s%s%s", "ABC%s"},
        {"end %", "end %"},
        {"%0s %:s", "%0s %:s"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DVFormatString(QString::fromUtf8(c.format), args), QString::fromUtf8(c.expected)) << c.format;
}

TEST(FormatString, TakesTheArgumentsAsTheyAre)
{
    // The inserted %s is not scanned again, and %% followed by s gives a literal %s.
    EXPECT_EQ(DVFormatString(QStringLiteral("%0:s%%s"), {QStringLiteral("%s")}), QStringLiteral("%s%s"));
    EXPECT_EQ(DVFormatString(QStringLiteral("·"), QStringList(20)), QStringLiteral("·"));
}
