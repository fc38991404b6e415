/*
 * Works on item text, a byte string holding either 8-bit characters or little-endian UTF-16, as
 * the dvioUnicode option tells. The editing routines turn 1-based character positions into byte
 * positions. Conversions between the two forms pass through QString, try the asked code page, then
 * the system one, and end in question marks. The rest deals with text from outside: byte order
 * marks, guessing whether bytes are UTF-16, and searches in plain buffers.
 */
#include "richtext/model/text/unicode_text.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/memory_stream.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Byte-level substring with the forgiving bounds of item text: a start
// below 1 counts as 1, counts are clipped at the end.
QByteArray CopyBytes(const QByteArray& s, qsizetype Index, qsizetype Count)
{
    if (Index < 1)
        Index = 1;
    if (Count <= 0 || Index > s.size())
        return {};
    return s.mid(Index - 1, std::min(Count, s.size() - Index + 1));
}

bool HasUnicodeOption(TDVItemOptions Options)
{
    return Options.Contains(dvioUnicode);
}

} // namespace

int DVULength(const TDVRawByteString& s, TDVItemOptions Options)
{
    // A stray last byte of UTF-16 text is not counted.
    return int(HasUnicodeOption(Options) ? s.size() / 2 : s.size());
}

TDVRawByteString DVUCopy(const TDVRawByteString& s, int First, int Count, TDVItemOptions Options)
{
    // Character n starts at byte 2n - 1, so characters 2 and 3 are bytes 3 to 6. Widening before
    // the doubling avoids int overflow. A First of 0 is moved to the start by CopyBytes without
    // shortening Count.
    if (HasUnicodeOption(Options))
        return CopyBytes(s, qsizetype(First) * 2 - 1, qsizetype(Count) * 2);
    return CopyBytes(s, First, Count);
}

void DVUDelete(TDVRawByteString& s, int First, int Count, TDVItemOptions Options)
{
    qsizetype index = First, count = Count;
    if (HasUnicodeOption(Options)) {
        index = qsizetype(First) * 2 - 1;
        count = qsizetype(Count) * 2;
    }
    // Unlike DVUCopy, a start below 1 deletes nothing; only a count past the end is clipped.
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, std::min(count, s.size() - index + 1));
}

void DVUInsert(const TDVRawByteString& Insertion, TDVRawByteString& s, int Position, TDVItemOptions Options)
{
    qsizetype index = HasUnicodeOption(Options) ? qsizetype(Position) * 2 - 1 : Position;
    // Position 0 or less inserts at the front, and one past the end appends.
    index = std::clamp<qsizetype>(index, 1, s.size() + 1);
    s.insert(index - 1, Insertion);
}

bool DVUIsSpace(const TDVRawByteString& s, int Position, TDVItemOptions Options)
{
    // This check keeps both byte reads below in range, since DVULength counts whole units only.
    if (Position < 1 || Position > DVULength(s, Options))
        throw std::out_of_range("Range check error");
    if (HasUnicodeOption(Options)) {
        const qsizetype i = qsizetype(Position) * 2 - 2;
        return s.at(i) == ' ' && s.at(i + 1) == 0;
    }
    return s.at(Position - 1) == ' ';
}

QString DVURawToWide(const TDVRawByteString& s)
{
    DVCheckEvenLength(s.size());
    QString w(s.size() / 2, Qt::Uninitialized);
    // The byte order is fixed by the conversion, so raw text means the same on hosts of either
    // order.
    qFromLittleEndian<char16_t>(s.constData(), w.size(), w.data());
    return w;
}

TDVRawByteString DVUWideToRaw(const QString& s)
{
    TDVRawByteString raw(s.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(s.utf16(), s.size(), raw.data());
    return raw;
}

TDVRawByteString DVUAnsiToRaw(int CodePage, const QByteArray& s)
{
    if (s.isEmpty())
        return {};
    std::optional<QString> w = DVCodePageToWide(CodePage, s);
    // An unsupported code page is retried as the system one; CP_ACP itself has already been tried.
    if (!w && CodePage != CP_ACP)
        w = DVCodePageToWide(CP_ACP, s);
    if (w)
        return DVUWideToRaw(*w);
    // No conversion at all: one "?" per byte.
    TDVRawByteString raw(s.size() * 2, '\0');
    // The fill has set the high bytes to zero, so only the low byte of each unit is written.
    for (qsizetype i = 0; i < s.size(); ++i)
        raw[2 * i] = '?';
    return raw;
}

QByteArray DVURawToAnsi(int CodePage, const TDVRawByteString& s)
{
    if (s.isEmpty())
        return {};
    const QString w = DVURawToWide(s);
    std::optional<QByteArray> a = DVWideToCodePage(CodePage, w);
    if (!a && CodePage != CP_ACP)
        a = DVWideToCodePage(CP_ACP, w);
    if (a)
        return *a;
    // With no usable code page the answer still has one byte per UTF-16 unit.
    return QByteArray(w.size(), '?');
}

QByteArray DVUAnsiToUTF8(int CodePage, const QByteArray& s)
{
    if (s.isEmpty())
        return {};
    return DVURawToWide(DVUAnsiToRaw(CodePage, s)).toUtf8();
}

QString DVUItemTextToWide(const TDVRawByteString& s, bool IsUnicode, int CodePage)
{
    return DVURawToWide(IsUnicode ? s : DVUAnsiToRaw(CodePage, s));
}

TDVRawByteString DVUWideToItemText(const QString& s, bool IsUnicode, int CodePage)
{
    const TDVRawByteString raw = DVUWideToRaw(s);
    return IsUnicode ? raw : DVURawToAnsi(CodePage, raw);
}

int DVUGetKeyboardCodePage()
{
    return DVSystemCodePage();
}

TDVRawByteString DVUKeyboardAnsiToRaw(const QByteArray& s)
{
    return DVUAnsiToRaw(DVUGetKeyboardCodePage(), s);
}

bool DVUIsSymbolFont(const QString& FontName)
{
    return FontName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

QString DVUSymbolTextToPlain(QString Text)
{
    // Only this private-use code is mapped, to the ordinary bullet; other characters stay as they
    // are.
    return Text.replace(QChar(0xF0B7), QChar(0x2022));
}

bool DVUIsAnsiCompatible(const TDVRawByteString&, int)
{
    return false;
}

QByteArray DVUnicodeTo8Bit(const QString& s, bool UTF8, int CodePage)
{
    if (UTF8)
        return s.toUtf8();
    return DVURawToAnsi(CodePage, DVUWideToRaw(s));
}

void DVWrite(QIODevice& Stream, const QString& s)
{
    // The text goes out in the system code page, so a character missing there is written as "?".
    Stream.write(DVUnicodeTo8Bit(s, false, CP_ACP));
}

void DVWriteLn(QIODevice& Stream, const QString& s)
{
    DVWrite(Stream, s);
    Stream.write("\r\n", 2);
}

void DVUSwapBytes(char16_t* P, int Count)
{
    for (int i = 0; i < Count; ++i)
        P[i] = char16_t((P[i] >> 8) | (P[i] << 8));
}

// Moves the caller's pointer past the mark and, for the swapped mark, reverses the bytes in the
// caller's own buffer. Count includes the mark and is not changed for the caller, who has one unit
// fewer afterwards.
void DVUSkipBOM(char16_t*& P, int Count)
{
    if (Count <= 0)
        return;
    if (P[0] == 0xFEFF) {
        ++P;
    } else if (P[0] == 0xFFFE) {
        ++P;
        DVUSwapBytes(P, Count - 1);
    }
}

void DVUSkipBOM(TDVRawByteString& s)
{
    if (s.size() < 2)
        return;
    // The pair is read as little-endian: bytes FF FE give 0xFEFF and need no swap, while FE FF
    // give 0xFFFE and have the rest swapped.
    const char16_t first = char16_t(uchar(s.at(0)) | (uchar(s.at(1)) << 8));
    if (first == 0xFEFF) {
        s.remove(0, 2);
    } else if (first == 0xFFFE) {
        s.remove(0, 2);
        for (qsizetype i = 0; i + 1 < s.size(); i += 2)
            std::swap(s[i], s[i + 1]);
    }
}

// Answers 0 for an odd length, 1 for a mark or a zero byte in the sample, 2 when neither is found,
// 3 for an empty stream and 4 when reading fails. A 2 is not proof of 8-bit text, as UTF-16 need
// not hold zero bytes. The stream should stand at its start, and it is left after the bytes read.
int DVUTestStreamForUnicode(QIODevice& Stream)
{
    try {
        const qint64 size = Stream.size();
        if (size == 0)
            return 3;
        if (size % 2 != 0)
            return 0;
        char head[2];
        if (Stream.read(head, 2) != 2)
            return 4;
        const char16_t mark = char16_t(uchar(head[0]) | (uchar(head[1]) << 8));
        if (mark == 0xFEFF || mark == 0xFFFE)
            return 1;
        // The first unit counts too: a letter followed by a zero byte is the
        // shortest UTF-16 text there is.
        if (head[0] == 0 || head[1] == 0)
            return 1;
        // The first two bytes are already consumed; a stream of just two leaves a count of 0 and
        // answers 2.
        const qint64 count = std::min<qint64>(size - 2, 500);
        QByteArray rest(count, Qt::Uninitialized);
        if (Stream.read(rest.data(), count) != count)
            return 4;
        return rest.contains('\0') ? 1 : 2;
    } catch (...) {
        return 4;
    }
}

int DVUTestForUnicode(const QByteArray& s)
{
    // Tested on the whole text, because the stream below holds at most its first 500 bytes; that
    // limit is even, so the cut does not make the length odd.
    if (s.size() % 2 != 0)
        return 0;
    try {
        TDVMemoryStream stream;
        const qsizetype n = std::min<qsizetype>(s.size(), 500);
        stream.Write(s.constData(), n);
        // Writing leaves the position at the end, where the test would read nothing.
        stream.Seek(0, soFromBeginning);
        return DVUTestStreamForUnicode(stream);
    } catch (...) {
        return 4;
    }
}

const char16_t* DVUStrScanW(const char16_t* Buffer, char16_t Ch, int Count)
{
    if (Buffer == nullptr)
        return nullptr;
    // Count alone bounds the search, so it runs past zero units and can look for one.
    for (int i = 0; i < Count; ++i)
        if (Buffer[i] == Ch)
            return Buffer + i;
    return nullptr;
}

const char16_t* DVUStrPosW(const char16_t* Str, const char16_t* SubStr)
{
    // An empty SubStr counts as not found, whereas the search below would match it at the start.
    if (Str == nullptr || SubStr == nullptr || *SubStr == 0)
        return nullptr;
    const std::u16string_view hay(Str), needle(SubStr);
    if (needle.size() > hay.size())
        return nullptr;
    const size_t at = hay.find(needle);
    // The answer points into Str itself, so it is valid only as long as that buffer.
    return at == std::u16string_view::npos ? nullptr : Str + at;
}
