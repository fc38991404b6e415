// Fuzz target: the version-block reader over arbitrary bytes, and the search for a block in a file.
#include "util/support/ut_errors.h"
#include "util/version/file_version_info.h"
#include "util/version/version_data_parser.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborts so that the fuzzer reports a crash and keeps the input that caused it.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool SameData(const TParsedVersionData& a, const TParsedVersionData& b)
{
    // Languages and translations are compared by packed value and in order, so the same records in
    // another order count as a difference.
    auto packed = [](const QList<TLangIdRec>& list) {
        QList<std::uint32_t> values;
        for (const TLangIdRec& rec : list)
            values.append(rec.Packed());
        return values;
    };
    return a.ItemList == b.ItemList && a.ItemTables == b.ItemTables && packed(a.Languages) == packed(b.Languages) &&
           packed(a.Translations) == packed(b.Translations) &&
           a.FixedInfo.dwFileVersionMS == b.FixedInfo.dwFileVersionMS &&
           a.FixedInfo.dwFileVersionLS == b.FixedInfo.dwFileVersionLS;
}

// Everything the reader answers about an accepted block, in every language.
void ReadAll(TUtFileVersionInfo& info)
{
    for (int language = 0; language < info.LanguageCount(); ++language) {
        info.SetLanguageIndex(language);
        // The answers are dropped: these calls only have to return without an exception or a bad
        // memory access.
        for (int index = 1; index <= 12; ++index)
            info.GetIndexedKeyValue(index);
        for (const QString& item : info.Items())
            if (!info.ItemList().contains(item))
                Fail("a current string that is not in the list of all strings");
        info.FileVersionBuild();
        info.ProductVersionMinor();
    }
    info.BinFileVersion();
    info.TranslationMatchesLanguages(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Runs before parsing, so the search also meets bytes the parser refuses; its result is
    // ignored, and an exception from it ends the run as a crash.
    FindVersionBlock(block);
    TParsedVersionData parsed;
    try {
        parsed = ParseVersionData(block);
    } catch (const EUtFileVersionInfoError&) {
        // A refused block is a normal outcome; an exception of an unrelated type escapes and
        // counts as a crash.
        return 0;
    }
    // What lies behind the block's own length is never read.
    if (!SameData(parsed, ParseVersionData(block + QByteArray(64, '\xA5'))))
        Fail("bytes after the block changed what was read");
    try {
        TUtFileVersionInfo info = TUtFileVersionInfo::Attach(block.constData(), block.size());
        ReadAll(info);
    } catch (const EUtError&) {
        // The parser took these same bytes above, so an error here means the two ways in disagree.
        Fail("an accepted block raised when attached or read");
    }
    return 0;
}
