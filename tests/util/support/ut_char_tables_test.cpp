// Character types and case maps of the 8-bit code page and of UTF-16; the replacement byte; code pages of languages.
#include "platform/code_page.h"
#include "util/support/ut_char_tables.h"

#include <gtest/gtest.h>

// Looks up sample characters in the type and case tables, first for single bytes of the system
// code page and then for UTF-16 units, and finally maps languages to code pages. Each row holds
// the complete set of type flags, compared for equality, so a surplus flag fails just as a lacking
// one does.
TEST(CharTables, TheSystemCodePagesBytesAreClassedAndCaseMapped)
{
    // Stops the test on another code page, where the bytes from 0x80 up would stand for other
    // characters and the rows would not apply.
    ASSERT_EQ(SystemCodePage(), 1251);
    const struct
    {
        unsigned char Byte;
        std::uint16_t Type;
        // Toggle swaps the case: 0xC0 becomes 0xE0 and 0xFF becomes 0xDF. A byte without case maps
        // to itself in all three.
        unsigned char Lower, Upper, Toggle;
    } cases[] = {
        {'A', ctUpper | ctAlpha | ctHexDigit | ctDefined, 'a', 'A', 'a'},
        {'g', ctLower | ctAlpha | ctDefined, 'g', 'G', 'G'},
        {'7', ctDigit | ctHexDigit | ctDefined, '7', '7', '7'},
        {' ', ctSpace | ctBlank | ctDefined, ' ', ' ', ' '},
        {'\t', ctSpace | ctBlank | ctControl | ctDefined, '\t', '\t', '\t'},
        {'$', ctPunct | ctDefined, '$', '$', '$'},
        {0xC0, ctUpper | ctAlpha | ctDefined, 0xE0, 0xC0, 0xE0}, // А
        {0xFF, ctLower | ctAlpha | ctDefined, 0xFF, 0xDF, 0xDF}, // я
        {0xA8, ctUpper | ctAlpha | ctDefined, 0xB8, 0xA8, 0xB8}, // Ё
        {0x98, 0, 0x98, 0x98, 0x98},                            // undefined in this code page
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiCharType(c.Byte), c.Type) << int(c.Byte);
        EXPECT_EQ(AnsiCharLower(c.Byte), c.Lower) << int(c.Byte);
        EXPECT_EQ(AnsiCharUpper(c.Byte), c.Upper) << int(c.Byte);
        EXPECT_EQ(AnsiCharToggleCase(c.Byte), c.Toggle) << int(c.Byte);
        // The expectation is derived from the row's flags, so the predicates must agree with
        // AnsiCharType.
        EXPECT_EQ(AnsiCharIsUpper(c.Byte), (c.Type & ctUpper) != 0);
        EXPECT_EQ(AnsiCharIsLower(c.Byte), (c.Type & ctLower) != 0);
    }
    EXPECT_EQ(AnsiReplacementChar(), '?');
}

TEST(CharTables, EveryUtf16UnitIsClassedAndCaseMapped)
{
    const struct
    {
        char16_t Unit;
        std::uint16_t Type;
        // Each mapping yields exactly one unit, so a character whose other case needs several
        // stays as it is. A lone surrogate such as 0xD800 counts as defined but has no class,
        // while the unassigned 0x0378 has no flags at all.
        char16_t Lower, Upper, Toggle;
    } cases[] = {
        {u'Ж', ctUpper | ctAlpha | ctDefined, u'ж', u'Ж', u'ж'},
        {u'ß', ctLower | ctAlpha | ctDefined, u'ß', u'ß', u'ß'}, // no single upper unit
        {u'٣', ctDigit | ctDefined, u'٣', u'٣', u'٣'},
        {0x00A0, ctSpace | ctBlank | ctDefined, 0x00A0, 0x00A0, 0x00A0},
        {0xD800, ctDefined, 0xD800, 0xD800, 0xD800},
        {0x0378, 0, 0x0378, 0x0378, 0x0378},
    };
    for (const auto& c : cases) {
        const QChar unit(c.Unit);
        EXPECT_EQ(CharType(unit), c.Type) << int(c.Unit);
        EXPECT_EQ(CharLower(unit), QChar(c.Lower)) << int(c.Unit);
        EXPECT_EQ(CharUpper(unit), QChar(c.Upper)) << int(c.Unit);
        EXPECT_EQ(CharToggleCase(unit), QChar(c.Toggle)) << int(c.Unit);
        EXPECT_EQ(CharIsUpper(unit), (c.Type & ctUpper) != 0);
        EXPECT_EQ(CharIsLower(unit), (c.Type & ctLower) != 0);
    }
}

TEST(CharTables, ALanguagesCodePageOrTheSystemsWhenItHasNone)
{
    EXPECT_EQ(LocaleAnsiCodePage(QLocale::Russian), 1251);
    EXPECT_EQ(LocaleAnsiCodePage(QLocale::English), 1252);
    EXPECT_EQ(LocaleAnsiCodePage(QLocale::Polish), 1250);
    EXPECT_EQ(LocaleAnsiCodePage(QLocale::Greek), 1253);
    // Compared with the call and not with a number, because the fallback follows the system's
    // setting.
    EXPECT_EQ(LocaleAnsiCodePage(QLocale::Hindi), SystemCodePage());
}
