// Writes version blocks (fixed record, string tables, translations) in the 32-bit form the reader parses.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// The fixed file information: thirteen 32-bit values, 52 bytes in a block.
struct TVSFixedFileInfo
{
    std::uint32_t dwSignature = 0xFEEF04BDu;
    std::uint32_t dwStrucVersion = 0x00010000u;
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0x3F;
    std::uint32_t dwFileFlags = 0;
    std::uint32_t dwFileOS = 0;
    std::uint32_t dwFileType = 0;
    std::uint32_t dwFileSubtype = 0;
    std::uint32_t dwFileDateMS = 0;
    std::uint32_t dwFileDateLS = 0;
};
constexpr int VSFixedFileInfoSize = 52;

// Packs four version numbers into the high and low 32-bit words of the fixed record.
std::uint32_t VersionHigh(int major, int minor);
std::uint32_t VersionLow(int release, int build);

class TVersionBlockBuilder
{
public:
    TVSFixedFileInfo FixedInfo;

    // Starts a string table for a language and code page; later strings go into it.
    void AddStringTable(std::uint16_t langId, std::uint16_t codePage);
    // A string table under a key written as given.
    void AddStringTable(const QString& key);
    void AddString(const QString& key, const QString& text);
    // A string entry whose value is raw bytes (the binary kind).
    void AddBinary(const QString& key, const QByteArray& bytes);
    // An entry of the "Translation" value: language id low, code page high.
    void AddTranslation(std::uint16_t langId, std::uint16_t codePage);

    QByteArray Build() const;

private:
    struct TString
    {
        QString Key;
        QString Text;
        QByteArray Bytes;
        bool Binary = false;
    };
    struct TTable
    {
        QString Key;
        QList<TString> Strings;
    };
    QList<TTable> FTables;
    QList<std::uint32_t> FTranslations;
};
