// GetDelimitedItem over a table of cases.
#include "app/core/delimited_item.h"

#include <QChar>
#include <QString>

#include <gtest/gtest.h>

TEST(GetDelimitedItem, TableOfCases)
{
    struct TCase
    {
        int N;
        const char* S;
        char Delimiter;
        const char* Expected;
    };
    // Items count from 1: "a,b,,d" has "a", "b", an empty item and "d". Numbers past the end, 0
    // and negative ones also give an empty text, so the result alone does not tell an empty item
    // from a missing one.
    const TCase cases[] = {
        {1, "a,b,,d", ',', "a"},
        {2, "a,b,,d", ',', "b"},
        {3, "a,b,,d", ',', ""},
        {4, "a,b,,d", ',', "d"},
        {5, "a,b,,d", ',', ""},
        {0, "a,b,,d", ',', ""},
        {-1, "a,b,,d", ',', ""},
        {1, "", ',', ""},
        {2, "", ',', ""},
        {1, "whole", ',', "whole"},
        {2, "whole", ',', ""},
        {1, ",lead", ',', ""},
        {2, ",lead", ',', "lead"},
        {2, "trail,", ',', ""},
        {3, "100/200/300", '/', "300"},
        {2, "12/345/6", '/', "345"},
        {2, "a,b", '/', ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GetDelimitedItem(c.N, QString::fromUtf8(c.S), QChar(c.Delimiter)),
                  QString::fromUtf8(c.Expected))
            << "N=" << c.N << " S=\"" << c.S << "\"";
    // Cyrillic letters take two bytes each in UTF-8, so this shows that the text is split by
    // characters.
    EXPECT_EQ(GetDelimitedItem(2, QString::fromUtf8("Иванов;Пётр;Ильич"), ';'),
              QString::fromUtf8("Пётр"));
}
