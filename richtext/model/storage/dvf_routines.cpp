/*
 * Turns document values into the bytes of DVF lines and blocks, and parses such bytes back.
 * Strings go through two layers in a fixed order: line breaks are replaced first and quotes are
 * doubled last, so the readers strip the quotes first and restore the line breaks after. The
 * header-field readers share one cursor, P, which each moves past its field and one following
 * space, so fields must be read in the order they stand in the line. No state is kept between
 * calls.
 */
#include "richtext/model/storage/dvf_routines.h"

#include "richtext/model/styles/style_sheet.h"

#include "platform/utf8_text.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

const char HexUpper[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Byte of two hex digits, -1 when either is not one.
int HexByte(const char* p)
{
    const int hi = HexValue(p[0]), lo = HexValue(p[1]);
    // Tests both digits before combining them, because a -1 from HexValue would otherwise blend
    // into a plausible number.
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Doubles each inner quote so that DVFReadQuotedString can tell it from the closing one: a"b
// becomes "a""b".
QByteArray Quoted(const QByteArray& s)
{
    QByteArray result("\"");
    for (char c : s) {
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

} // namespace

void DVFWrite(QIODevice& Stream, const QByteArray& s)
{
    Stream.write(s);
}

void DVFWriteLine(QIODevice& Stream, const QByteArray& s)
{
    Stream.write(s);
    Stream.write(DVFLineEnd, 2);
}

void DVFWriteItemTextLine(QIODevice& Stream, const TDVRawByteString& s, bool Unicode, bool HexUnicode)
{
    // Raw UTF-16 may contain the bytes 13 and 10 inside a character, so it cannot end with CR LF.
    // Hex digits never do, so that form takes the ordinary line end.
    if (Unicode && HexUnicode) {
        DVFWriteLine(Stream, DVFBytesToHex(s));
    } else if (Unicode) {
        Stream.write(s);
        Stream.write("\x29\x20", 2);
    } else {
        DVFWriteLine(Stream, s);
    }
}

void DVFWriteStreamBinary(const TDVMemoryStream& MemoryStream, QIODevice& Stream)
{
    const auto n = std::uint32_t(MemoryStream.Size());
    // Shifts fix the byte order whatever the machine's own is: a size of 300 is written as 2C 01
    // 00 00.
    const char length[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    Stream.write(length, 4);
    MemoryStream.SaveToStream(Stream);
}

QByteArray DVFBytesToHex(const QByteArray& s)
{
    // Left uninitialized because the loop fills both digits of every byte: 0x2F puts '2' at 2*i
    // and 'F' at 2*i + 1.
    QByteArray hex(s.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const uchar b = uchar(s.at(i));
        hex[2 * i] = HexUpper[b >> 4];
        hex[2 * i + 1] = HexUpper[b & 15];
    }
    return hex;
}

QByteArray DVFStreamToHex(const TDVMemoryStream& MemoryStream)
{
    // fromRawData wraps the stream's memory without copying it, which is enough here because the
    // hex result is a new array.
    return DVFBytesToHex(QByteArray::fromRawData(MemoryStream.Memory(), MemoryStream.Size()));
}

bool DVFHexToStream(const QByteArray& Hex, TDVMemoryStream& MemoryStream)
{
    // An odd length is refused before the stream is touched, so its earlier content stays.
    if (Hex.size() % 2 != 0)
        return false;
    const qsizetype n = Hex.size() / 2;
    MemoryStream.SetSize(n);
    for (qsizetype i = 0; i < n; ++i) {
        const int b = HexByte(Hex.constData() + 2 * i);
        if (b < 0) {
            // The stream was sized for the whole input, so it is cut back to the i bytes decoded
            // so far.
            MemoryStream.SetSize(i);
            return false;
        }
        MemoryStream.Memory()[i] = char(b);
    }
    return true;
}

QByteArray DVFHexToBytes(const QByteArray& Hex)
{
    if (Hex.size() % 2 != 0)
        return {};
    QByteArray bytes;
    bytes.reserve(Hex.size() / 2);
    for (qsizetype i = 0; i + 1 < Hex.size(); i += 2) {
        const int b = HexByte(Hex.constData() + i);
        if (b < 0)
            break;
        bytes.append(char(b));
    }
    return bytes;
}

// Writes each code unit with its high digits first, so U+0041 gives 0041. DVFBytesToHex over raw
// UTF-16LE text gives 4100 for the same character, so the two forms are not interchangeable.
QByteArray DVFWideToHex(const QString& w)
{
    QByteArray hex;
    hex.reserve(w.size() * 4);
    for (QChar c : w) {
        const char16_t u = c.unicode();
        hex.append(HexUpper[u >> 12])
            .append(HexUpper[(u >> 8) & 15])
            .append(HexUpper[(u >> 4) & 15])
            .append(HexUpper[u & 15]);
    }
    return hex;
}

QString DVFHexToWide(const QByteArray& Hex)
{
    if (Hex.size() < 4 || Hex.size() % 4 != 0)
        return {};
    QString w;
    w.reserve(Hex.size() / 4);
    for (qsizetype i = 0; i + 3 < Hex.size(); i += 4) {
        const int hi = HexByte(Hex.constData() + i), lo = HexByte(Hex.constData() + i + 2);
        if (hi < 0 || lo < 0)
            break;
        w.append(QChar(char16_t(hi << 8 | lo)));
    }
    return w;
}

// Replaces byte for byte, so the length is unchanged. In UTF-8 this cannot hit part of a longer
// character, whose bytes are all 128 or above.
QByteArray DVFEscapeLineBreaks(const QByteArray& s)
{
    QByteArray result = s;
    for (char& c : result) {
        if (c == '\r')
            c = '\x01';
        else if (c == '\n')
            c = '\x02';
    }
    return result;
}

QByteArray DVFUnescapeLineBreaks(const QByteArray& s)
{
    QByteArray result = s;
    for (char& c : result) {
        if (c == '\x01')
            c = '\r';
        else if (c == '\x02')
            c = '\n';
    }
    return result;
}

QByteArray DVFEncodeString(const QString& w)
{
    if (!w.contains(QChar(0)))
        return DVFEscapeLineBreaks(w.toUtf8());
    // A zero byte would end the line (read as text, the whole data): the string is stored without
    // its U+0000 characters rather than making the stream unreadable.
    qWarning("DVF strings cannot hold U+0000; it was left out of a stored string");
    return DVFEscapeLineBreaks(QString(w).remove(QChar(0)).toUtf8());
}

QString DVFDecodeString(const QByteArray& s, bool UTF8)
{
    // The marks for CR and LF are bytes of the stored form, so they are restored before either
    // decoding.
    const QByteArray bytes = DVFUnescapeLineBreaks(s);
    if (UTF8)
        return Utf8ToText(bytes);
    return DVUItemTextToWide(bytes, false, CP_ACP);
}

// Value is set only on success. P stays put when the first character cannot start a number, but
// other failures may leave it further along, so a caller cannot retry the field from P.
bool DVFReadInteger(const char*& P, int& Value)
{
    const char* p = P;
    if (*p != '-' && !(*p >= '0' && *p <= '9'))
        return false;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // The limit is one above the largest int so that -2147483648 passes: its digits are
        // collected as a positive number and negated later. The check after negation rejects
        // 2147483648 without a sign.
        if (v > (long long)std::numeric_limits<int>::max() + 1) {
            P = p;
            return false;
        }
    }
    P = p;
    if (*p != 0 && *p != ' ')
        return false;
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max())
        return false;
    if (*p == ' ')
        ++P;
    Value = int(v);
    return true;
}

// Fails on an empty word, yet still steps over a space found there.
bool DVFReadWord(const char*& P, QByteArray& s)
{
    const char* start = P;
    while (*P != 0 && *P != ' ')
        ++P;
    s = QByteArray(start, P - start);
    if (*P == ' ')
        ++P;
    return !s.isEmpty();
}

// Without an opening quote s is empty and P does not move. From "a""b" 5 it takes a"b and leaves P
// at the 5; a missing closing quote makes it take the rest of the line.
void DVFReadQuotedString(const char*& P, QByteArray& s)
{
    s.clear();
    if (*P != '"')
        return;
    ++P;
    while (*P != 0) {
        if (*P == '"') {
            if (P[1] == '"') {
                s += '"';
                P += 2;
                continue;
            }
            ++P;
            break;
        }
        s += *P++;
    }
    if (*P == ' ')
        ++P;
}

bool DVFReadTag(const char*& P, bool TagsArePChars, bool QuotesAllowed, bool UTF8, TDVTag& Tag)
{
    QByteArray text;
    const bool isQuoted = QuotesAllowed && *P == '"';
    if (isQuoted)
        DVFReadQuotedString(P, text);
    else if (!DVFReadWord(P, text))
        return false;
    const QString decoded = DVFDecodeString(text, UTF8);
    if (TagsArePChars) {
        // A bare 0 means no tag, while a quoted "0" is a tag whose text is 0. DVFTagToStr relies
        // on this difference.
        Tag = !isQuoted && decoded == QLatin1String("0") ? TDVTag() : TDVTag::FromString(decoded);
        return true;
    }
    bool ok = false;
    const int value = decoded.toInt(&ok);
    if (!ok)
        return false;
    Tag = TDVTag(value);
    return true;
}

namespace {

// NameUsed is set even when no style has the name, because No is then already an index of this
// sheet and must not go through the stream's style mapping. When Count is 0, the answer 0 matches
// no style.
bool ReadStyleField(
    const char*& P, int& No, bool& NameUsed, bool UTF8, int Count, const std::function<QString(int)>& NameOf)
{
    NameUsed = false;
    if (*P != '"')
        return DVFReadInteger(P, No);
    QByteArray text;
    DVFReadQuotedString(P, text);
    const QString name = DVFDecodeString(text, UTF8);
    NameUsed = true;
    No = 0;
    for (int i = 0; i < Count; ++i)
        if (NameOf(i) == name) {
            No = i;
            break;
        }
    return true;
}

} // namespace

bool DVFReadParaNo(const TDVStyle& DVStyle, const char*& P, int& ParaNo, bool& NameUsed, bool UTF8)
{
    return ReadStyleField(
        P, ParaNo, NameUsed, UTF8, DVStyle.ParaStyles().Count(), [&](int i) { return DVStyle.ParaStyles()[i].StyleName(); });
}

bool DVFReadTextStyleNo(
    const TDVStyle& DVStyle, const char*& P, int& StyleNo, bool& NameUsed, bool UTF8)
{
    return ReadStyleField(P, StyleNo, NameUsed, UTF8, DVStyle.TextStyles().Count(),
        [&](int i) { return DVStyle.TextStyles()[i].StyleName(); });
}

QByteArray DVFTagToStr(bool TagsArePChars, const TDVTag& Tag)
{
    if (!TagsArePChars)
        return QByteArray::number(Tag.IntValue());
    // A string tag that is empty is written like a missing one and reads back as no tag.
    if (!Tag.HasString() || Tag.StringValue().isEmpty())
        return "0";
    return Quoted(DVFEncodeString(Tag.StringValue()));
}

bool DVFReadListNo(const TDVStyle& DVStyle, const char*& P, int& ListNo, bool& NameUsed, bool UTF8)
{
    return ReadStyleField(
        P, ListNo, NameUsed, UTF8, DVStyle.ListStyles().Count(), [&](int i) { return DVStyle.ListStyles()[i].StyleName(); });
}

QByteArray DVFListNoToStr(const TDVStyle& DVStyle, bool UseStyleNames, int ListNo)
{
    if (UseStyleNames && ListNo >= 0 && ListNo < DVStyle.ListStyles().Count())
        return Quoted(DVFEncodeString(DVStyle.ListStyles()[ListNo].StyleName()));
    return QByteArray::number(ListNo);
}

QByteArray DVFParaNoToStr(const TDVStyle& DVStyle, bool UseStyleNames, int ParaNo)
{
    // Negative numbers, such as the -1 of an item that continues a line, have no style to name and
    // stay numbers. Any other ParaNo must exist in the sheet when names are used.
    if (UseStyleNames && ParaNo >= 0)
        return Quoted(DVFEncodeString(DVStyle.ParaStyles()[ParaNo].StyleName()));
    return QByteArray::number(ParaNo);
}

QByteArray DVFTextStyleNoToStr(const TDVStyle& DVStyle, bool UseStyleNames, int StyleNo)
{
    // The excluded value is written as a number and never used as an index; other numbers from 0
    // up must exist in the sheet when names are used.
    if (UseStyleNames && StyleNo >= 0 && StyleNo != 2147483647)
        return Quoted(DVFEncodeString(DVStyle.TextStyles()[StyleNo].StyleName()));
    return QByteArray::number(StyleNo);
}
