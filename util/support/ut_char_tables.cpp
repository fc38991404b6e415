/*
 * Answers character questions by table lookup. TypeOf turns Qt's Unicode properties into type
 * bits, and two sets of tables are filled from it: 256 entries for the bytes of the system code
 * page, each byte going to Unicode and back, and 65536 for the UTF-16 units. Each set is built on
 * the first call that needs it and only read afterwards, so the 8-bit one keeps the code page
 * found then. The last two functions use no table: one asks the converter for its replacement
 * byte, the other picks a code page by language.
 */
#include "util/support/ut_char_tables.h"

#include "platform/code_page.h"
#include "util/support/ut_errors.h"

#include <array>
#include <memory>
#include <optional>

namespace {

// The bits add up: 'A' is defined, upper, a letter and a hex digit, 0x0200 + 0x0001 + 0x0100 +
// 0x0080 = 0x0381. An unassigned character has no bit at all, which tells it from a defined one of
// no special class.
std::uint16_t TypeOf(QChar c)
{
    const QChar::Category category = c.category();
    if (category == QChar::Other_NotAssigned)
        return 0;
    std::uint16_t type = ctDefined;
    if (category == QChar::Other_Surrogate)
        return type;
    if (c.isUpper())
        type |= ctUpper;
    if (c.isLower())
        type |= ctLower;
    if (c.isDigit())
        type |= ctDigit;
    if (c.isSpace())
        type |= ctSpace;
    if (c.isPunct() || c.isSymbol())
        type |= ctPunct;
    if (category == QChar::Other_Control)
        type |= ctControl;
    // Unicode counts the tab as a control character, so the category test alone would miss it;
    // line breaks are ctSpace but not ctBlank.
    if (c == u'\t' || category == QChar::Separator_Space)
        type |= ctBlank;
    if (c.isLetter())
        type |= ctAlpha;
    // Only ASCII counts here, while isDigit above also takes decimal digits of other scripts.
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))
        type |= ctHexDigit;
    return type;
}

// Types and the lower, upper and toggled maps of n characters.
template <class TChar, std::size_t N>
struct TCharTables
{
    std::array<std::uint16_t, N> Type{};
    std::array<TChar, N> Lower{}, Upper{}, Toggle{};

    void Set(std::size_t i, std::uint16_t type, TChar lower, TChar upper)
    {
        Type[i] = type;
        Lower[i] = lower;
        Upper[i] = upper;
        const TChar self = static_cast<TChar>(i);
        // The type bits decide, not the maps: a titlecase letter has neither case bit and stays
        // itself, though Lower and Upper change it.
        Toggle[i] = (type & ctUpper) ? lower : (type & ctLower) ? upper : self;
    }
};

using TAnsiTables = TCharTables<unsigned char, 256>;
using TWideTables = TCharTables<char16_t, 65536>;

// The byte of c in the system code page; fallback when it has none (or several).
unsigned char AnsiByte(QChar c, unsigned char fallback)
{
    // In code page 1252 the capital of the micro sign (byte 0xB5) is a Greek letter the page
    // lacks, so with fallback 0xB5 the byte maps to itself.
    const auto bytes = TextToCodePageExact(CodePageSystem, QStringView(&c, 1));
    return bytes && bytes->size() == 1 ? static_cast<unsigned char>(bytes->at(0)) : fallback;
}

const TAnsiTables& AnsiTables()
{
    // The language runs this initialiser once, even when several threads arrive together, so
    // readers need no lock.
    static const TAnsiTables tables = [] {
        TAnsiTables t;
        const int codePage = ResolveCodePage(CodePageSystem);
        for (int i = 0; i < 256; ++i) {
            const auto byte = static_cast<unsigned char>(i);
            const std::optional<QChar> c = SingleByteChar(codePage, byte);
            if (!c)
                t.Set(byte, 0, byte, byte);
            else
                t.Set(byte, TypeOf(*c), AnsiByte(c->toLower(), byte), AnsiByte(c->toUpper(), byte));
        }
        return t;
    }();
    return tables;
}

const TWideTables& WideTables()
{
    static const auto tables = [] {
        // Four arrays of 65536 two-byte entries take 512 KB, too much to build comfortably on a
        // thread's stack; the static pointer then keeps them for later calls.
        auto t = std::make_unique<TWideTables>();
        for (std::size_t i = 0; i < 65536; ++i) {
            const QChar c(static_cast<char16_t>(i));
            t->Set(i, TypeOf(c), c.toLower().unicode(), c.toUpper().unicode());
        }
        return t;
    }();
    return *tables;
}

} // namespace

std::uint16_t AnsiCharType(unsigned char c) { return AnsiTables().Type[c]; }
unsigned char AnsiCharLower(unsigned char c) { return AnsiTables().Lower[c]; }
unsigned char AnsiCharUpper(unsigned char c) { return AnsiTables().Upper[c]; }
unsigned char AnsiCharToggleCase(unsigned char c) { return AnsiTables().Toggle[c]; }
bool AnsiCharIsUpper(unsigned char c) { return (AnsiCharType(c) & ctUpper) != 0; }
bool AnsiCharIsLower(unsigned char c) { return (AnsiCharType(c) & ctLower) != 0; }

std::uint16_t CharType(QChar c) { return WideTables().Type[c.unicode()]; }
QChar CharLower(QChar c) { return QChar(WideTables().Lower[c.unicode()]); }
QChar CharUpper(QChar c) { return QChar(WideTables().Upper[c.unicode()]); }
QChar CharToggleCase(QChar c) { return QChar(WideTables().Toggle[c.unicode()]); }
bool CharIsUpper(QChar c) { return (CharType(c) & ctUpper) != 0; }
bool CharIsLower(QChar c) { return (CharType(c) & ctLower) != 0; }

char AnsiReplacementChar()
{
    // A noncharacter: no code page holds it, so the converter puts in its replacement.
    const char16_t unmapped = 0xFFFF;
    const auto bytes = TextToCodePage(CodePageSystem, QStringView(&unmapped, 1));
    // An answer of several bytes, or of none, cannot be returned as one char, so it raises just as
    // a failed conversion does.
    if (!bytes || bytes->size() != 1)
        throw EUtInternalError(QStringLiteral("Failed to get ANSI replacement character"));
    return bytes->at(0);
}

// The language alone decides, without script or country: Serbian gets the Cyrillic page and
// Chinese gets 936 wherever it is written.
int LocaleAnsiCodePage(QLocale::Language language)
{
    switch (language) {
    case QLocale::Russian: case QLocale::Ukrainian: case QLocale::Belarusian: case QLocale::Bulgarian:
    case QLocale::Serbian: case QLocale::Macedonian: case QLocale::Kazakh: case QLocale::Kyrgyz:
    case QLocale::Tatar: case QLocale::Mongolian: case QLocale::Bashkir: case QLocale::Tajik:
        return 1251;
    case QLocale::Polish: case QLocale::Czech: case QLocale::Slovak: case QLocale::Hungarian:
    case QLocale::Slovenian: case QLocale::Croatian: case QLocale::Romanian: case QLocale::Albanian:
    case QLocale::Bosnian:
        return 1250;
    case QLocale::Greek: return 1253;
    case QLocale::Turkish: case QLocale::Azerbaijani: case QLocale::Uzbek: return 1254;
    case QLocale::Hebrew: case QLocale::Yiddish: return 1255;
    case QLocale::Arabic: case QLocale::Persian: case QLocale::Urdu: return 1256;
    case QLocale::Estonian: case QLocale::Latvian: case QLocale::Lithuanian: return 1257;
    case QLocale::Vietnamese: return 1258;
    case QLocale::Thai: return 874;
    case QLocale::Japanese: return 932;
    case QLocale::Chinese: return 936;
    case QLocale::Korean: return 949;
    case QLocale::English: case QLocale::German: case QLocale::French: case QLocale::Spanish:
    case QLocale::Italian: case QLocale::Portuguese: case QLocale::Dutch: case QLocale::Danish:
    case QLocale::NorwegianBokmal: case QLocale::NorwegianNynorsk: case QLocale::Swedish:
    case QLocale::Finnish: case QLocale::Icelandic: case QLocale::Catalan: case QLocale::Basque:
    case QLocale::Galician: case QLocale::Irish: case QLocale::Afrikaans: case QLocale::Indonesian:
    case QLocale::Malay: case QLocale::Swahili:
        return 1252;
    default: return SystemCodePage();
    }
}
