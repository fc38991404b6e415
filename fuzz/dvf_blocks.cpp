// Fuzzes the DVF data forms: hex text of bytes, streams and UTF-16 text, binary blocks, raw
// item text lines, the string form and extra-property lines. Decoding what was encoded gives
// the input back, and decoding any text stops where the hex digits stop.
#include "fuzz/fuzz_input.h"

#include "richtext/model/storage/dvf_extra_properties.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/support/memory_stream.h"

#include <QBuffer>

#include <functional>

namespace {

// What a writer writes, into a QBuffer: a memory stream takes 256 KB at its first byte, which
// would slow fuzzing down for nothing.
QByteArray Written(const std::function<void(QIODevice&)>& write)
{
    // The buffer writes straight into bytes, so whatever the callback wrote is already there at
    // the return, with the buffer still open.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return bytes;
}

// The number of leading characters that are hex digits.
qsizetype HexRun(const QByteArray& text)
{
    // Both letter cases count, and a lone digit before a bad character counts too: "4g12" gives 1.
    // The callers divide by 2 or 4, which drops such an incomplete group. Empty text gives 0.
    qsizetype n = 0;
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    while (n < text.size() && isHex(text[n]))
        ++n;
    return n;
}

// First encodes bytes and expects them back from both decoders, in upper and lower case, then
// gives the decoders arbitrary text and predicts from HexRun how far they get.
void CheckHexOfBytes(const QByteArray& bytes, const QByteArray& anyText)
{
    const QByteArray hex = DVFBytesToHex(bytes);
    FuzzCheck(hex.size() == 2 * bytes.size() && HexRun(hex) == hex.size(), "hex text has two digits per byte");
    FuzzCheck(DVFHexToBytes(hex) == bytes && DVFHexToBytes(hex.toLower()) == bytes, "hex text decodes to its bytes");
    TDVMemoryStream stream;
    FuzzCheck(DVFHexToStream(hex, stream) && stream.ToByteArray() == bytes, "hex text decodes into a stream");
    // Needs the stream as the decoding just above filled it.
    FuzzCheck(DVFStreamToHex(stream) == hex, "a stream's hex text is its bytes' hex text");

    // Any text: both decoders agree on the pairs before the first bad digit.
    const QByteArray decoded = DVFHexToBytes(anyText);
    TDVMemoryStream anyStream;
    const bool whole = DVFHexToStream(anyText, anyStream);
    // An odd length is refused as a whole, so the pair rule below would not fit: "abc" has a run
    // of 3, which would predict one byte where none may come out.
    if (anyText.size() % 2 != 0) {
        FuzzCheck(decoded.isEmpty() && !whole, "an odd hex text decodes to nothing");
        return;
    }
    // The division rounds down: "12a?" has a run of 3 and must give one byte, as the pair "a?" is
    // bad.
    FuzzCheck(decoded.size() == HexRun(anyText) / 2, "hex decoding stops at the first bad pair");
    FuzzCheck(anyStream.ToByteArray() == decoded, "the stream holds the bytes decoded before a bad pair");
    // Empty text has no bad pair, so its decoding must report success.
    FuzzCheck(whole == (decoded.size() * 2 == anyText.size()), "a stream decoding reports a bad pair");
}

void CheckHexOfText(const QString& text, const QByteArray& anyText)
{
    const QByteArray hex = DVFWideToHex(text);
    // A unit is one UTF-16 code unit, so a character outside the basic plane takes eight digits.
    FuzzCheck(hex.size() == 4 * text.size(), "wide hex text has four digits per unit");
    FuzzCheck(text.isEmpty() ? DVFHexToWide(hex).isEmpty() : DVFHexToWide(hex) == text, "wide hex text decodes to its text");
    const QString decoded = DVFHexToWide(anyText);
    // The first test is what catches empty text, since 0 % 4 is 0. In the other branch "0041zz42"
    // has a run of 4 and must give one character.
    if (anyText.size() < 4 || anyText.size() % 4 != 0)
        FuzzCheck(decoded.isEmpty(), "wide hex text of a bad length decodes to nothing");
    else
        FuzzCheck(decoded.size() == HexRun(anyText) / 4, "wide hex decoding stops at the first bad group");
}

void CheckBinaryBlock(const QByteArray& bytes)
{
    TDVMemoryStream content;
    content.Write(bytes.constData(), bytes.size());
    const QByteArray written = Written([&](QIODevice& block) { DVFWriteStreamBinary(content, block); });
    // The four length bytes indexed below exist only if this size holds.
    FuzzCheck(written.size() == 4 + bytes.size(), "a binary block is its length and its bytes");
    // The length is little-endian: 300 bytes start with 2C 01 00 00, that is 44 + 256. The casts
    // to uint8 keep bytes from 0x80 up from sign-extending, and the top byte is widened to 32 bits
    // unsigned so that shifting it by 24 cannot overflow an int.
    const std::uint32_t length = std::uint8_t(written[0]) | std::uint8_t(written[1]) << 8
        | std::uint8_t(written[2]) << 16 | std::uint32_t(std::uint8_t(written[3])) << 24;
    FuzzCheck(length == std::uint32_t(bytes.size()) && written.mid(4) == bytes, "a binary block reads back");
}

void CheckItemTextLine(const QByteArray& raw)
{
    for (const bool hex : {false, true}) {
        const QByteArray written = Written([&](QIODevice& line) { DVFWriteItemTextLine(line, raw, true, hex); });
        if (hex) {
            FuzzCheck(written.endsWith("\r\n") && DVFHexToBytes(written.chopped(2)) == raw, "a hex item line reads back");
        } else {
            // 29 20 is U+2029 in little-endian order.
            FuzzCheck(written.endsWith(QByteArray("\x29\x20", 2)) && written.chopped(2) == raw,
                "a raw UTF-16 item line ends with a paragraph separator");
        }
    }
}

// The DVF string form is one line that decodes to the text, for every text it can carry.
void CheckStringForm(const QString& text, const QByteArray& anyBytes)
{
    const QByteArray encoded = DVFEncodeString(text);
    FuzzCheck(!encoded.contains('\r') && !encoded.contains('\n'), "the string form fits on one line");
    // Text with a lone surrogate, U+0001 or U+0002 is excused from the round trips below, but must
    // still encode to one line.
    const bool carried = text.isValidUtf16() && !text.contains(QChar(1)) && !text.contains(QChar(2));
    FuzzCheck(!carried || DVFDecodeString(encoded, true) == text, "the string form decodes to its text");
    QByteArray plain = anyBytes;
    plain.replace('\x01', ' ').replace('\x02', ' ');
    FuzzCheck(DVFUnescapeLineBreaks(DVFEscapeLineBreaks(plain)) == plain, "line breaks unescape to themselves");
    // The results are dropped: arbitrary bytes have no expected text, so these calls only have to
    // return, with either flag.
    DVFDecodeString(anyBytes, true);
    DVFDecodeString(anyBytes, false);

    const QByteArray written = Written([&](QIODevice& line) { DVFWriteExtraStrProperty(line, dvespHint, text); });
    FuzzCheck(written.startsWith("hint=") && written.endsWith("\r\n") && written.count('\n') == 1, "an extra property is one line");
    // mid(5) skips "hint=" and chopped(2) the line end, both confirmed by the check above.
    FuzzCheck(!carried || DVFDecodeString(written.mid(5).chopped(2), true) == text, "an extra property reads back");
}

void CheckExtraInteger(int property, int value)
{
    // The unsigned cast keeps the remainder from being negative for a negative property, so the
    // result stays within 0 to dvepVisible.
    const auto prop = TDVExtraItemProperty(std::uint32_t(property) % (dvepVisible + 1));
    const QByteArray written = Written([&](QIODevice& line) { DVFWriteExtraIntProperty(line, prop, value); });
    FuzzCheck(written == DVFExtraIntPropertyName(prop) + "=" + QByteArray::number(value) + "\r\n",
        "an integer extra property is name=value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    // Each read takes its part from the same input, so their order decides what a given input
    // means; Rest comes last because it takes what remains.
    const QByteArray bytes = input.Bytes();
    const QString text = input.Text();
    const int property = input.Int();
    const int value = input.Int();
    const QByteArray anyText = input.Rest();
    CheckHexOfBytes(bytes, anyText);
    CheckHexOfText(text, anyText);
    CheckBinaryBlock(bytes);
    CheckItemTextLine(bytes);
    CheckStringForm(text, anyText);
    CheckExtraInteger(property, value);
    return 0;
}
