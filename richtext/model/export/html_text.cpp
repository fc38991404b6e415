/*
 * Turns text, attribute values, code page numbers and fonts into the bytes and tags of an HTML
 * page. DVUAppendHTMLText escapes and encodes UTF-16 bytes in one pass, DVMakeHTMLStrA and
 * DVMakeHTMLStrW only escape, and DVWideToHTMLStr only encodes, so markup must be complete before
 * it gets there. Fonts of both kinds are first reduced to a THTMLFontView; opening and closing
 * tags come from the same comparisons, so both calls of a pair need the same fonts and flags. The
 * only shared state is constant tables, one of them built on first use.
 */
#include "richtext/model/export/html_text.h"

#include "platform/font.h"
#include "richtext/model/styles/font_info.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// Code unit i of little-endian UTF-16: the bytes 41 04 give 0x0441. The casts to uchar keep a byte
// above 0x7F from being sign-extended into the other half.
char16_t UnitAt(const TDVRawByteString& s, qsizetype i)
{
    return char16_t(uchar(s.at(2 * i)) | (uchar(s.at(2 * i + 1)) << 8));
}

bool Xhtml(TDVSaveOptions Options)
{
    return Options.Contains(dvsoXHTML);
}

} // namespace

// Escapes one character of a run; PrevWasSpace carries the state from call to call, so the caller
// keeps it for the whole run. A blank written as "&nbsp;" clears the flag, so blanks alternate:
// three of them after a letter give " ", "&nbsp;", " ". The last character of a text, if a blank,
// is always "&nbsp;", as HTML would drop it.
QByteArray DVUEscapeHTMLChar(char Ch, bool& PrevWasSpace, bool KeepAsCode, bool IsLast)
{
    if (KeepAsCode) {
        PrevWasSpace = false;
        return QByteArray(1, Ch);
    }
    switch (Ch) {
    case '&':
        PrevWasSpace = false;
        return "&amp;";
    case '<':
        PrevWasSpace = false;
        return "&lt;";
    case '>':
        PrevWasSpace = false;
        return "&gt;";
    case ' ':
        if (IsLast || PrevWasSpace) {
            PrevWasSpace = false;
            return "&nbsp;";
        }
        PrevWasSpace = true;
        return " ";
    default:
        PrevWasSpace = false;
        return QByteArray(1, Ch);
    }
}

// An empty result means that the character needs no entity and is to be written as it is;
// AppendSymbol relies on this.
QByteArray DVUHTMLEntityOfChar(QChar Ch)
{
    switch (Ch.unicode()) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case 0xA0:
        return "&nbsp;";
    default:
        return {};
    }
}

namespace {

// Copies without a terminating zero and returns the new end; the caller has made the room.
char* AppendLiteral(char* d, const char* Text, size_t Size)
{
    std::memcpy(d, Text, Size);
    return d + Size;
}

// Writes Value without a terminating zero and returns the end; up to 10 bytes are needed. The
// length is found first, because the digits are filled in from the right: 65535 has length 5, puts
// down "35", then "55", and the remaining 6 goes in front.
char* AppendDecimal(char* d, uint Value)
{
    // Two digits at a time.
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    const int length = Value < 10 ? 1
        : Value < 100            ? 2
        : Value < 1000           ? 3
        : Value < 10000          ? 4
        : Value < 100000         ? 5
        : Value < 1000000        ? 6
        : Value < 10000000       ? 7
        : Value < 100000000      ? 8
        : Value < 1000000000     ? 9
                                 : 10;
    char* e = d + length;
    while (Value >= 100) {
        const uint pair = Value % 100 * 2;
        Value /= 100;
        *--e = pairs[pair + 1];
        *--e = pairs[pair];
    }
    // One or two digits are left here. Zero comes this way too and gives "0".
    if (Value >= 10) {
        *--e = pairs[Value * 2 + 1];
        *--e = pairs[Value * 2];
    } else {
        *--e = char('0' + Value);
    }
    return d + length;
}

// "&#N;" of every code unit of the basic plane, 8 bytes a slot (the longest, "&#65535;", fills
// one), with its length: copying a slot whole is cheaper than writing the digits.
struct TReferenceTable
{
    TReferenceTable()
    {
        for (uint code = 0; code < 0x10000; ++code) {
            char* d = Text[code];
            d = AppendDecimal(AppendLiteral(d, "&#", 2), code);
            *d++ = ';';
            // The length counts the "&#" and the semicolon: code 233 gives "&#233;", which is 6.
            Length[code] = std::uint8_t(d - Text[code]);
        }
    }
    char Text[0x10000][8];
    std::uint8_t Length[0x10000];
};

const TReferenceTable& ReferenceTable()
{
    // The table takes 576 KB, so it lives on the heap and is built only when references are first
    // asked for. The static initialisation runs once even if several threads arrive together.
    static const std::unique_ptr<TReferenceTable> table = std::make_unique<TReferenceTable>();
    return *table;
}

// Appends the reference of a code unit of the basic plane; needs 8 bytes of room.
char* AppendReference(char* d, const TReferenceTable& Table, char32_t Code)
{
    // All 8 bytes are copied whatever the length; those past the reference are overwritten by the
    // next append or cut off at the end. Code must be below 0x10000, the size of the table.
    std::memcpy(d, Table.Text[Code], 8);
    return d + Table.Length[Code];
}

// Writes the lead byte and all but the last continuation byte in the branches, the last one after
// them. There is no one-byte form, so Code must be at least 0x80. U+20AC becomes E2 82 AC.
char* AppendUTF8(char* d, char32_t Code)
{
    if (Code < 0x800) {
        *d++ = char(0xC0 | (Code >> 6));
    } else if (Code < 0x10000) {
        *d++ = char(0xE0 | (Code >> 12));
        *d++ = char(0x80 | ((Code >> 6) & 0x3F));
    } else {
        *d++ = char(0xF0 | (Code >> 18));
        *d++ = char(0x80 | ((Code >> 12) & 0x3F));
        *d++ = char(0x80 | ((Code >> 6) & 0x3F));
    }
    *d++ = char(0x80 | (Code & 0x3F));
    return d;
}

// What an ASCII character of text becomes in HTML: itself, nothing (a control a page may not
// hold) or an entity (&, <, >, a blank that may be one).
enum TAsciiKind : std::uint8_t { akPlain, akDropped, akEntity };

constexpr std::array<std::uint8_t, 128> AsciiKinds()
{
    // Zero is akPlain, so whatever is not set below, 0x7F included, passes as it is.
    std::array<std::uint8_t, 128> kinds{};
    for (char32_t c = 0; c < 0x20; ++c)
        kinds[c] = c == u'\t' || c == u'\n' || c == u'\r' ? akPlain : akDropped;
    kinds['&'] = kinds['<'] = kinds['>'] = kinds[' '] = akEntity;
    return kinds;
}

constexpr std::array<std::uint8_t, 128> AsciiKindTable = AsciiKinds();

} // namespace

// Appends to Out and leaves what it already holds. The text is little-endian UTF-16, two bytes a
// unit, hence the check for an even length before the loop. For example " a  b " becomes "&nbsp;a
// &nbsp;b&nbsp;". With KeepAsCode the markup characters and blanks stay raw, but forbidden
// controls are still dropped.
void DVUAppendHTMLText(QByteArray& Out, const TDVRawByteString& s, bool KeepAsCode, bool UTF8)
{
    DVCheckEvenLength(s.size());
    const qsizetype n = s.size() / 2;
    // At most 6 bytes ("&nbsp;") per code unit in UTF-8, 8 ("&#65535;") with references: room for
    // that is made block by block, so that a long text does not ask for six or eight times its size.
    const qsizetype perUnit = UTF8 ? 6 : 8;
    constexpr qsizetype BlockUnits = 16384;
    // The count of finished bytes in Out; what lies behind it is only room for the block in hand.
    qsizetype written = Out.size();
    char* d = nullptr;
    const uchar* p = reinterpret_cast<const uchar*>(s.constData());
    const uchar* const end = p + 2 * n;
    const auto unitAt = [](const uchar* q) { return char32_t(q[0] | (q[1] << 8)); };
    // Blanks that HTML would collapse (leading, trailing, after another blank) become "&nbsp;".
    bool entitySpace = !KeepAsCode;
    const TReferenceTable* references = UTF8 ? nullptr : &ReferenceTable();
    for (const uchar* blockEnd = p; p < end; p += 2) {
        if (p >= blockEnd) {
            // One unit more than the block: a surrogate pair may end past it.
            blockEnd = p + 2 * std::min<qsizetype>(BlockUnits, (end - p) / 2);
            // The write position is kept as an offset across the resize, which may move the buffer
            // and leave d pointing into the old one.
            if (d)
                written = d - Out.constData();
            // The extra unit matters with references: "&#1114111;" takes 10 bytes, more than the 8
            // of one unit, and a pair that starts on the last unit of a block has only that one
            // unit counted. A full block asks for 16385 * 8 = 131080 bytes.
            Out.resize(written + ((blockEnd - p) / 2 + 1) * perUnit);
            d = Out.data() + written;
        }
        char32_t code = unitAt(p);
        if (code < 0x80) {
            const char c = char(code);
            const std::uint8_t kind = AsciiKindTable[code];
            // A dropped control leaves entitySpace alone, so blanks on both sides of it count as
            // neighbours.
            if (kind == akDropped)
                continue;
            if (kind == akPlain || KeepAsCode) {
                *d++ = c;
                entitySpace = false;
                continue;
            }
            if (c == ' ') {
                // A blank is an entity at the start, after a plain blank and at the very end. Each
                // entity resets the flag, so the next blank may be plain and give the browser a
                // place to break the line.
                if (entitySpace || p + 2 == end) {
                    d = AppendLiteral(d, "&nbsp;", 6);
                    entitySpace = false;
                } else {
                    *d++ = ' ';
                    entitySpace = true;
                }
                continue;
            }
            // Only "&", "<" and ">" are left of the entity kind here.
            d = c == '&' ? AppendLiteral(d, "&amp;", 5) : AppendLiteral(d, c == '<' ? "&lt;" : "&gt;", 4);
        } else if (references && code > 0xA0 && !QChar::isSurrogate(code)) {
            // The table serves the codes above 0xA0; 0x80 to 0x9F take the slower way below with
            // the same form of result. Surrogates are kept out, since a pair needs one reference
            // for both halves.
            d = AppendReference(d, *references, code);
        } else if (code == 0xA0 && (!KeepAsCode || !UTF8)) {
            // With references a non-breaking space is an entity even in code, as its byte form
            // would depend on the page's encoding. In UTF-8 code it falls to the next branch and
            // becomes C2 A0.
            d = AppendLiteral(d, "&nbsp;", 6);
        } else if (UTF8 && code < 0x800) {
            // The common case of the alphabets after Latin, Cyrillic among them.
            d[0] = char(0xC0 | (code >> 6));
            d[1] = char(0x80 | (code & 0x3F));
            d += 2;
        } else {
            // A character beyond the basic plane is one character (and one reference to its code
            // point: a reference to half of a surrogate pair would be read as a replacement
            // character); a lone half becomes the replacement character in UTF-8.
            if (QChar::isHighSurrogate(code) && p + 2 < end && QChar::isLowSurrogate(unitAt(p + 2))) {
                // The halves D83D DE00 join to 0x1F600, written as "&#128512;" or as four UTF-8
                // bytes. The step of p skips the low half; the loop then moves past the high one.
                code = QChar::surrogateToUcs4(char16_t(code), char16_t(unitAt(p + 2)));
                p += 2;
            }
            if (!UTF8) {
                d = AppendDecimal(AppendLiteral(d, "&#", 2), uint(code));
                *d++ = ';';
            } else {
                // Codes below 0x800 were handled above, so three or four bytes are written here.
                d = AppendUTF8(d, QChar::isSurrogate(code) ? char32_t(QChar::ReplacementCharacter) : code);
            }
        }
        // Reached by everything that is neither a blank nor a plain character: a blank after it
        // may be an ordinary one again.
        entitySpace = false;
    }
    // Cuts off the unused room of the last block. For an empty text d is still null and Out keeps
    // its old length.
    Out.truncate(d ? d - Out.constData() : written);
}

QByteArray DVUMakeHTMLText(const TDVRawByteString& s, bool KeepAsCode)
{
    QByteArray result;
    DVUAppendHTMLText(result, s, KeepAsCode, true);
    return result;
}

// Beyond ASCII everything becomes a reference, so the result reads the same whatever encoding the
// page declares.
QByteArray DVUMakeHTMLTextEntities(const TDVRawByteString& s, bool KeepAsCode)
{
    QByteArray result;
    DVUAppendHTMLText(result, s, KeepAsCode, false);
    return result;
}

namespace {

// What a character becomes: itself, or an entity of that many characters.
enum THTMLCharKind : std::uint8_t { hckPlain, hckAmpersand, hckLess, hckGreater, hckBlank };

constexpr std::array<std::uint8_t, 128> HTMLCharKinds()
{
    // Zero is hckPlain, the kind of every character not named below.
    std::array<std::uint8_t, 128> kinds{};
    kinds['&'] = hckAmpersand;
    kinds['<'] = hckLess;
    kinds['>'] = hckGreater;
    kinds[' '] = hckBlank;
    return kinds;
}

constexpr std::array<std::uint8_t, 128> CharKinds = HTMLCharKinds();

template <typename TChar>
THTMLCharKind KindOf(TChar c)
{
    // A plain char may be signed: without this cast a byte such as 0xC3 would be a negative index.
    // As an unsigned value it is above 127 and plain, so the bytes of a multi-byte UTF-8 character
    // pass untouched.
    const auto code = static_cast<std::make_unsigned_t<TChar>>(c);
    return code < 128 ? THTMLCharKind(CharKinds[code]) : hckPlain;
}

template <typename TChar, size_t N>
TChar* PutLiteral(TChar* d, const char (&Text)[N])
{
    // N counts the literal's terminating zero, which must not be written.
    for (size_t i = 0; i + 1 < N; ++i)
        *d++ = TChar(Text[i]);
    return d;
}

// Replacing each pair of blanks by "&nbsp; " until none is left turns a run of n blanks into
// n - 1 "&nbsp;" and one blank, which is what the run gets here. The result's length is counted
// first, so that it is written in place; a text with nothing to replace comes back as it is.
template <typename TText, typename TChar>
TText MakeHTMLStr(const TText& s)
{
    const qsizetype n = s.size();
    const TChar* p = reinterpret_cast<const TChar*>(s.constData());
    // True for a blank followed by another one. So the last blank of a run stays an ordinary
    // blank, and a single blank at either end of the text is not changed, unlike in
    // DVUAppendHTMLText.
    const auto blankPair = [&](qsizetype i) { return i + 1 < n && p[i + 1] == TChar(' '); };
    // The growth over the source: "&amp;" adds 4 to its character, "&lt;" and "&gt;" add 3,
    // "&nbsp;" adds 5. For "a   b" two blanks count, so 5 characters become 15: "a&nbsp;&nbsp; b".
    qsizetype extra = 0;
    for (qsizetype i = 0; i < n; ++i) {
        switch (KindOf(p[i])) {
        case hckPlain:
            break;
        case hckAmpersand:
            extra += 4;
            break;
        case hckLess:
        case hckGreater:
            extra += 3;
            break;
        case hckBlank:
            if (blankPair(i))
                extra += 5;
            break;
        }
    }
    if (extra == 0)
        return s;
    // The buffer is uninitialised and has exactly the counted size, so the loop below must decide
    // for each character as the count did. A new entity has to be added in both places.
    TText result(n + extra, Qt::Uninitialized);
    TChar* d = reinterpret_cast<TChar*>(result.data());
    for (qsizetype i = 0; i < n; ++i) {
        const TChar c = p[i];
        switch (KindOf(c)) {
        case hckPlain:
            *d++ = c;
            break;
        case hckAmpersand:
            d = PutLiteral(d, "&amp;");
            break;
        case hckLess:
            d = PutLiteral(d, "&lt;");
            break;
        case hckGreater:
            d = PutLiteral(d, "&gt;");
            break;
        case hckBlank:
            d = blankPair(i) ? PutLiteral(d, "&nbsp;") : PutLiteral(d, " ");
            break;
        }
    }
    return result;
}

} // namespace

// With NoEscape the bytes are returned unchanged, for text that is markup already.
QByteArray DVMakeHTMLStrA(const QByteArray& s, bool NoEscape)
{
    return NoEscape ? s : MakeHTMLStr<QByteArray, char>(s);
}

QString DVMakeHTMLStrW(const QString& s)
{
    return MakeHTMLStr<QString, char16_t>(s);
}

// The same set that AsciiKinds marks as dropped; the two have to change together, or text and
// ready markup would treat controls differently.
bool DVIsHTMLDroppedControl(char32_t Code)
{
    return Code < 0x20 && Code != u'\t' && Code != u'\n' && Code != u'\r';
}

// The name for the page's charset declaration, empty when there is none; DVHTMLPageCodePage takes
// an empty name as "not usable for a page".
QByteArray DVGetHTMLCodePageName(int CodePage)
{
    if (CodePage >= 1250 && CodePage <= 1258)
        return "Windows-" + QByteArray::number(CodePage);
    // The part number is the distance from 28590: 28605 gives "ISO-8859-15".
    if (CodePage >= 28591 && CodePage <= 28606)
        return "ISO-8859-" + QByteArray::number(CodePage - 28590);
    switch (CodePage) {
    case 874:
        return "Windows-874";
    case 932:
        return "shift_jis";
    case 936:
        return "gb2312";
    case 949:
        return "EUC-KR";
    case 950:
        return "big5";
    case 866:
        return "IBM866";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 10000:
        return "macintosh";
    case 10007:
        return "x-mac-cyrillic";
    case 20127:
        return "US-ASCII";
    case CP_UTF8:
        return "UTF-8";
    default:
        return {};
    }
}

// The code page a page is really written in. It must be one that can be converted to and that has
// a name to declare; otherwise US-ASCII is used, and DVWideToHTMLStr writes all other characters
// as references.
int DVHTMLPageCodePage(int DefCodePage)
{
    const int codePage = ResolveCodePage(DefCodePage);
    return IsCodePageSupported(codePage) && !DVGetHTMLCodePageName(codePage).isEmpty() ? codePage : 20127;
}

// Encodes finished markup or text without escaping it, so "<" stays "<". The cheap ways come
// first: UTF-8, then pure ASCII, then the whole text in the page's code page; only a text with a
// character that page lacks is taken apart.
QByteArray DVWideToHTMLStr(const QString& s, TDVSaveOptions Options, int DefCodePage)
{
    QString text = s;
    text.removeIf([](QChar c) { return DVIsHTMLDroppedControl(c.unicode()); });
    if (Options.Contains(dvsoUTF8))
        return text.toUtf8();
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    const int codePage = DVHTMLPageCodePage(DefCodePage);
    if (const std::optional<QByteArray> bytes = TextToCodePageExact(codePage, text))
        return *bytes;
    // Character by character: what the code page lacks becomes a reference to its code point (an
    // unpaired surrogate to the replacement character).
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        // Half of a pair is not offered to the converter but goes straight to the reference
        // branch, where it becomes "&#65533;". A whole pair is converted as one piece of length 2.
        const std::optional<QByteArray> bytes = c.isSurrogate() && !pair
            ? std::nullopt
            : TextToCodePageExact(codePage, QStringView(text).mid(i, length));
        if (bytes) {
            out += *bytes;
        } else {
            const char32_t code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1))
                : c.isSurrogate()      ? char32_t(QChar::ReplacementCharacter)
                                       : char32_t(c.unicode());
            // On a Windows-1252 page U+0416 is written as "&#1046;". The number is the Unicode
            // code point, not a code of the page.
            out += "&#" + QByteArray::number(uint(code)) + ";";
        }
        i += length;
    }
    return out;
}

// Starts with a blank so that it can follow a name or an unquoted value: "<br" becomes "<br />".
QByteArray DVHTMLEmptyTagEnd(TDVSaveOptions Options)
{
    return Xhtml(Options) ? " /" : "";
}

// XHTML allows no attribute without a value, so the name is repeated as the value:
// noshade="noshade".
QByteArray DVHTMLBoolAttr(const QByteArray& Name, TDVSaveOptions Options)
{
    return Xhtml(Options) ? Name + "=\"" + Name + "\"" : Name;
}

// Quoted for XHTML, which demands it; a bare number is valid in HTML.
QByteArray DVHTMLIntAttrValue(int n, TDVSaveOptions Options)
{
    const QByteArray v = QByteArray::number(n);
    return Xhtml(Options) ? "\"" + v + "\"" : v;
}

QString DVHTMLIntAttrValueW(int n, TDVSaveOptions Options)
{
    return QString::fromLatin1(DVHTMLIntAttrValue(n, Options));
}

// Outside XHTML the value goes out bare, so it must be one word without blanks. Nothing is escaped
// here in either case.
QByteArray DVHTMLStrAttrValue(const QByteArray& s, TDVSaveOptions Options)
{
    if (!Xhtml(Options))
        return s;
    // A value that brings its quotes is not quoted twice. The size test keeps a single quote
    // character from counting as both ends.
    if (s.size() >= 2 && s.startsWith('"') && s.endsWith('"'))
        return s;
    return "\"" + s + "\"";
}

namespace {

// The entity of a character that may not stand in a quoted attribute value, or none.
const char* AttrEntity(char16_t c)
{
    switch (c) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'"':
        return "&quot;";
    default:
        return nullptr;
    }
}

} // namespace

// For values that stand between double quotes. Blanks stay as they are, since they do not collapse
// away as in text. The function must be applied once only: a second pass turns "&amp;" into
// "&amp;amp;".
QString DVEscapeHTMLAttrValue(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (const char* entity = AttrEntity(c.unicode()))
            out += QLatin1String(entity);
        else
            out += c;
    }
    return out;
}

QByteArray DVEscapeHTMLAttrValueA(const QByteArray& s)
{
    QByteArray out;
    out.reserve(s.size());
    for (const char c : s) {
        // Only ASCII characters have an entity, so bytes from 0x80 up are copied and UTF-8 stays
        // intact.
        if (const char* entity = AttrEntity(char16_t(uchar(c))))
            out += entity;
        else
            out += c;
    }
    return out;
}

// Returns the whole attribute or switch, not just the text, and nothing for an empty hint, so that
// callers can test the result for emptiness.
QString DVGetHintStr(TDVSaveFormat Format, const QString& Hint)
{
    if (Hint.isEmpty())
        return {};
    QString h = Hint;
    switch (Format) {
    case dvsfHTML:
        // Double quotes become apostrophes before the escaping, so no "&quot;" arises from the
        // hint: say "hi" & go gives title="say 'hi' &amp; go".
        return QStringLiteral("title=\"%1\"").arg(DVEscapeHTMLAttrValue(h.replace(u'"', u'\'')));
    case dvsfRTF:
        return QStringLiteral("\\o \"%1\"").arg(h.replace(u'"', u'\''));
    default:
        return Hint;
    }
}

// An empty result means that the number has no name here. 204 gives the same name as code page
// 1251 does in DVGetHTMLCodePageName.
QByteArray DVGetHTMLCharsetName(int Charset)
{
    switch (Charset) {
    case 0:
        return "Windows-1252";
    case 128:
        return "shift_jis";
    case 129:
        return "EUC-KR";
    case 130:
        return "CP1361";
    case 134:
        return "gb2312";
    case 136:
        return "big5";
    case 161:
        return "Windows-1253";
    case 162:
        return "Windows-1254";
    case 163:
        return "Windows-1258";
    case 177:
        return "Windows-1255";
    case 178:
        return "Windows-1256";
    case 186:
        return "Windows-1257";
    case 204:
        return "Windows-1251";
    case 222:
        return "Windows-874";
    case 238:
        return "Windows-1250";
    case 255:
        return "ascii";
    default:
        return {};
    }
}

// Maps points to the seven steps of the font tag. The bounds are inclusive: 12 gives 3, 13 gives
// 4, and all above 24 give 7. Zero and negative sizes fall into step 1.
int DVFontSizeToHTMLSize(int PointSize)
{
    if (PointSize <= 8)
        return 1;
    if (PointSize <= 10)
        return 2;
    if (PointSize <= 12)
        return 3;
    if (PointSize <= 14)
        return 4;
    if (PointSize <= 18)
        return 5;
    if (PointSize <= 24)
        return 6;
    return 7;
}

namespace {

// What the font tags and the marker CSS read of a text style or a font.
struct THTMLFontView
{
    QString FontName;
    int Size = 10;  // points
    int Height = 0; // pixels, used when Size is below 1
    TColor Color = clWindowText;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    int SubSuperScriptType = 0; // 0 normal, 1 subscript, 2 superscript
    int VShift = 0;
};

// Height stays 0 here, as a text style brings only its size in points.
THTMLFontView ViewOf(const TCustomDVFontInfo& f)
{
    THTMLFontView v;
    v.FontName = f.FontName;
    v.Size = f.Size;
    v.Color = f.Color;
    v.Bold = f.Style.Contains(TFontStyle::fsBold);
    v.Italic = f.Style.Contains(TFontStyle::fsItalic);
    v.Underline = f.Style.Contains(TFontStyle::fsUnderline);
    v.StrikeOut = f.Style.Contains(TFontStyle::fsStrikeOut);
    v.SubSuperScriptType = int(f.SubSuperScriptType);
    v.VShift = f.VShift;
    return v;
}

THTMLFontView ViewOf(const TFont& f)
{
    THTMLFontView v;
    v.FontName = f.Name();
    v.Size = f.Size();
    // A font's height may be negative by platform convention; CSS needs the plain amount. Script
    // type and shift keep their zeros, so a marker font never counts as sub- or superscript.
    v.Height = std::abs(f.Height());
    v.Color = f.Color();
    v.Bold = f.Style().Contains(TFontStyle::fsBold);
    v.Italic = f.Style().Contains(TFontStyle::fsItalic);
    v.Underline = f.Style().Contains(TFontStyle::fsUnderline);
    v.StrikeOut = f.Style().Contains(TFontStyle::fsStrikeOut);
    return v;
}

struct TStyleTag
{
    // A pointer to the flag's member lets one table drive both opening and closing, so their
    // orders cannot drift apart.
    bool THTMLFontView::*Flag;
    const char* Name;
};
// Opening order b, i, u, s; closing runs the other way.
constexpr std::array<TStyleTag, 4> StyleTags{{{&THTMLFontView::Bold, "b"}, {&THTMLFontView::Italic, "i"},
    {&THTMLFontView::Underline, "u"}, {&THTMLFontView::StrikeOut, "s"}}};

// Opens the styles that Has sets and Lacks does not; with a null Lacks, all that Has sets.
void OpenStyles(QString& out, const THTMLFontView& Has, const THTMLFontView* Lacks)
{
    for (const TStyleTag& t : StyleTags)
        if (Has.*t.Flag && (Lacks == nullptr || !(Lacks->*t.Flag)))
            out += QStringLiteral("<%1>").arg(t.Name);
}

void CloseStyles(QString& out, const THTMLFontView& Has, const THTMLFontView* Lacks)
{
    // Reverse order keeps the nesting right: "<b><u>" is closed by "</u></b>".
    for (auto it = StyleTags.rbegin(); it != StyleTags.rend(); ++it)
        if (Has.*it->Flag && (Lacks == nullptr || !(Lacks->*it->Flag)))
            out += QStringLiteral("</%1>").arg(it->Name);
}

// 1 subscript, 2 superscript, 0 neither.
int ScriptKind(const THTMLFontView& f)
{
    // An explicit type wins over the shift, which decides only for text without one: below the
    // line is subscript, above it superscript.
    if (f.SubSuperScriptType != 0)
        return f.SubSuperScriptType;
    return f.VShift < 0 ? 1 : (f.VShift > 0 ? 2 : 0);
}

// The script a run opens: its own, relative to a base only when the base has another.
int RunScriptKind(const THTMLFontView& f, const THTMLFontView& base, bool OnlyDifferences)
{
    const int k = ScriptKind(f);
    // A superscript run over a superscript base gives 0 and no tag. A normal run over such a base
    // gives 0 as well, since its own kind is 0.
    return OnlyDifferences && k == ScriptKind(base) ? 0 : k;
}

struct TDifferences
{
    bool Size, Color, Name;
};

TDifferences Differences(const THTMLFontView& a, const THTMLFontView& b, bool All, bool CompareName)
{
    // All marks size and colour as different without comparing, but a face is left out whenever
    // CompareName is false. Face names differing only in case are equal.
    return {All || a.Size != b.Size, All || a.Color != b.Color,
        CompareName && (All || QString::compare(a.FontName, b.FontName, Qt::CaseInsensitive) != 0)};
}

QString OpenTags(const THTMLFontView& f, const THTMLFontView& base, bool OnlyDifferences,
    bool CompareName, bool Scripts, TDVSaveOptions Options)
{
    // OnlyDifferences is turned round here, as Differences asks whether to take everything.
    // CloseTags must do the same.
    const TDifferences d = Differences(f, base, !OnlyDifferences, CompareName);
    QString attrs;
    if (d.Size)
        attrs += QStringLiteral(" size=") + DVHTMLIntAttrValueW(DVFontSizeToHTMLSize(f.Size), Options);
    if (d.Color)
        attrs += QStringLiteral(" color=") + DVGetHTMLRGBStrW(f.Color, true);
    if (d.Name)
        attrs += QStringLiteral(" face=\"%1\"").arg(DVEscapeHTMLAttrValue(f.FontName));
    QString out;
    // Without any attribute no font element is opened; CloseTags tests the same three differences
    // before it writes "</font>".
    if (!attrs.isEmpty())
        out = QStringLiteral("<font") + attrs + QStringLiteral(">");
    // Relative to a base, only what the text has and the base lacks is opened: closing a tag of the
    // base here would close an element opened outside and leave the nesting unbalanced.
    OpenStyles(out, f, OnlyDifferences ? &base : nullptr);
    // The script comes innermost, after font and styles. A bold superscript run that differs in
    // nothing else gives "<b><sup>".
    if (Scripts) {
        const int k = RunScriptKind(f, base, OnlyDifferences);
        if (k == 1)
            out += QStringLiteral("<sub>");
        else if (k == 2)
            out += QStringLiteral("<sup>");
    }
    return out;
}

QString CloseTags(const THTMLFontView& f, const THTMLFontView& base, bool OnlyDifferences,
    bool CompareName, bool Scripts)
{
    QString out;
    // Closes in the reverse order of OpenTags: script, then styles, then font.
    if (Scripts) {
        const int k = RunScriptKind(f, base, OnlyDifferences);
        if (k == 1)
            out += QStringLiteral("</sub>");
        else if (k == 2)
            out += QStringLiteral("</sup>");
    }
    CloseStyles(out, f, OnlyDifferences ? &base : nullptr);
    const TDifferences d = Differences(f, base, !OnlyDifferences, CompareName);
    if (d.Size || d.Color || d.Name)
        out += QStringLiteral("</font>");
    return out;
}

} // namespace

QString DVGetHTMLFontOpenTags(const TCustomDVFontInfo& TextStyle, const TCustomDVFontInfo& BaseStyle,
    bool OnlyDifferences, TDVSaveOptions Options)
{
    return OpenTags(ViewOf(TextStyle), ViewOf(BaseStyle), OnlyDifferences, true, true, Options);
}

QString DVGetHTMLFontCloseTags(
    const TCustomDVFontInfo& TextStyle, const TCustomDVFontInfo& BaseStyle, bool OnlyDifferences)
{
    return CloseTags(ViewOf(TextStyle), ViewOf(BaseStyle), OnlyDifferences, true, true);
}

// The font that the page's outer tags carry and that runs are compared with. Bold, scripts and the
// like are cleared, so a run whose style is bold opens its own "<b>" even if style 0 is bold too.
// With dvsoDefault0Style the whole of style 0 stays the base, and runs in it get no tags.
void DVGetHTMLPageFont(const TCustomDVFontInfo& Style0, TDVSaveOptions Options, TCustomDVFontInfo& PageFont)
{
    PageFont.Assign(Style0);
    if (Options.Contains(dvsoDefault0Style))
        return;
    PageFont.Style = {};
    PageFont.SubSuperScriptType = dvsssNormal;
    PageFont.VShift = 0;
}

// Writes only what differs from the base style. The later call to DVGetHTMLMarkerFontCloseTags
// needs the same UseFontName, or a "</font>" could be missing or left over.
QString DVGetHTMLMarkerFontOpenTags(
    const TFont& Font, const TCustomDVFontInfo& BaseStyle, bool UseFontName, TDVSaveOptions Options)
{
    return OpenTags(ViewOf(Font), ViewOf(BaseStyle), true, UseFontName, false, Options);
}

QString DVGetHTMLMarkerFontCloseTags(const TFont& Font, const TCustomDVFontInfo& BaseStyle, bool UseFontName)
{
    return CloseTags(ViewOf(Font), ViewOf(BaseStyle), true, UseFontName, false);
}

QByteArray DVGetMarkerFontCSS(const TFont& MarkerFont, bool WithFamily)
{
    const THTMLFontView Font = ViewOf(MarkerFont);
    QByteArray css;
    if (Font.Bold)
        DVAddStrSpace(css, "font-weight: bold;");
    if (Font.Italic)
        DVAddStrSpace(css, "font-style: italic;");
    // A size below 1 is no usable point size, so the height in pixels is taken instead.
    if (Font.Size < 1)
        DVAddStrSpace(css, "font-size: " + QByteArray::number(Font.Height) + "px;");
    else
        DVAddStrSpace(css, "font-size: " + QByteArray::number(Font.Size) + "pt;");
    if (WithFamily) {
        // These two symbol fonts are not named in the CSS; a list of ordinary fonts with wide
        // Unicode coverage takes their place.
        const bool symbolic = Font.FontName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0
            || Font.FontName.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0;
        const QByteArray family = symbolic ? QByteArray("'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial'")
                                           : "'" + Font.FontName.toUtf8() + "'";
        DVAddStrSpace(css, "font-family: " + family + ";");
    }
    // Both lines go into one property, because a second text-decoration would override the first.
    QByteArray decorations;
    if (Font.Underline)
        DVAddStrSpace(decorations, "underline");
    if (Font.StrikeOut)
        DVAddStrSpace(decorations, "line-through");
    if (!decorations.isEmpty())
        css += " text-decoration: " + decorations + ";";
    // The blank can be written outright: a font size always stands before it.
    css += " color: " + DVGetHTMLRGBStr(Font.Color, false) + ";";
    return css;
}

namespace {

// HTML for the Symbol-font codes 32..254: one character is written as it
// is, a longer entry as an entity name; empty entries are dropped.
const char* const SymbolEntities[223] = {" ", "!", "forall", "#", "exist", "%", "&", "?", "(", ")", "*", "+",
    ",", "-", ".", "/", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "cong", "Alpha", "Beta", "Chi", "Delta", "Epsilon", "Phi", "Gamma", "Eta", "Iota", "#977", "Kappa",
    "Lambda", "Mu", "Nu", "Omicron", "Pi", "Theta", "Rho", "Sigma", "Tau", "Upsilon", "sigmaf", "Omega", "Xi",
    "Psi", "Zeta", "[", "there4", "]", "perp", "_", "-", "alpha", "beta", "chi", "delta", "epsilon", "#981",
    "gamma", "eta", "iota", "phi", "kappa", "lambda", "mu", "nu", "omicron", "pi", "theta", "rho", "sigma",
    "tau", "upsilon", "#982", "omega", "xi", "psi", "zeta", "{", "|", "}", "~", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "#978", "prime", "le", "frasl", "infin", "fnof", "clubs", "diams", "hearts", "spades", "harr", "larr",
    "uarr", "rarr", "darr", "#176", "plusmn", "Prime", "ge", "times", "prop", "part", "#8226", "divide", "ne",
    "equiv", "asymp", "hellip", "|", "-", "crarr", "alefsym", "image", "real", "weierp", "otimes", "oplus",
    "empty", "cap", "cup", "sup", "supe", "nsub", "sub", "sube", "isin", "notin", "ang", "nabla", "reg",
    "copy", "trade", "prod", "radic", "sdot", "not", "and", "or", "hArr", "lArr", "uArr", "rArr", "dArr",
    "loz", "lang", "reg", "copy", "trade", "sum", "/", "|", "\\", "/", "|", "\\", "/", "{", "\\", "|", "euro",
    "rang", "int", "#8992", "|", "#8993", "\\", "|", "/", "\\", "|", "/", "\\", "}", "/"};

// Appends one Symbol code. 97 finds "alpha" and gives "&alpha;"; an entry such as "#977" becomes a
// numeric reference in the same way.
void AppendSymbol(QByteArray& out, int Code)
{
    // The table begins at 32 and has 223 entries, so 254 is the last valid code; others add
    // nothing.
    if (Code < 32 || Code > 254)
        return;
    const QByteArray entry(SymbolEntities[Code - 32]);
    if (entry.size() == 1) {
        // "&", "<" and ">" stand for themselves in the font, not for markup.
        const QByteArray entity = DVUHTMLEntityOfChar(QChar::fromLatin1(entry.at(0)));
        out += entity.isEmpty() ? entry : entity;
    } else if (!entry.isEmpty()) {
        out += "&" + entry + ";";
    }
}

} // namespace

QByteArray DVSymbolTextToHTMLA(const QByteArray& s)
{
    QByteArray out;
    // The cast keeps codes from 128 up positive; as negative numbers they would be dropped.
    for (char c : s)
        AppendSymbol(out, uchar(c));
    return out;
}

QByteArray DVSymbolTextToHTMLW(const TDVRawByteString& s)
{
    DVCheckEvenLength(s.size());
    QByteArray out;
    for (qsizetype i = 0; i < s.size() / 2; ++i) {
        int u = UnitAt(s, i);
        // Symbol characters may be stored in the private use area from 0xF000: 0xF061 becomes 0x61
        // and gives "&alpha;". Lower codes are taken as they are, and whatever then exceeds 254 is
        // dropped.
        if (u > 0xEFFF)
            u -= 0xF000;
        AppendSymbol(out, u);
    }
    return out;
}
