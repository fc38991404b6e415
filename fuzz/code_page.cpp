// Fuzz target: code-page conversions both ways and the sniffing of UTF-16 text.
// Input: one byte choosing the code page, then the bytes (read also as UTF-16 text).
// Properties: 8-bit text converted to Unicode and back gives the same bytes wherever no "?"
// was put in; UTF-16 decoding never shifts a unit; UTF-16 encoding writes every character
// back but unpaired surrogates; the sniffing verdict fits the bytes.
#include "platform/code_page.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

constexpr int CodePages[] = {CodePageSystem, 874, 866, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
                             10007, 20866, 21866, 28591, 28595, 932, 936, 949, 950, 1361,
                             CodePageUtf8, CodePageUtf16Le, CodePageUtf16Be};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsUtf16(int codePage)
{
    return codePage == CodePageUtf16Le || codePage == CodePageUtf16Be;
}

// The text with every unpaired surrogate as "?".
QString WithoutUnpairedSurrogates(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result[i].isHighSurrogate() && i + 1 < result.size() && result[i + 1].isLowSurrogate())
            ++i;
        else if (result[i].isSurrogate())
            result[i] = u'?';
    }
    return result;
}

QString Utf16Units(const QByteArray& bytes, bool bigEndian)
{
    QString units;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = uchar(bytes[i]), second = uchar(bytes[i + 1]);
        units.append(QChar(char16_t(bigEndian ? (first << 8) | second : first | (second << 8))));
    }
    return units;
}

void CheckDecoding(int codePage, const QByteArray& bytes)
{
    const std::optional<QString> text = CodePageToText(codePage, bytes);
    Check(text.has_value());
    if (IsUtf16(codePage)) {
        // One character per unit, the odd last byte one "?" more.
        QString expected = WithoutUnpairedSurrogates(Utf16Units(bytes, codePage == CodePageUtf16Be));
        if (bytes.size() % 2 != 0)
            expected.append(u'?');
        Check(*text == expected);
        return;
    }
    const bool eightBit = SingleByteChar(codePage, 'A').has_value();
    if (eightBit)
        Check(text->size() == bytes.size());
    const std::optional<QByteArray> back = TextToCodePage(codePage, *text);
    Check(back.has_value());
    if (eightBit)
        Check(back->size() == bytes.size());
    if (text->contains(u'?'))
        return;
    if (eightBit || codePage == CodePageUtf8)
        Check(*back == bytes);
    else
        Check(CodePageToText(codePage, *back) == *text); // a double-byte code page may pick another of two equal forms
}

void CheckEncoding(int codePage, const QString& text)
{
    const std::optional<QByteArray> bytes = TextToCodePage(codePage, text);
    Check(bytes.has_value());
    if (IsUtf16(codePage))
        Check(CodePageToText(codePage, *bytes) == WithoutUnpairedSurrogates(text));
    else if (codePage == CodePageUtf8)
        Check(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(*bytes) ==
              WithoutUnpairedSurrogates(text));
    const std::optional<QByteArray> exact = TextToCodePageExact(codePage, text);
    if (exact && !IsUtf16(codePage))
        Check(*exact == *bytes); // text the code page holds as it stands is written as it stands
}

void CheckSniffing(const QByteArray& bytes)
{
    const int verdict = DVUTestForUnicode(bytes);
    if (bytes.isEmpty())
        Check(verdict == 3);
    else if (bytes.size() % 2 != 0)
        Check(verdict == 0);
    else
        Check(verdict == 1 || verdict == 2);
    if (bytes.size() % 2 != 0)
        return;
    TDVRawByteString raw = bytes;
    DVUSkipBOM(raw);
    const char16_t first = bytes.isEmpty() ? 0 : char16_t(uchar(bytes[0]) | (uchar(bytes[1]) << 8));
    const bool marked = first == 0xFEFF || first == 0xFFFE;
    if (marked)
        Check(verdict == 1);
    Check(raw.size() == bytes.size() - (marked ? 2 : 0));
    Check(DVURawToWide(raw).size() == raw.size() / 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int codePage = CodePages[data[0] % (sizeof CodePages / sizeof CodePages[0])];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    CheckDecoding(codePage, bytes);
    CheckEncoding(codePage, Utf16Units(bytes, false));
    CheckSniffing(bytes);
    return 0;
}
