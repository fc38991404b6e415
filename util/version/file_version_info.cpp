/*
 * Finds a version block in a file, a loaded module, a window's process or memory, and answers
 * questions about it. Each way of creating the object ends in the private constructor, which
 * parses the block and then calls ExtractData to pick out the file flags and the current
 * language's strings. Numeric versions come from the fixed record; named values are searched in
 * those strings. Changing the language index rebuilds them, so named values follow the selected
 * language.
 */
#include "util/version/file_version_info.h"

#include "util/support/ut_errors.h"
#include "util/support/ut_strings.h"
#include "util/version/version_data_parser.h"

#include <QFile>

#include <array>
#include <utility>

namespace {

// Must stay above the registration object: namespace-scope objects of one source file are
// constructed in order of definition, and the registration takes this one.
const TUnitVersionInfo VersionUnit{QStringLiteral("file_version_info.cpp"), QStringLiteral(PELMAR_VERSION),
                                   QString(), QStringLiteral("util/version"), QString(), nullptr};
const TUnitVersionRegistration VersionRegistration(VersionUnit);

QString FourNumbers(std::uint32_t high, std::uint32_t low)
{
    return QStringLiteral("%1.%2.%3.%4").arg(high >> 16).arg(high & 0xFFFF).arg(low >> 16).arg(low & 0xFFFF);
}

QByteArray ReadVersionBlock(QFile& file)
{
    // Mapping avoids reading a large program whole; readAll is the fallback when the file cannot
    // be mapped. The mapping ends when the caller's file closes, so the returned block must hold
    // its own bytes.
    if (const uchar* mapped = file.map(0, file.size()))
        return FindVersionBlock(QByteArrayView(mapped, file.size()));
    return FindVersionBlock(file.readAll());
}

QByteArray ReadVersionBlockOfFile(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened yields an empty block and no exception here; the outcome is
    // left to the parsing. The process variant below throws instead.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return ReadVersionBlock(file);
}

// The version block of the program a process runs, read through the process's own link to its
// file, which stays right when the file was replaced or deleted since the process started.
QByteArray ReadVersionBlockOfProcess(qint64 processId)
{
    QFile file(QStringLiteral("/proc/%1/exe").arg(processId));
    if (processId <= 0 || !file.open(QIODevice::ReadOnly))
        throw EUtError(QStringLiteral("The process with ID %1 is not valid").arg(processId));
    return ReadVersionBlock(file);
}

// The language ids the library can name, with each language's English name.
struct TLanguageName
{
    std::uint16_t LangId;
    const char* Name;
};

constexpr TLanguageName LanguageNames[] = {
    {0x0000, "Language Neutral"},           {0x0401, "Arabic (Saudi Arabia)"},
    {0x0402, "Bulgarian"},                  {0x0404, "Chinese (Taiwan)"},
    {0x0405, "Czech"},                      {0x0406, "Danish"},
    {0x0407, "German (Germany)"},           {0x0408, "Greek"},
    {0x0409, "English (United States)"},    {0x040A, "Spanish (Traditional Sort)"},
    {0x040B, "Finnish"},                    {0x040C, "French (France)"},
    {0x040D, "Hebrew"},                     {0x040E, "Hungarian"},
    {0x0410, "Italian (Italy)"},            {0x0411, "Japanese"},
    {0x0412, "Korean"},                     {0x0413, "Dutch (Netherlands)"},
    {0x0414, "Norwegian (Bokmal)"},         {0x0415, "Polish"},
    {0x0416, "Portuguese (Brazil)"},        {0x0418, "Romanian"},
    {0x0419, "Russian"},                    {0x041A, "Croatian"},
    {0x041B, "Slovak"},                     {0x041D, "Swedish"},
    {0x041F, "Turkish"},                    {0x0422, "Ukrainian"},
    {0x0423, "Belarusian"},                 {0x0424, "Slovenian"},
    {0x0425, "Estonian"},                   {0x0426, "Latvian"},
    {0x0427, "Lithuanian"},                 {0x0437, "Georgian"},
    {0x043F, "Kazakh"},                     {0x0443, "Uzbek (Latin)"},
    {0x0804, "Chinese (PRC)"},              {0x0809, "English (United Kingdom)"},
    {0x0816, "Portuguese (Portugal)"},      {0x0C0A, "Spanish (Modern Sort)"},
};

// The position is the interface: GetIndexedKeyValue counts from 1 in this order and the named
// getters pass fixed numbers, so reordering would make them return the wrong values.
constexpr std::array<const char*, 12> IndexedKeys = {
    "Comments",         "CompanyName", "FileDescription", "FileVersion",    "InternalName", "LegalCopyright",
    "LegalTradeMarks", "OriginalFilename", "ProductName", "ProductVersion", "SpecialBuild", "PrivateBuild",
};

// The value of the first "name=value" line whose name matches without regard to case.
bool FindValue(const QStringList& lines, const QString& name, QString& value)
{
    for (const QString& line : lines) {
        // StrBefore returns the whole line when there is no "=", so the size comparison below
        // skips such lines. Only the first "=" separates; later ones belong to the value.
        const QString lineName = StrBefore(QStringLiteral("="), line);
        if (lineName.size() < line.size() && lineName.compare(name, Qt::CaseInsensitive) == 0) {
            value = StrRestOf(line, static_cast<int>(lineName.size()) + 2);
            return true;
        }
    }
    return false;
}

} // namespace

TUtFileVersionInfo::TUtFileVersionInfo(const QString& fileName)
    : TUtFileVersionInfo(ReadVersionBlockOfFile(fileName))
{
}

TUtFileVersionInfo TUtFileVersionInfo::FromModule(TModuleHandle module)
{
    if (module == 0)
        throw EUtError(QStringLiteral("The Module with handle %1 is not valid").arg(module));
    return TUtFileVersionInfo(ModuleFileName(module));
}

TUtFileVersionInfo TUtFileVersionInfo::FromWindow(TWindowHandle window, const TWindowProcessLookup& lookup)
{
    // Handle 0 never reaches the lookup. No result means there is no such window, while a process
    // of 0 means the window exists but its process is unknown; the two get different messages.
    const std::optional<qint64> process = window == 0 ? std::nullopt : lookup(window);
    if (!process)
        throw EUtError(QStringLiteral("The window with handle %1 is not valid").arg(window));
    if (*process == 0)
        throw EUtError(QStringLiteral("The window with handle %1 does not name its process").arg(window));
    return TUtFileVersionInfo(ReadVersionBlockOfProcess(*process));
}

TUtFileVersionInfo TUtFileVersionInfo::Attach(const void* versionInfoData, qsizetype size)
{
    // Copies the bytes, so the caller may free its memory afterwards. The size must be the true
    // count and not negative, since QByteArray would then measure up to the first zero byte.
    return TUtFileVersionInfo(QByteArray(static_cast<const char*>(versionInfoData), size));
}

// Members are initialised in the order of their declaration, so FBuffer must stay declared before
// FData, which is parsed from it. FLanguageIndex is already 0 when ExtractData runs, which selects
// the first string table.
TUtFileVersionInfo::TUtFileVersionInfo(QByteArray buffer)
    : FBuffer(std::move(buffer)), FData(ParseVersionData(FBuffer))
{
    ExtractData();
}

void TUtFileVersionInfo::ExtractData()
{
    // A flag counts only where the mask declares its bit valid: flags 0x03 with mask 0x01 leave
    // just ffDebug.
    const std::uint32_t flags = FData.FixedInfo.dwFileFlags & FData.FixedInfo.dwFileFlagsMask;
    const std::pair<std::uint32_t, TFileFlag> bits[] = {
        {0x01, TFileFlag::ffDebug},      {0x10, TFileFlag::ffInfoInferred}, {0x04, TFileFlag::ffPatched},
        {0x02, TFileFlag::ffPreRelease}, {0x08, TFileFlag::ffPrivateBuild}, {0x20, TFileFlag::ffSpecialBuild},
    };
    for (const auto& [bit, flag] : bits)
        FFileFlags.Set(flag, (flags & bit) != 0);
    FItems.clear();
    // ItemList and ItemTables run in parallel and must have equal length. With tables 0, 0, 1 and
    // language index 1, only the third string is kept.
    for (int i = 0; i < FData.ItemList.size(); ++i)
        if (FData.ItemTables[i] == FLanguageIndex)
            FItems.append(FData.ItemList[i]);
}

QString TUtFileVersionInfo::BinFileVersion() const
{
    return FourNumbers(FData.FixedInfo.dwFileVersionMS, FData.FixedInfo.dwFileVersionLS);
}

QString TUtFileVersionInfo::BinProductVersion() const
{
    return FourNumbers(FData.FixedInfo.dwProductVersionMS, FData.FixedInfo.dwProductVersionLS);
}

QString TUtFileVersionInfo::GetIndexedKeyValue(int index) const
{
    QString value;
    // An index outside 1 to 12 gives an empty string, just as an absent key does.
    // GetCustomFieldValue is the call that tells absent from empty.
    if (index >= 1 && index <= static_cast<int>(IndexedKeys.size()))
        FindValue(FItems, QLatin1String(IndexedKeys[static_cast<std::size_t>(index - 1)]), value);
    return value;
}

// Piece 1 major, 2 minor, 3 release, 4 build of a version string.
QString TUtFileVersionInfo::VersionPiece(const QString& version, int piece) const
{
    // "1, 2, 3, 4" becomes "1. 2. 3. 4" with dots at 2, 5 and 8. Piece 2 is then mid(2, 2), which
    // is " 2" and trims to "2"; piece 4 is the text from position 9, trimmed to "4".
    const QString text = StrReplaceChar(version, u',', u'.');
    const int first = CharPos(text, u'.');
    const int second = first == 0 ? 0 : CharPos(text, u'.', first + 1);
    // Without the zero check, a missing second dot would restart the search at position 1 and take
    // the first dot for the third.
    const int third = second == 0 ? 0 : CharPos(text, u'.', second + 1);
    switch (piece) {
    case 1:
        return (first == 0 ? text : text.left(first - 1)).trimmed();
    case 2:
        // QString::mid counts from 0 and the dot positions from 1, so first is already the index
        // just after the dot.
        return second == 0 ? QString() : text.mid(first, second - first - 1).trimmed();
    case 3:
        return third == 0 ? QString() : text.mid(second, third - second - 1).trimmed();
    default:
        return StrRestOf(text, CharLastPos(text, u'.') + 1).trimmed();
    }
}

// These eight split the text from the current language's strings, not the fixed record, so they
// can differ from BinFileVersion and BinProductVersion.
QString TUtFileVersionInfo::FileVersionMajor() const { return VersionPiece(FileVersion(), 1); }
QString TUtFileVersionInfo::FileVersionMinor() const { return VersionPiece(FileVersion(), 2); }
QString TUtFileVersionInfo::FileVersionRelease() const { return VersionPiece(FileVersion(), 3); }
QString TUtFileVersionInfo::FileVersionBuild() const { return VersionPiece(FileVersion(), 4); }
QString TUtFileVersionInfo::ProductVersionMajor() const { return VersionPiece(ProductVersion(), 1); }
QString TUtFileVersionInfo::ProductVersionMinor() const { return VersionPiece(ProductVersion(), 2); }
QString TUtFileVersionInfo::ProductVersionRelease() const { return VersionPiece(ProductVersion(), 3); }
QString TUtFileVersionInfo::ProductVersionBuild() const { return VersionPiece(ProductVersion(), 4); }

void TUtFileVersionInfo::SetLanguageIndex(int value)
{
    // With no string tables even 0 is refused.
    if (value < 0 || value >= LanguageCount())
        throw EUtFileVersionInfoError(QStringLiteral("Illegal language index"));
    if (value == FLanguageIndex)
        return;
    // Must be set before ExtractData, which filters the strings by it.
    FLanguageIndex = value;
    ExtractData();
}

QString TUtFileVersionInfo::GetCustomFieldValue(const QString& fieldName) const
{
    if (fieldName.isEmpty())
        throw EUtFileVersionInfoError(QStringLiteral("No value was supplied"));
    QString value;
    // A key that is present with an empty value returns that empty value; only an absent key
    // throws.
    if (!FindValue(FItems, fieldName, value))
        throw EUtFileVersionInfoError(QStringLiteral("The value %1 was not found.").arg(fieldName));
    return value;
}

QString TUtFileVersionInfo::VersionLanguageId(TLangIdRec langIdRec)
{
    // Both numbers are padded to four digits so that the key always has eight: language 0x0409
    // with code page 0x04B0 gives "040904B0".
    return QStringLiteral("%1%2")
        .arg(langIdRec.LangId, 4, 16, QChar(u'0'))
        .arg(langIdRec.CodePage, 4, 16, QChar(u'0'))
        .toUpper();
}

QString TUtFileVersionInfo::VersionLanguageName(std::uint16_t langId)
{
    // Compares the full id and does not fall back to a related language: 0x0807 is unknown
    // although 0x0407 is listed.
    for (const TLanguageName& entry : LanguageNames)
        if (entry.LangId == langId)
            return QLatin1String(entry.Name);
    return QStringLiteral("Unknown language");
}

bool TUtFileVersionInfo::TranslationMatchesLanguages(bool exact) const
{
    // An exact match needs equal counts. Otherwise the counts may differ, but having no
    // translations beside existing tables still fails. When both lists are empty the result is
    // true.
    if (TranslationCount() != LanguageCount() && (exact || TranslationCount() == 0))
        return false;
    for (const TLangIdRec& translation : FData.Translations) {
        bool found = false;
        // Language and code page must both agree, as Packed joins them: 0x0409 and 0x04B0 compare
        // as 0x04B00409.
        for (const TLangIdRec& language : FData.Languages)
            found = found || language.Packed() == translation.Packed();
        if (!found)
            return false;
    }
    return true;
}

QByteArray ProgramVersionBlock()
{
    QFile resource(QStringLiteral(":/util/version/program.ver"));
    // The block comes from a resource compiled into the program; if that cannot be opened the
    // result is empty, so callers should check before parsing it.
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}
