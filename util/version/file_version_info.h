// Reads a version block: the fixed file information, the string tables per language and the translations.
#pragma once

#include "platform/flag_set.h"
#include "util/support/unit_versioning.h"
#include "util/version/version_block_builder.h"
#include "util/version/window_process.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

enum class TFileFlag { ffDebug, ffInfoInferred, ffPatched, ffPreRelease, ffPrivateBuild, ffSpecialBuild };
using TFileFlags = TFlagSet<TFileFlag>;

// A language and code page; packed into 32 bits with LangId in the low half.
struct TLangIdRec
{
    std::uint16_t LangId = 0;
    std::uint16_t CodePage = 0;

    std::uint32_t Packed() const { return LangId | (static_cast<std::uint32_t>(CodePage) << 16); }
};

// The parts of a block the reader keeps (see version_data_parser.h).
struct TParsedVersionData
{
    TVSFixedFileInfo FixedInfo;
    // Every string of every table as "key=value", with the index of its table.
    QStringList ItemList;
    QList<int> ItemTables;
    QList<TLangIdRec> Languages;
    QList<TLangIdRec> Translations;
};

// Errors are EUtFileVersionInfoError ("File contains no version information" for any block
// that cannot be read) or EUtError; a construction that fails leaves no object.
class TUtFileVersionInfo
{
public:
    // The version block built into a program or library file.
    explicit TUtFileVersionInfo(const QString& fileName);
    // The version block of the file of a loaded module.
    static TUtFileVersionInfo FromModule(TModuleHandle module);
    // The version block of the program that shows a window: the window's process, found by the
    // lookup, and that process's program file. Raises EUtError "The window with handle <n> is not
    // valid" (0, or no such window), "The window with handle <n> does not name its process" and
    // "The process with ID <n> is not valid" (no such process, or its program cannot be read).
    static TUtFileVersionInfo FromWindow(TWindowHandle window, const TWindowProcessLookup& lookup = WindowProcessId);
    // A copy of size bytes of a version block in memory.
    static TUtFileVersionInfo Attach(const void* versionInfoData, qsizetype size);

    // "major.minor.release.build" of the fixed record's file and product versions.
    QString BinFileVersion() const;
    QString BinProductVersion() const;
    TVSFixedFileInfo FixedInfo() const { return FData.FixedInfo; }
    std::uint32_t FileOS() const { return FData.FixedInfo.dwFileOS; }
    std::uint32_t FileType() const { return FData.FixedInfo.dwFileType; }
    std::uint32_t FileSubType() const { return FData.FixedInfo.dwFileSubtype; }
    TFileFlags FileFlags() const { return FFileFlags; }

    // The current language's value of the named key by index, 1 "Comments" to
    // 12 "PrivateBuild"; empty when the key is absent.
    QString GetIndexedKeyValue(int index) const;
    QString Comments() const { return GetIndexedKeyValue(1); }
    QString CompanyName() const { return GetIndexedKeyValue(2); }
    QString FileDescription() const { return GetIndexedKeyValue(3); }
    QString FileVersion() const { return GetIndexedKeyValue(4); }
    QString InternalName() const { return GetIndexedKeyValue(5); }
    QString LegalCopyright() const { return GetIndexedKeyValue(6); }
    QString LegalTradeMarks() const { return GetIndexedKeyValue(7); }
    QString OriginalFilename() const { return GetIndexedKeyValue(8); }
    QString ProductName() const { return GetIndexedKeyValue(9); }
    QString ProductVersion() const { return GetIndexedKeyValue(10); }
    QString SpecialBuild() const { return GetIndexedKeyValue(11); }
    QString PrivateBuild() const { return GetIndexedKeyValue(12); }

    // Parts of the FileVersion and ProductVersion strings (commas count as dots).
    QString FileVersionMajor() const;
    QString FileVersionMinor() const;
    QString FileVersionRelease() const;
    QString FileVersionBuild() const;
    QString ProductVersionMajor() const;
    QString ProductVersionMinor() const;
    QString ProductVersionRelease() const;
    QString ProductVersionBuild() const;

    // The current language's strings as "key=value".
    const QStringList& Items() const { return FItems; }
    // Every string of every language as "key=value", and the language index of each.
    const QStringList& ItemList() const { return FData.ItemList; }
    int ItemLanguage(int index) const { return FData.ItemTables.at(index); }
    int LanguageCount() const { return static_cast<int>(FData.Languages.size()); }
    TLangIdRec Languages(int index) const { return FData.Languages.at(index); }
    int TranslationCount() const { return static_cast<int>(FData.Translations.size()); }
    TLangIdRec Translations(int index) const { return FData.Translations.at(index); }
    int LanguageIndex() const { return FLanguageIndex; }
    // "Illegal language index" outside 0 .. LanguageCount() - 1.
    void SetLanguageIndex(int value);

    // The value of any key of the current language: "No value was supplied" for an empty
    // name, "The value <name> was not found." for an absent one.
    QString GetCustomFieldValue(const QString& fieldName) const;

    // The key of a string table: eight upper-case hexadecimal digits, language then code page.
    static QString VersionLanguageId(TLangIdRec langIdRec);
    // The English name of a language id, "Language Neutral" for 0.
    static QString VersionLanguageName(std::uint16_t langId);
    // Whether every translation names a string table (and, when exact, as many as there are).
    bool TranslationMatchesLanguages(bool exact = true) const;

private:
    explicit TUtFileVersionInfo(QByteArray buffer);
    void ExtractData();
    QString VersionPiece(const QString& version, int piece) const;

    QByteArray FBuffer;
    TParsedVersionData FData;
    TFileFlags FFileFlags;
    QStringList FItems;
    int FLanguageIndex = 0;
};

// The program's own version block, as the build made it (product name and version).
QByteArray ProgramVersionBlock();
