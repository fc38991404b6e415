#include "richtext/model/export/rtf_text.h"

#include "platform/code_page.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QHash>

#include <charconv>

namespace {

const char HexDigits[] = "0123456789abcdef";

// An empty answer means the unit has no word of its own and the caller must write it another way.
QByteArray SpecialWord(char16_t u)
{
    switch (u) {
    case 0x0095:
        return "\\bullet ";
    case 0x00A0:
        return "\\~";
    case 0x00AD:
        return "\\-";
    case 0x2002:
        return "\\enspace ";
    case 0x2003:
        return "\\emspace ";
    case 0x2005:
        return "\\qmspace ";
    case 0x2013:
        return "\\endash ";
    case 0x2014:
        return "\\emdash ";
    case 0x2018:
        return "\\lquote ";
    case 0x2019:
        return "\\rquote ";
    case 0x201C:
        return "\\ldblquote ";
    case 0x201D:
        return "\\rdblquote ";
    default:
        return {};
    }
}

// A UTF-16 code unit as "\u" with its 8-bit replacement: the number of the replacement's bytes
// (the skip count), and the text: "\u%d " and the bytes escaped as ANSI text without the
// typographic words (a byte may be the lead byte of a double-byte character), a backslash or a
// brace (a trail byte) as a hex escape, which every reader skips as one character.
struct TDVAnsiReplacement
{
    int Length = 0;
    QByteArray Text;
};

TDVAnsiReplacement MakeReplacement(char16_t u, int CodePage)
{
    const char raw[2] = {char(u & 0xFF), char(u >> 8)};
    const QByteArray ansi = DVURawToAnsi(CodePage, QByteArray(raw, 2));
    TDVAnsiReplacement replacement;
    replacement.Length = int(ansi.size());
    replacement.Text = "\\u" + QByteArray::number(int(u)) + ' ';
    for (const char c : ansi) {
        const uchar b = uchar(c);
        if (b < 32 || b > 127 || c == '\\' || c == '{' || c == '}')
            replacement.Text.append("\\'").append(HexDigits[b >> 4]).append(HexDigits[b & 15]);
        else
            replacement.Text.append(c);
    }
    return replacement;
}

// Converting is the dear part of writing Unicode text, and a text uses few distinct characters:
// each thread remembers the replacements in one code page (and in the system's code page, which
// code page 0 stands for).
class TDVAnsiReplacements
{
public:
    // The cache starts over when the requested page or the system's page changes. The second check
    // matters for code page 0, whose meaning changes although the number stays the same.
    static TDVAnsiReplacements& For(int CodePage)
    {
        thread_local TDVAnsiReplacements cache;
        const int system = SystemCodePage();
        if (cache.FCodePage != CodePage || cache.FSystemCodePage != system) {
            cache.FCodePage = CodePage;
            cache.FSystemCodePage = system;
            cache.FItems.clear();
        }
        return cache;
    }

    // The reference holds only until the next Get or For on this thread, since an insertion or a
    // clearing can move or drop the entry.
    const TDVAnsiReplacement& Get(char16_t u)
    {
        auto found = FItems.constFind(u);
        if (found == FItems.constEnd()) {
            // Bounds the memory of a text with very many distinct characters; dropped entries are
            // simply converted again when they are next met.
            if (FItems.size() >= 4096)
                FItems.clear();
            found = FItems.insert(u, MakeReplacement(u, FCodePage));
        }
        return *found;
    }

private:
    int FCodePage = -1;
    int FSystemCodePage = -1;
    QHash<char16_t, TDVAnsiReplacement> FItems;
};

} // namespace

// Works on "'xx" without the backslash, so the digits go to indexes 1 and 2. A shorter string is
// first padded with zero bytes to hold them.
void DVPutHexByte(QByteArray& s, unsigned char b)
{
    if (s.size() < 3)
        s.resize(3, '\0');
    s[1] = HexDigits[b >> 4];
    s[2] = HexDigits[b & 15];
}

// Backslashes and braces fall in the range that is copied as it is, so text that needs them
// escaped has to go through DVMakeRTFStrA.
QByteArray DVEscapeRTFControlCharsA(const QByteArray& s, bool SpecialWords)
{
    QByteArray result;
    result.reserve(s.size());
    for (const char c : s) {
        const uchar b = uchar(c);
        if (b >= 32 && b <= 127) {
            result.append(c);
        } else if (SpecialWords && b == 0x95) {
            result.append("\\bullet ");
        } else if (SpecialWords && b == 0xA0) {
            result.append("\\~");
        } else {
            QByteArray e("'00");
            DVPutHexByte(e, b);
            result.append('\\').append(e);
        }
    }
    return result;
}

QByteArray DVMakeRTFStrA(const QByteArray& s, bool NoEscape, bool SpecialWords)
{
    QByteArray result;
    if (NoEscape) {
        result = s;
    } else {
        result.reserve(s.size() + 8);
        // The backslashes go in before the control bytes are escaped. The other way round, the
        // backslashes of the "\'xx" escapes would be doubled themselves.
        for (char c : s) {
            if (c == '\\' || c == '{' || c == '}')
                result.append('\\');
            result.append(c);
        }
    }
    return DVEscapeRTFControlCharsA(result, SpecialWords);
}

QByteArray DVMakeRTFCodePageStr(const QByteArray& s, int CodePage, bool Symbols)
{
    // Tests whether a lone byte is a whole character in this code page. If not, a byte equal to a
    // backslash or a brace may be a trail byte, and it falls through to the hex escape at the end
    // of the chain.
    const bool singleByte = SingleByteChar(CodePage, 'a').has_value();
    // The words are used only where the byte really means that character: 0x95 is a bullet in code
    // page 1252 but can be something else in another page, and in a symbol font it is just a glyph
    // number.
    const bool bullet = !Symbols && SingleByteChar(CodePage, 0x95) == QChar(0x2022);
    const bool noBreakSpace = !Symbols && SingleByteChar(CodePage, 0xA0) == QChar(0xA0);
    QByteArray result;
    result.reserve(s.size() + 8);
    for (const char c : s) {
        const uchar b = uchar(c);
        if (singleByte && (c == '\\' || c == '{' || c == '}'))
            result.append('\\').append(c);
        else if (b >= 32 && b <= 127 && c != '\\' && c != '{' && c != '}')
            result.append(c);
        else if (bullet && b == 0x95)
            result.append("\\bullet ");
        else if (noBreakSpace && b == 0xA0)
            result.append("\\~");
        else
            result.append("\\'").append(HexDigits[b >> 4]).append(HexDigits[b & 15]);
    }
    return result;
}

void DVWriteUnicodeRTFStr(QIODevice& Stream, const TDVRawByteString& RawText, int CodePage, bool FieldCode,
    bool RTFCode, bool ForceAnsi, bool DuplicateAnsi)
{
    DVCheckEvenLength(RawText.size());
    const bool fallback = DuplicateAnsi || ForceAnsi;
    const int initialSkip = DuplicateAnsi ? 1 : 0;
    int skip = initialSkip;
    QByteArray out;
    out.reserve(RawText.size() * 3);
    TDVAnsiReplacements* replacements = fallback ? &TDVAnsiReplacements::For(CodePage) : nullptr;
    const auto appendNumber = [&out](const char* word, int value) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
        out.append(word).append(digits, end - digits).append(' ');
    };
    for (qsizetype i = 0; i + 1 < RawText.size(); i += 2) {
        const char16_t u = char16_t(uchar(RawText.at(i)) | (uchar(RawText.at(i + 1)) << 8));
        if (u >= 1 && u <= 127) {
            if (u < 32)
                out += DVEscapeRTFControlCharsA(QByteArray(1, char(u)), false);
            else if (FieldCode && u == '\\')
                out += "\\\\\\\\";
            else if (!RTFCode && (u == '\\' || u == '{' || u == '}'))
                out.append('\\').append(char(u));
            else
                out.append(char(u));
            continue;
        }
        if (!RTFCode) {
            const QByteArray word = SpecialWord(u);
            if (!word.isEmpty()) {
                out += word;
                continue;
            }
        }
        if (!replacements) {
            appendNumber("\\u", int(u));
            continue;
        }
        const TDVAnsiReplacement& replacement = replacements->Get(u);
        if (replacement.Length != skip) {
            skip = replacement.Length;
            appendNumber("\\uc", skip);
        }
        out += replacement.Text;
    }
    if (skip != initialSkip)
        appendNumber("\\uc", initialSkip);
    Stream.write(out);
}

QByteArray DVMakeRTFStrW(const QString& s, int CodePage, bool DuplicateAnsi, bool ForceAnsi, bool RTFCode)
{
    TDVMemoryStream stream;
    DVWriteUnicodeRTFStr(stream, DVUWideToRaw(s), CodePage, false, RTFCode, ForceAnsi, DuplicateAnsi);
    return stream.ToByteArray();
}

// ForceAnsi is set so that a reader without Unicode support still finds a usable name when the
// document itself carries no duplicates.
QByteArray DVMakeRTFNameStr(const QString& s, int CodePage, bool DuplicateAnsi)
{
    return DVMakeRTFStrW(s, CodePage, DuplicateAnsi, true, false);
}

// Different names can become the same one: "a b" and "a-b" both give "a_b".
QString DVMakeRTFBookmarkName(const QString& Name)
{
    QString result = Name;
    for (QChar& c : result)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return result;
}
