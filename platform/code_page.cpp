#include "platform/code_page.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

std::atomic<int> gSystemCodePage{1251};

// iconv name of a real code page, empty when unknown.
std::string IconvName(int codePage)
{
    switch (codePage) {
    case CodePageUtf8:
        return "UTF-8";
    case CodePageUtf16Le:
        return "UTF-16LE";
    case CodePageUtf16Be:
        return "UTF-16BE";
    case 10000:
        return "MACINTOSH";
    case 10007:
        return "MAC-CYRILLIC";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    default:
        break;
    }
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    if (codePage > 3 && codePage < 65536)
        return "CP" + std::to_string(codePage);
    return {};
}

bool IsValid(iconv_t converter)
{
    return converter != reinterpret_cast<iconv_t>(-1);
}

// One converter per code page and direction, kept per thread (iconv descriptors carry
// state and must not be shared between threads).
class TConverters
{
public:
    TConverters() = default;
    TConverters(const TConverters&) = delete;
    TConverters& operator=(const TConverters&) = delete;
    ~TConverters()
    {
        for (auto& [key, converter] : FMap)
            if (IsValid(converter))
                iconv_close(converter);
    }

    iconv_t Get(int codePage, bool toText)
    {
        const auto key = std::make_pair(codePage, toText);
        auto it = FMap.find(key);
        if (it != FMap.end())
            return it->second;
        const std::string name = IconvName(codePage);
        iconv_t converter = reinterpret_cast<iconv_t>(-1);
        if (!name.empty())
            converter = toText ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
        FMap.emplace(key, converter);
        return converter;
    }

private:
    std::map<std::pair<int, bool>, iconv_t> FMap;
};

// The converter of a real code page in its initial state.
iconv_t Converter(int codePage, bool toText)
{
    thread_local TConverters converters;
    iconv_t converter = converters.Get(codePage, toText);
    if (IsValid(converter))
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    return converter;
}

// The characters of the bytes of an 8-bit code page. Every byte is converted on its own,
// so a converter that would join a letter with a following mark never sees the two together.
struct TByteTable
{
    bool SingleByte = false;
    std::array<char16_t, 256> Chars{};
    std::array<bool, 256> Defined{};
};

TByteTable BuildByteTable(int codePage)
{
    TByteTable table;
    iconv_t converter = Converter(codePage, true);
    if (!IsValid(converter))
        return table;
    for (int b = 0; b < 256; ++b) {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b);
        char16_t out[4] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            if (errno == EILSEQ)
                continue; // the code page leaves this byte undefined
            return TByteTable{}; // the byte starts a longer sequence
        }
        if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1) || sizeof out - outLeft != 2)
            return TByteTable{};
        table.Chars[size_t(b)] = out[0];
        table.Defined[size_t(b)] = true;
    }
    table.SingleByte = true;
    return table;
}

// Built once per real code page and kept for the life of the process.
const TByteTable& ByteTable(int codePage)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<const TByteTable>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = tables.find(codePage);
    if (it == tables.end())
        it = tables.emplace(codePage, std::make_unique<const TByteTable>(BuildByteTable(codePage))).first;
    return *it->second;
}

// Width in bytes of the smallest unit of a code page's byte form.
size_t UnitSize(int codePage)
{
    return codePage == CodePageUtf16Le || codePage == CodePageUtf16Be ? 2 : 1;
}

// A growing output buffer for iconv.
class TOutput
{
public:
    explicit TOutput(size_t expected)
    {
        FBytes.resize(qsizetype(expected + 16));
        FEnd = FBytes.data();
        FLeft = size_t(FBytes.size());
    }

    void Grow()
    {
        const qsizetype used = Used();
        FBytes.resize(FBytes.size() * 2);
        FEnd = FBytes.data() + used;
        FLeft = size_t(FBytes.size() - used);
    }

    void Append(QByteArrayView bytes)
    {
        while (FLeft < size_t(bytes.size()))
            Grow();
        std::memcpy(FEnd, bytes.data(), size_t(bytes.size()));
        FEnd += bytes.size();
        FLeft -= size_t(bytes.size());
    }

    void Truncate(qsizetype size)
    {
        const qsizetype used = std::max<qsizetype>(0, size);
        FLeft += size_t(Used() - used);
        FEnd = FBytes.data() + used;
    }

    qsizetype Used() const { return FEnd - FBytes.constData(); }
    char** End() { return &FEnd; }
    size_t* Left() { return &FLeft; }

    QByteArray Take()
    {
        FBytes.resize(Used());
        return std::move(FBytes);
    }

private:
    QByteArray FBytes;
    char* FEnd = nullptr;
    size_t FLeft = 0;
};

// Converts from the converter's initial state as far as the input converts exactly, then
// writes out what the converter still holds. The number of input bytes converted.
size_t ConvertRun(iconv_t converter, const char* in, size_t inSize, TOutput& out)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inSize;
    while (inLeft > 0) {
        if (iconv(converter, &inPtr, &inLeft, out.End(), out.Left()) != size_t(-1))
            break;
        if (errno != E2BIG)
            break;
        out.Grow();
    }
    while (iconv(converter, nullptr, nullptr, out.End(), out.Left()) == size_t(-1) && errno == E2BIG)
        out.Grow();
    return inSize - inLeft;
}

const char* Bytes(QStringView text)
{
    return reinterpret_cast<const char*>(text.utf16());
}

size_t ByteSize(QStringView text)
{
    return size_t(text.size()) * 2;
}

std::optional<QByteArray> Exact(iconv_t converter, QStringView text)
{
    TOutput out(ByteSize(text));
    if (ConvertRun(converter, Bytes(text), ByteSize(text), out) != ByteSize(text))
        return std::nullopt;
    return out.Take();
}

// Length in UTF-16 units of the character at index i: 2 for a surrogate pair.
qsizetype CharLength(QStringView text, qsizetype i)
{
    if (i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

char32_t CodePointAt(QStringView text, qsizetype i)
{
    if (CharLength(text, i) == 2)
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    return text[i].unicode();
}

bool IsMark(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Start of the character that ends just before index i, not before first.
qsizetype PreviousCharStart(QStringView text, qsizetype i, qsizetype first)
{
    if (i - 2 >= first && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate())
        return i - 2;
    return i - 1;
}

// Writes one letter with its marks, text[first, last), which the code page cannot hold as
// it stands: composed, marks without bytes dropped (unless the text starts with one),
// other characters without bytes as the code page's "?".
void WriteComposed(iconv_t converter, QStringView whole, qsizetype first, qsizetype last,
                   QByteArrayView question, TOutput& out)
{
    const QString composed = whole.sliced(first, last - first).toString().normalized(QString::NormalizationForm_C);
    for (qsizetype i = 0; i < composed.size();) {
        const qsizetype length = CharLength(composed, i);
        const QStringView one = QStringView(composed).sliced(i, length);
        if (const std::optional<QByteArray> bytes = Exact(converter, one))
            out.Append(*bytes);
        else if (QChar::category(CodePointAt(composed, i)) != QChar::Mark_NonSpacing || first + i == 0)
            out.Append(question);
        i += length;
    }
}

// Decoding of byte forms that are not 8-bit: runs of exact conversion, and one "?" for each
// unit where a run stops.
QString DecodeStream(iconv_t converter, QByteArrayView bytes, size_t unitSize)
{
    TOutput out(size_t(bytes.size()) * 2);
    const char* in = bytes.data();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const size_t done = ConvertRun(converter, in, left, out);
        in += done;
        left -= done;
        if (left == 0)
            break;
        const size_t skip = std::min(left, unitSize);
        in += skip;
        left -= skip;
        out.Append(QByteArrayView("?\0", 2));
    }
    const QByteArray utf16 = out.Take();
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

} // namespace

int SystemCodePage()
{
    return gSystemCodePage.load();
}

void SetSystemCodePage(int codePage)
{
    gSystemCodePage.store(codePage);
}

int ResolveCodePage(int codePage)
{
    switch (codePage) {
    case CodePageSystem:
    case CodePageThreadSystem:
        return SystemCodePage();
    case CodePageOem:
        return 866;
    case CodePageMacintosh:
        return 10007;
    default:
        return codePage;
    }
}

bool IsCodePageSupported(int codePage)
{
    return IsValid(Converter(ResolveCodePage(codePage), true));
}

std::optional<QString> CodePageToText(int codePage, QByteArrayView bytes)
{
    const int real = ResolveCodePage(codePage);
    if (!IsCodePageSupported(real))
        return std::nullopt;
    if (bytes.isEmpty())
        return QString();
    const TByteTable& table = ByteTable(real);
    if (table.SingleByte) {
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t* chars = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = size_t(uchar(bytes[i]));
            chars[i] = table.Defined[b] ? table.Chars[b] : u'?';
        }
        return text;
    }
    return DecodeStream(Converter(real, true), bytes, UnitSize(real));
}

std::optional<QByteArray> TextToCodePage(int codePage, QStringView text)
{
    const int real = ResolveCodePage(codePage);
    iconv_t converter = Converter(real, false);
    if (!IsValid(converter))
        return std::nullopt;
    if (text.isEmpty())
        return QByteArray();
    const QByteArray question = Exact(converter, u"?").value_or(QByteArray("?"));
    TOutput out(ByteSize(text));
    qsizetype runStart = 0;
    while (runStart < text.size()) {
        const QStringView run = text.sliced(runStart);
        const qsizetype stop = runStart + qsizetype(ConvertRun(converter, Bytes(run), ByteSize(run), out) / 2);
        if (stop >= text.size())
            break;
        // An unpaired surrogate is no letter: it alone becomes "?".
        if (CharLength(text, stop) == 1 && text[stop].isSurrogate()) {
            out.Append(question);
            runStart = stop + 1;
            continue;
        }
        // The character at stop has no bytes: take it together with the letter it belongs
        // to and that letter's other marks, and take back what the run wrote of them.
        qsizetype first = stop;
        while (first > runStart && IsMark(CodePointAt(text, first)))
            first = PreviousCharStart(text, first, runStart);
        if (first < stop)
            out.Truncate(out.Used() - Exact(converter, text.sliced(first, stop - first)).value_or(QByteArray()).size());
        qsizetype last = stop + CharLength(text, stop);
        while (last < text.size() && IsMark(CodePointAt(text, last)))
            last += CharLength(text, last);
        WriteComposed(converter, text, first, last, question, out);
        runStart = last;
    }
    return out.Take();
}

std::optional<QByteArray> TextToCodePageExact(int codePage, QStringView text)
{
    iconv_t converter = Converter(ResolveCodePage(codePage), false);
    if (!IsValid(converter))
        return std::nullopt;
    if (text.isEmpty())
        return QByteArray();
    return Exact(converter, text);
}

std::optional<QChar> SingleByteChar(int codePage, unsigned char byte)
{
    const TByteTable& table = ByteTable(ResolveCodePage(codePage));
    if (!table.SingleByte || !table.Defined[byte])
        return std::nullopt;
    return QChar(table.Chars[byte]);
}
