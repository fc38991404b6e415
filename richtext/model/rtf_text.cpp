#include "richtext/model/rtf_text.h"

#include "richtext/model/doc_view_error.h"
#include "richtext/model/memory_stream.h"
#include "richtext/model/unicode_text.h"

#include <QByteArray>

namespace {

const char HexDigits[] = "0123456789abcdef";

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

// The 8-bit replacement after "\u": its bytes escaped as ANSI text without the typographic words
// (a byte may be the lead byte of a double-byte character), and a backslash or a brace (a trail
// byte) as a hex escape, which every reader skips as one character.
QByteArray FallbackText(const QByteArray& ansi)
{
    QByteArray out;
    for (const char c : ansi) {
        if (c == '\\' || c == '{' || c == '}') {
            QByteArray e("'00");
            DVPutHexByte(e, uchar(c));
            out += '\\' + e;
        } else {
            out += DVMakeRTFStrA(QByteArray(1, c), false, false);
        }
    }
    return out;
}

} // namespace

void DVPutHexByte(QByteArray& s, unsigned char b)
{
    // Position 0 is left for the caller's apostrophe; the two digits go to 1 and 2, so byte 0xE9
    // makes 'e9.
    if (s.size() < 3)
        s.resize(3, '\0');
    s[1] = HexDigits[b >> 4];
    s[2] = HexDigits[b & 15];
}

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
        // The text is RTF already; escaping its backslashes and braces would turn its commands
        // into plain text.
        result = s;
    } else {
        result.reserve(s.size() + 8);
        for (char c : s) {
            if (c == '\\' || c == '{' || c == '}')
                result.append('\\');
            result.append(c);
        }
    }
    return DVEscapeRTFControlCharsA(result, SpecialWords);
}

void DVWriteUnicodeRTFStr(QIODevice& Stream, const TDVRawByteString& RawText, int CodePage, bool FieldCode,
    bool RTFCode, bool ForceAnsi, bool DuplicateAnsi)
{
    // Two bytes make one UTF-16 unit, low byte first.
    DVCheckEvenLength(RawText.size());
    const bool fallback = DuplicateAnsi || ForceAnsi;
    const int initialSkip = DuplicateAnsi ? 1 : 0;
    int skip = initialSkip;
    QByteArray out;
    for (qsizetype i = 0; i + 1 < RawText.size(); i += 2) {
        const char16_t u = char16_t(uchar(RawText.at(i)) | (uchar(RawText.at(i + 1)) << 8));
        if (u >= 1 && u <= 127) {
            // Two readers each halve the backslashes: RTF makes two of these four, and the field
            // code parser makes one of those.
            if (FieldCode && u == '\\')
                out += "\\\\\\\\";
            else
                out += DVMakeRTFStrA(QByteArray(1, char(u)), RTFCode, false);
            continue;
        }
        if (!RTFCode) {
            const QByteArray word = SpecialWord(u);
            if (!word.isEmpty()) {
                out += word;
                continue;
            }
        }
        QByteArray ansi;
        if (fallback) {
            ansi = DVURawToAnsi(CodePage, RawText.mid(i, 2));
            if (ansi.size() != skip) {
                skip = int(ansi.size());
                out += "\\uc" + QByteArray::number(skip) + " ";
            }
        }
        out += "\\u" + QByteArray::number(int(u)) + " ";
        if (fallback)
            out += FallbackText(ansi);
    }
    if (skip != initialSkip)
        out += "\\uc" + QByteArray::number(initialSkip) + " ";
    Stream.write(out);
}

QByteArray DVMakeRTFStrW(const QString& s, int CodePage, bool DuplicateAnsi, bool ForceAnsi, bool RTFCode)
{
    TDVMemoryStream stream;
    DVWriteUnicodeRTFStr(stream, DVUWideToRaw(s), CodePage, false, RTFCode, ForceAnsi, DuplicateAnsi);
    return stream.ToByteArray();
}

QByteArray DVMakeRTFNameStr(const QString& s, int CodePage, bool DuplicateAnsi)
{
    return DVMakeRTFStrW(s, CodePage, DuplicateAnsi, true, false);
}

QString DVMakeRTFBookmarkName(const QString& Name)
{
    QString result = Name;
    // "Fig. 1-a" becomes "Fig__1_a". Different names can give the same result, as "a b" and "a-b"
    // do.
    for (QChar& c : result)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return result;
}
