/*
 * Checks words against one or more Hunspell dictionaries, each of which may have its own encoding.
 * The constructor keeps those whose files exist and whose encoding can be converted, and raises
 * when none remain, so a finished checker has at least one. A check encodes the word for each
 * dictionary in turn and stops at the first that accepts it. Each dictionary has its own lock, so
 * threads busy with different dictionaries do not share one.
 */
#include "platform/spelling/hunspell_checker.h"

#include "platform/code_page.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <hunspell.hxx>

#include <mutex>
#include <optional>
#include <stdexcept>

namespace {

// The code page of a dictionary's "SET" encoding name; nullopt when it is not known here.
std::optional<int> CodePageOfEncoding(const std::string& Name)
{
    // Upper case here lets the comparisons and patterns below match names written in any case.
    const QString name = QString::fromStdString(Name).trimmed().toUpper();
    // A dictionary without "SET" is in ISO 8859-1.
    if (name.isEmpty())
        return 28591;
    if (name == QLatin1String("UTF-8"))
        return CodePageUtf8;
    if (name == QLatin1String("KOI8-R"))
        return 20866;
    if (name == QLatin1String("KOI8-U"))
        return 21866;
    if (name == QLatin1String("TIS620-2533"))
        return 874;
    static const QRegularExpression iso(QStringLiteral("^ISO-?8859-(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = iso.match(name); m.hasMatch()) {
        // ISO8859-5 gives 28590 + 5 = 28595; a part such as 0 or 17 falls through and ends as
        // nullopt.
        const int part = m.captured(1).toInt();
        if (part >= 1 && part <= 16)
            return 28590 + part;
    }
    // WINDOWS-1251 and MICROSOFT-CP1251 both give 1251. The number is not checked here; the
    // constructor asks IsCodePageSupported.
    static const QRegularExpression windows(QStringLiteral("^(?:MICROSOFT-)?(?:CP|WINDOWS-)(\\d{3,4})$"));
    if (const QRegularExpressionMatch m = windows.match(name); m.hasMatch())
        return m.captured(1).toInt();
    return std::nullopt;
}

bool HasUnpairedSurrogate(const QString& Word)
{
    for (qsizetype i = 0; i < Word.size(); ++i) {
        const QChar c = Word[i];
        // A proper pair is stepped over as a whole, so its low half is not taken for a lone one in
        // the next round.
        if (c.isHighSurrogate() && i + 1 < Word.size() && Word[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

struct THunspellChecker::TDictionary
{
    explicit TDictionary(const QString& Path)
        : Handle((Path + QStringLiteral(".aff")).toLocal8Bit().constData(),
              (Path + QStringLiteral(".dic")).toLocal8Bit().constData())
    { }

    // The word in the dictionary's encoding; nullopt when the encoding cannot hold it.
    std::optional<std::string> Encode(const QString& Word) const
    {
        if (CodePage == CodePageUtf8) {
            // A lone surrogate has no UTF-8 form; converting it anyway would put a different word
            // to the dictionary.
            if (HasUnpairedSurrogate(Word))
                return std::nullopt;
            return Word.toStdString();
        }
        const std::optional<QByteArray> bytes = TextToCodePageExact(CodePage, Word);
        if (!bytes)
            return std::nullopt;
        return bytes->toStdString();
    }

    // A handle answers one question at a time.
    mutable std::mutex Lock;
    // Mutable, as the const IsMisspelled calls spell on it.
    mutable Hunspell Handle;
    // Known only once the handle has read the dictionary, so the constructor sets it after loading
    // and before the dictionary joins the list.
    int CodePage = CodePageUtf8;
};

THunspellChecker::THunspellChecker(const QStringList& DictionaryPaths)
{
    for (const QString& path : DictionaryPaths) {
        if (!QFileInfo::exists(path + QStringLiteral(".aff")) || !QFileInfo::exists(path + QStringLiteral(".dic")))
            continue;
        // Held by pointer because the mutex inside makes a TDictionary impossible to move when the
        // vector grows.
        auto dictionary = std::make_unique<TDictionary>(path);
        const std::optional<int> codePage = CodePageOfEncoding(dictionary->Handle.get_dict_encoding());
        if (!codePage || !IsCodePageSupported(*codePage))
            continue;
        dictionary->CodePage = *codePage;
        FDictionaries.push_back(std::move(dictionary));
    }
    if (FDictionaries.empty())
        throw std::runtime_error(
            "No spelling dictionary could be loaded from: " + DictionaryPaths.join(QStringLiteral(", ")).toStdString());
}

THunspellChecker::~THunspellChecker() = default;

QStringList THunspellChecker::InstalledDictionaries(const QStringList& Languages, const QString& Folder)
{
    QStringList paths;
    for (const QString& language : Languages) {
        const QString path = Folder + QLatin1Char('/') + language;
        if (QFileInfo::exists(path + QStringLiteral(".aff")) && QFileInfo::exists(path + QStringLiteral(".dic")))
            paths << path;
    }
    return paths;
}

bool THunspellChecker::IsMisspelled(const QString& Word, int) const
{
    if (Word.isEmpty())
        return false;
    for (const auto& dictionary : FDictionaries) {
        const std::optional<std::string> encoded = dictionary->Encode(Word);
        // A Cyrillic word, for example, is passed over by an ISO 8859-1 dictionary and can still
        // be accepted by a KOI8-R one.
        if (!encoded)
            continue;
        // Encoding needs no lock, since it reads only CodePage, which stays fixed after
        // construction.
        const std::lock_guard<std::mutex> lock(dictionary->Lock);
        if (dictionary->Handle.spell(*encoded))
            return false;
    }
    // Also reached when no dictionary's encoding could hold the word.
    return true;
}
