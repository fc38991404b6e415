/*
 * Converts text between the bytes of an XML document and the two forms used in memory, UTF-16
 * strings and raw UTF-16LE bytes. On reading, a short-lived decoder walks the text once, resolves
 * entities and references, and passes the gathered bytes on to UTF-8 or code page decoding. On
 * writing, the escaping functions append to a buffer the caller owns, so that pieces can follow
 * one another. A code page conversion that fails falls back to a broader one, whereas a bad
 * character reference raises an error. Apart from a per-thread cache of code page results, no
 * state outlives a call.
 */
#include "richtext/interchange/xml/xml_text.h"

#include "platform/utf8_text.h"
#include "richtext/model/text/code_page.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The code is written without a range check, so surrogates and values above 0x10FFFF must be ruled
// out before the call, as referenceCode does. U+20AC, for example, takes the three-byte branch and
// gives E2 82 AC.
void appendCodePointUtf8(QByteArray& Out, char32_t Code)
{
    if (Code < 0x80) {
        Out.append(char(Code));
    } else if (Code < 0x800) {
        Out.append(char(0xC0 | (Code >> 6)));
        Out.append(char(0x80 | (Code & 0x3F)));
    } else if (Code < 0x10000) {
        Out.append(char(0xE0 | (Code >> 12)));
        Out.append(char(0x80 | ((Code >> 6) & 0x3F)));
        Out.append(char(0x80 | (Code & 0x3F)));
    } else {
        Out.append(char(0xF0 | (Code >> 18)));
        Out.append(char(0x80 | ((Code >> 12) & 0x3F)));
        Out.append(char(0x80 | ((Code >> 6) & 0x3F)));
        Out.append(char(0x80 | (Code & 0x3F)));
    }
}

void appendDecimalReference(QByteArray& Out, char32_t Code)
{
    Out.append("&#");
    Out.append(QByteArray::number(uint(Code)));
    Out.append(';');
}

// Answers 10 to 15 for letters whatever the base in use; the caller compares the result with its
// base, which is how "1F" is refused as a decimal number.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number of a character reference (the text between "&#" and ";"): decimal, or
// hexadecimal after x, X, $ or 0x; leading blanks and a sign allowed. Answers 0 for anything
// that is not such a number or lies outside the code points that may be written.
char32_t referenceCode(std::string_view Number)
{
    size_t i = 0;
    while (i < Number.size() && (Number[i] == ' ' || Number[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < Number.size() && (Number[i] == '+' || Number[i] == '-'))
        negative = Number[i++] == '-';
    int base = 10;
    if (i < Number.size() && (Number[i] == 'x' || Number[i] == 'X' || Number[i] == '$')) {
        base = 16;
        ++i;
    } else if (i + 1 < Number.size() && Number[i] == '0' && (Number[i + 1] == 'x' || Number[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A prefix or sign with no digit after it, such as "x" or "+", ends here.
    if (i == Number.size())
        return 0;
    std::uint64_t value = 0;
    for (; i < Number.size(); ++i) {
        const int d = hexDigit(Number[i]);
        if (d < 0 || d >= base)
            return 0;
        // The limit is tested after each digit, so value stays small enough never to overflow,
        // however many digits follow. Leading zeros do no harm.
        value = value * base + d;
        if (value > 0x10FFFF)
            return 0;
    }
    // A surrogate is half of a UTF-16 pair and no character by itself. A plain zero needs no test
    // here: it is returned as 0, which already means refusal.
    if (negative || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return char32_t(value);
}

// Decodes element text or an attribute value. Literal runs are gathered as bytes and decoded
// in one piece; a character reference becomes UTF-8 bytes in a UTF-8 document and a character
// of its own in an 8-bit one (where the code page may lack it).
class TEntityDecoder
{
public:
    // One decoder serves one text, since the buffers and the remembered semicolon are not reset
    // between calls. Offset goes only into error messages.
    TEntityDecoder(bool Utf8, qsizetype Offset) : FUtf8(Utf8), FOffset(Offset) { }

    // Raw UTF-16LE result.
    QByteArray DecodeRaw(QByteArrayView Text)
    {
        QByteArray raw;
        // Without any of the special bytes Run would copy the text unchanged, so it is decoded
        // directly and the copy saved.
        if (FUtf8 && !hasSpecial(Text)) {
            XMLUtf8ToRaw(Text, raw);
            return raw;
        }
        Run(Text);
        if (FUtf8) {
            XMLUtf8ToRaw(FBytes, raw);
            return raw;
        }
        // The bytes after the last reference are still waiting in FBytes; without this call the
        // end of the text would be lost.
        FlushAnsi();
        return XMLWideToRaw(FWide);
    }

    QString DecodeWide(QByteArrayView Text)
    {
        if (FUtf8 && !hasSpecial(Text))
            return Utf8ToText(Text);
        Run(Text);
        if (FUtf8)
            return Utf8ToText(FBytes);
        FlushAnsi();
        return FWide;
    }

private:
    // Has to name every byte that Run treats specially, or UTF-8 text holding it would take the
    // short way and skip that treatment. A lone CR also answers true, though Run then copies it as
    // it is.
    static bool hasSpecial(QByteArrayView Text)
    {
        for (char c : Text)
            if (c == '&' || c == '\r' || c == '\t')
                return true;
        return false;
    }

    void Run(QByteArrayView Text)
    {
        const char* s = Text.data();
        const qsizetype n = Text.size();
        // No reference or entity gives more bytes than it takes up itself, so this one reservation
        // is enough.
        FBytes.reserve(n);
        qsizetype i = 0;
        while (i < n) {
            const char c = s[i];
            // Only tabs and line ends written literally become spaces. One written as a reference,
            // such as "&#9;", goes through Entity and stays a tab.
            if (c == '\t') {
                FBytes.append(' ');
                ++i;
            } else if (c == '\r' && i + 1 < n && s[i + 1] == '\n') {
                FBytes.append(' ');
                i += 2;
            } else if (c == '&') {
                i = Entity(s, n, i);
            } else {
                FBytes.append(c);
                ++i;
            }
        }
    }

    // Handles the "&" at i; answers the position after what it consumed.
    qsizetype Entity(const char* s, qsizetype n, qsizetype i)
    {
        const std::string_view rest(s + i, size_t(n - i));
        static constexpr struct { std::string_view Name; char Value; } named[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&amp;", '&'}, {"&quot;", '"'}};
        // The names match in lower case only and with their semicolon. The result goes to the
        // output and is not scanned again, so "&amp;lt;" gives the text "&lt;" and not "<".
        for (const auto& e : named)
            if (rest.starts_with(e.Name)) {
                FBytes.append(e.Value);
                return i + qsizetype(e.Name.size());
            }
        if (rest.starts_with("&#")) {
            // The next ";" is looked up once for all the references before it, so that many
            // "&#" without one cost no more than a pass over the text.
            if (FSemicolon != -1 && FSemicolon < i + 2) {
                // FSemicolon begins at -2, below every position, which forces the first search.
                // Later searches happen only once the scan has passed the remembered position, and
                // after -1 there are none.
                const void* hit = std::memchr(s + i + 2, ';', size_t(n - i - 2));
                FSemicolon = hit ? static_cast<const char*>(hit) - s : -1;
            }
            if (FSemicolon >= 0) {
                const size_t semicolon = size_t(FSemicolon - i);
                const char32_t code = referenceCode(rest.substr(2, semicolon - 2));
                // The message quotes at most 24 bytes, as the semicolon may lie far away, and the
                // position given is that of the ampersand in the whole input.
                if (code == 0)
                    throw EXMLParseError("Invalid character reference \""
                            + std::string(rest.substr(0, std::min<size_t>(semicolon + 1, 24))) + "\"",
                        FOffset + i);
                AppendCode(code);
                return i + qsizetype(semicolon) + 1;
            }
        }
        // An unknown entity, or "&#" with no semicolon anywhere after it, is no error: the
        // ampersand stays as text and scanning goes on right behind it, so "&foo;" comes out
        // unchanged.
        FBytes.append('&');
        return i + 1;
    }

    void AppendCode(char32_t Code)
    {
        if (FUtf8) {
            appendCodePointUtf8(FBytes, Code);
            return;
        }
        // The bytes gathered so far stand before this character, so they have to reach FWide first
        // to keep the order.
        FlushAnsi();
        if (Code < 0x10000) {
            FWide.append(QChar(char16_t(Code)));
        } else {
            // Splits the code into a surrogate pair: for U+1F600 c is 0xF600, which gives D83D and
            // DE00.
            const char32_t c = Code - 0x10000;
            FWide.append(QChar(char16_t(0xD800 + (c >> 10))));
            FWide.append(QChar(char16_t(0xDC00 + (c & 0x3FF))));
        }
    }

    void FlushAnsi()
    {
        if (!FBytes.isEmpty())
            FWide.append(XMLAnsiToWide(FBytes, 0));
        FBytes.clear();
    }

    bool FUtf8;
    qsizetype FOffset;
    // Position of the next ";" at or after the last reference looked at; -1 when there is none.
    qsizetype FSemicolon = -2;
    // In a UTF-8 document this collects the whole result; in an 8-bit one only the run since the
    // last reference.
    QByteArray FBytes;
    QString FWide;
};

// Room for Extra more bytes. Reserving the exact size would copy a growing document for every
// piece appended to it: the capacity at least doubles instead.
void reserveMore(QByteArray& Out, qsizetype Extra)
{
    // With 100 bytes in a buffer of capacity 100, asking for 10 more reserves 200.
    const qsizetype needed = Out.size() + Extra;
    if (needed > Out.capacity())
        Out.reserve(std::max(needed, 2 * Out.capacity()));
}

template <bool Attribute> void escape(QByteArrayView Bytes, QByteArray& Out)
{
    reserveMore(Out, Bytes.size());
    const char* s = Bytes.data();
    const qsizetype n = Bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Read as unsigned, because bytes from 0x80 up could otherwise be negative, count as below
        // 32 and be written as references.
        const uchar c = uchar(s[i]);
        const char* entity = nullptr;
        if (c == '&')
            entity = "&amp;";
        else if (c == '<')
            entity = "&lt;";
        else if (c == '>')
            entity = "&gt;";
        else if (Attribute && c == '"')
            entity = "&quot;";
        else if (c >= 32)
            continue;
        // The plain bytes since the last reference go out in one piece before the new one. For
        // "a<b" that is "a", then the entity, and "b" follows after the loop.
        Out.append(s + start, i - start);
        start = i + 1;
        if (entity)
            Out.append(entity);
        else if (c == 0)
            Out.append("&#65533;"); // no XML can hold a NUL: the replacement character stands for it
        else
            appendDecimalReference(Out, c);
    }
    Out.append(s + start, n - start);
}

} // namespace

QByteArray XMLDecodeText(QByteArrayView Text, bool Utf8, qsizetype Offset)
{
    return TEntityDecoder(Utf8, Offset).DecodeRaw(Text);
}

QString XMLDecodeAttribute(QByteArrayView Text, bool Utf8, qsizetype Offset)
{
    return TEntityDecoder(Utf8, Offset).DecodeWide(Text);
}

void XMLUtf8ToRaw(QByteArrayView Bytes, QByteArray& Out)
{
    const uchar* s = reinterpret_cast<const uchar*>(Bytes.data());
    const qsizetype n = Bytes.size();
    const qsizetype base = Out.size();
    // Two bytes out for each byte in is the most that can be needed: ASCII and invalid bytes give
    // one unit, and a four-byte sequence gives two. The surplus is cut off at the end.
    Out.resize(base + 2 * n);
    char* o = Out.data() + base;
    char* const start = o;
    auto unit = [&o](char32_t u) {
        *o++ = char(u & 0xFF);
        *o++ = char(u >> 8);
    };
    qsizetype i = 0;
    while (i < n) {
        const uchar c = s[i];
        if (c < 0x80) {
            *o++ = char(c);
            *o++ = 0;
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        // The smallest code that needs this length. It exposes overlong forms: E0 80 80 yields 0,
        // which is below 0x800, and is refused.
        char32_t minimum = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
            minimum = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
            minimum = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
            minimum = 0x10000;
        }
        // A length of 0 means that the byte cannot start a sequence; a sequence running past the
        // end of the input is invalid too.
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (s[i + k] & 0x3F);
        }
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid) {
            unit(Replacement);
            // Only the first byte is passed over and the next is judged afresh, so E2 82 41 gives
            // two replacement characters and then "A".
            ++i;
            continue;
        }
        if (code < 0x10000) {
            unit(code);
        } else {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        }
        i += length;
    }
    Out.resize(base + (o - start));
}

QString XMLRawToWide(QByteArrayView Raw)
{
    // An odd last byte is dropped: five bytes give two units. The units are copied as they lie in
    // memory, which matches UTF-16LE on a little-endian machine.
    QString s(Raw.size() / 2, Qt::Uninitialized);
    std::memcpy(s.data(), Raw.data(), size_t(s.size()) * 2);
    return s;
}

QByteArray XMLWideToRaw(const QString& Text)
{
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// Tries the given code page, then the system one, and at last Latin-1, so that a string comes back
// in every case.
QString XMLAnsiToWide(QByteArrayView Bytes, unsigned CodePage)
{
    if (auto wide = DVCodePageToWide(int(CodePage), Bytes))
        return *wide;
    return DVCodePageToWide(CP_ACP, Bytes).value_or(QString::fromLatin1(Bytes));
}

QByteArray XMLWideToAnsi(const QString& Text, unsigned CodePage)
{
    if (auto bytes = DVWideToCodePage(int(CodePage), Text))
        return *bytes;
    return DVWideToCodePage(CP_ACP, Text).value_or(Text.toLatin1());
}

void XMLEscapeText(QByteArrayView Bytes, QByteArray& Out)
{
    escape<false>(Bytes, Out);
}

void XMLEscapeAttribute(QByteArrayView Bytes, QByteArray& Out)
{
    escape<true>(Bytes, Out);
}

void XMLEscapeWideToUtf8(QStringView Text, bool Attribute, QByteArray& Out)
{
    // Every unit that needs no reference gives at most three bytes (a pair of surrogates four):
    // they are written straight into room made for them, references through the escaping.
    const char16_t* s = Text.utf16();
    const qsizetype n = Text.size();
    qsizetype k = 0;
    while (k < n) {
        // Room is made through reserveMore first, since many references in a long text mean many
        // rounds of this loop and the buffer should not grow by exact steps.
        reserveMore(Out, 3 * (n - k));
        const qsizetype base = Out.size();
        Out.resize(base + 3 * (n - k));
        // Taken anew in each round, as the escaping below may move the buffer.
        char* const start = Out.data() + base;
        char* o = start;
        for (; k < n; ++k) {
            const char16_t u = s[k];
            if (u >= 0x80) {
                char32_t code = u;
                if (QChar::isHighSurrogate(u) && k + 1 < n && QChar::isLowSurrogate(s[k + 1]))
                    code = QChar::surrogateToUcs4(u, s[++k]);
                else if (QChar::isSurrogate(u))
                    code = Replacement;
                if (code < 0x800) {
                    *o++ = char(0xC0 | (code >> 6));
                    *o++ = char(0x80 | (code & 0x3F));
                } else if (code < 0x10000) {
                    *o++ = char(0xE0 | (code >> 12));
                    *o++ = char(0x80 | ((code >> 6) & 0x3F));
                    *o++ = char(0x80 | (code & 0x3F));
                } else {
                    *o++ = char(0xF0 | (code >> 18));
                    *o++ = char(0x80 | ((code >> 12) & 0x3F));
                    *o++ = char(0x80 | ((code >> 6) & 0x3F));
                    *o++ = char(0x80 | (code & 0x3F));
                }
            } else if (u >= 32 && u != '&' && u != '<' && u != '>' && !(Attribute && u == '"')) {
                *o++ = char(u);
            } else {
                break;
            }
        }
        // Cuts the unused room off before the reference is appended, so that it follows directly
        // on what was written.
        Out.resize(base + (o - start));
        if (k < n) {
            // Only units below 0x80 leave the inner loop early, so narrowing to one byte loses
            // nothing.
            const char c = char(s[k++]);
            if (Attribute)
                XMLEscapeAttribute(QByteArrayView(&c, 1), Out);
            else
                XMLEscapeText(QByteArrayView(&c, 1), Out);
        }
    }
}

void XMLEscapeWideForAnsi(const QString& Text, bool Attribute, QByteArray& Out)
{
    // What the system code page makes of each character, remembered per thread.
    thread_local std::unordered_map<char32_t, QByteArray> known;
    thread_local int knownCodePage = 0;
    // The cached bytes hold for one code page only, so a change of the system code page empties
    // the cache.
    if (knownCodePage != DVSystemCodePage()) {
        known.clear();
        knownCodePage = DVSystemCodePage();
    }
    QByteArray ascii;
    auto flushAscii = [&] {
        if (Attribute)
            XMLEscapeAttribute(ascii, Out);
        else
            XMLEscapeText(ascii, Out);
        ascii.clear();
    };
    for (qsizetype k = 0; k < Text.size(); ++k) {
        char32_t code = Text.at(k).unicode();
        if (code < 0x80) {
            ascii.append(char(code));
            continue;
        }
        // Pending ASCII must be written before this character to keep the order of the text.
        flushAscii();
        if (QChar::isHighSurrogate(code) && k + 1 < Text.size() && Text.at(k + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), Text.at(++k).unicode());
        else if (QChar::isSurrogate(code))
            code = Replacement;
        auto it = known.find(code);
        if (it == known.end()) {
            const QString one = QString::fromUcs4(&code, 1);
            QByteArray bytes = XMLWideToAnsi(one, 0);
            // Converting back shows whether the code page really has the character. If it turned
            // into a substitute such as "?", the texts differ, and empty bytes are remembered as
            // the mark for "write a reference". U+4E2D in a Western code page thus becomes
            // "&#20013;".
            if (XMLAnsiToWide(bytes, 0) != one)
                bytes.clear();
            it = known.emplace(code, bytes).first;
        }
        if (it->second.isEmpty())
            appendDecimalReference(Out, code);
        else
            Out.append(it->second);
    }
    flushAscii();
}

// Folds only A to Z, independent of locale; bytes from 0x80 up must match exactly.
bool XMLSameText(QByteArrayView A, QByteArrayView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char a = A[i];
        char b = B[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = char(b + 32);
        if (a != b)
            return false;
    }
    return true;
}
