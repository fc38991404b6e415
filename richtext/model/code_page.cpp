/*
 * Converts text between 8-bit code pages and UTF-16 with iconv. A request first has its code page
 * resolved to a real one, then gets a cached descriptor for that page and direction, and runIconv
 * does the work, putting "?" where a character cannot be converted. An empty optional means that
 * iconv has no converter for the page, which differs from an empty result for empty input. The
 * system code page is shared by all threads, while the descriptors belong to one thread each.
 */
#include "richtext/model/code_page.h"

#include <QChar>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <string>
#include <utility>

namespace {

// May change at any time. Descriptors are cached under the resolved page number, so a change does
// not leave a stale one in use.
std::atomic<int> gSystemCodePage{1251};

// iconv name of a real code page, empty when unknown.
std::string iconvName(int CodePage)
{
    switch (CodePage) {
    case CP_UTF8:
        return "UTF-8";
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
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    default:
        break;
    }
    // Maps 28591 to "ISO-8859-1" and 28605 to "ISO-8859-15".
    if (CodePage >= 28591 && CodePage <= 28606)
        return "ISO-8859-" + std::to_string(CodePage - 28590);
    // A name here does not promise support: iconv_open still decides whether it knows the page.
    if (CodePage > 3 && CodePage < 65536)
        return "CP" + std::to_string(CodePage);
    return {};
}

// One converter per code page and direction, kept per thread (iconv
// descriptors carry state and must not be shared between threads).
class Converters
{
public:
    ~Converters()
    {
        for (auto& [key, cd] : FMap)
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }
    iconv_t get(int CodePage, bool ToWide)
    {
        const auto key = std::make_pair(CodePage, ToWide);
        auto it = FMap.find(key);
        if (it != FMap.end())
            return it->second;
        const std::string name = iconvName(CodePage);
        iconv_t cd = reinterpret_cast<iconv_t>(-1);
        // Naming the byte order keeps iconv from writing a byte order mark in front of the text.
        if (!name.empty())
            cd = ToWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
        // A failed open is cached too, so an unsupported page is not tried again on this thread.
        FMap.emplace(key, cd);
        return cd;
    }

private:
    std::map<std::pair<int, bool>, iconv_t> FMap;
};

// Returns the descriptor in its initial state, since an earlier run may have stopped in the middle
// of a sequence. The cache keeps ownership, so callers must not close it. Asking again for the
// same page and direction gives the same descriptor and resets it.
iconv_t converter(int CodePage, bool ToWide)
{
    thread_local Converters converters;
    iconv_t cd = converters.get(CodePage, ToWide);
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
}

bool isValid(iconv_t cd)
{
    return cd != reinterpret_cast<iconv_t>(-1);
}

// Runs iconv over the whole input. On an undefined sequence Substitute is
// asked how many input bytes to skip and what to write instead.
template <typename OnBad> QByteArray runIconv(iconv_t cd, const char* In, size_t InLen, OnBad Substitute)
{
    QByteArray out;
    out.resize(qsizetype(InLen * 4 + 16));
    char* inp = const_cast<char*>(In);
    size_t inLeft = InLen;
    char* outp = out.data();
    size_t outLeft = size_t(out.size());
    // Resizing may move the buffer, so the write pointer is rebuilt from the number of bytes used.
    auto grow = [&] {
        const qsizetype used = outp - out.data();
        out.resize(out.size() * 2);
        outp = out.data() + used;
        outLeft = size_t(out.size() - used);
    };
    auto append = [&](const QByteArray& Bytes) {
        while (outLeft < size_t(Bytes.size()))
            grow();
        memcpy(outp, Bytes.constData(), size_t(Bytes.size()));
        outp += Bytes.size();
        outLeft -= size_t(Bytes.size());
    };
    while (inLeft > 0) {
        // iconv advances the pointers and counts itself, so after an error the loop carries on
        // from where it stopped.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            grow();
        } else {
            // EILSEQ, or EINVAL for an incomplete sequence at the end.
            const size_t skip = std::min(inLeft, Substitute(inp, inLeft));
            // At least one byte must be skipped here, or the loop would meet the same bad input
            // for ever.
            inp += skip;
            inLeft -= skip;
            append(QByteArray(Substitute.replacement()));
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // With no input, iconv writes out anything it still holds back, such as a closing shift
    // sequence; this too may need more room.
    while (iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1) && errno == E2BIG)
        grow();
    out.resize(outp - out.data());
    return out;
}

// For decoding: each undecodable byte costs one "?" and the next byte is tried afresh.
struct SkipOneByte
{
    size_t operator()(const char*, size_t) const { return 1; }
    QByteArray replacement() const { return QByteArray("?\0", 2); } // U+003F in UTF-16LE
};

// For encoding from UTF-16LE: a surrogate pair is skipped as a whole, so a character outside the
// basic plane gives one "?" rather than two. The input must hold whole 2-byte units, as unit(0)
// reads two bytes.
struct SkipOneCharacter
{
    size_t operator()(const char* P, size_t Left) const
    {
        const auto unit = [P](size_t i) { return char16_t(uchar(P[i]) | (uchar(P[i + 1]) << 8)); };
        if (Left >= 4 && QChar::isHighSurrogate(unit(0)) && QChar::isLowSurrogate(unit(2)))
            return 4;
        return 2;
    }
    QByteArray replacement() const { return QByteArray("?"); }
};

} // namespace

int DVSystemCodePage()
{
    return gSystemCodePage.load();
}

// CodePage must be a real page, because DVResolveCodePage returns the stored number without
// resolving it again.
void DVSetSystemCodePage(int CodePage)
{
    gSystemCodePage.store(CodePage);
}

int DVResolveCodePage(int CodePage)
{
    switch (CodePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return DVSystemCodePage();
    case CP_OEMCP:
        return 866;
    case CP_MACCP:
        return 10007;
    default:
        return CodePage;
    }
}

// Tests the decoding direction and leaves the opened descriptor in the cache for later use.
bool DVIsCodePageSupported(int CodePage)
{
    return isValid(converter(DVResolveCodePage(CodePage), true));
}

std::optional<QString> DVCodePageToWide(int CodePage, QByteArrayView Bytes)
{
    iconv_t cd = converter(DVResolveCodePage(CodePage), true);
    // Comes before the check for empty input, so an unsupported page is reported even when there
    // is nothing to convert.
    if (!isValid(cd))
        return std::nullopt;
    if (Bytes.isEmpty())
        return QString();
    const QByteArray utf16 = runIconv(cd, Bytes.data(), size_t(Bytes.size()), SkipOneByte{});
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

std::optional<QByteArray> DVWideToCodePage(int CodePage, QStringView Text)
{
    iconv_t cd = converter(DVResolveCodePage(CodePage), false);
    if (!isValid(cd))
        return std::nullopt;
    if (Text.isEmpty())
        return QByteArray();
    // Compose decomposed sequences first so that a letter with a combining
    // accent finds its precomposed form; marks that stay alone are dropped
    // when the code page cannot hold them.
    const QString composed = Text.toString().normalized(QString::NormalizationForm_C);
    QString kept;
    kept.reserve(composed.size());
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const QChar c = composed.at(i);
        // A combining mark that composition left over is tried on its own and dropped if the page
        // lacks it, so "q" with an acute accent becomes "q" rather than "q?". A mark at the very
        // start has no base letter and is kept, to be converted or replaced like any other
        // character.
        if (c.category() == QChar::Mark_NonSpacing && i > 0) {
            const QString one(c);
            // This is the same descriptor as cd, since page and direction are equal.
            iconv_t probe = converter(DVResolveCodePage(CodePage), false);
            char* inp = const_cast<char*>(reinterpret_cast<const char*>(one.utf16()));
            size_t inLeft = 2;
            char buf[8];
            char* outp = buf;
            size_t outLeft = sizeof buf;
            if (iconv(probe, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
                continue;
        }
        kept.append(c);
    }
    // Fetched again for its reset, as the probes above may have changed the state of the shared
    // descriptor.
    cd = converter(DVResolveCodePage(CodePage), false);
    return runIconv(
        cd, reinterpret_cast<const char*>(kept.utf16()), size_t(kept.size()) * 2, SkipOneCharacter{});
}
