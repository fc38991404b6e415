/*
 * Serialises a version block from the inside out: string entries are built first, then wrapped in
 * their table, the tables in "StringFileInfo", and the whole in the root entry. The Add methods
 * just collect data in lists, and Build turns these and FixedInfo into bytes without changing
 * them. Order matters: AddString and AddBinary write to the table added last, so an AddStringTable
 * call must come before them.
 */
#include "util/version/version_block_builder.h"

#include <QtEndian>

namespace {

// Pads relative to the start of the array, not to the final block. That suffices because Entry
// places children at a multiple of 4, so alignment inside a child still holds in its parent.
void PadTo4(QByteArray& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
}

void AppendWord(QByteArray& bytes, std::uint16_t value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void AppendDword(QByteArray& bytes, std::uint32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// The closing zero is written for empty text too, which therefore takes 2 bytes.
void AppendText(QByteArray& bytes, const QString& text)
{
    for (QChar c : text)
        AppendWord(bytes, c.unicode());
    AppendWord(bytes, 0);
}

// One entry: length, value length, type, key, padding, value, padding, then the children
// (each already padded to 4 bytes).
QByteArray Entry(const QString& key, std::uint16_t type, const QByteArray& value, std::uint16_t valueLength,
                 const QByteArray& children = {})
{
    // Reserves the length word, which is filled in once the size is known.
    QByteArray entry(2, '\0');
    AppendWord(entry, valueLength);
    AppendWord(entry, type);
    AppendText(entry, key);
    PadTo4(entry);
    entry.append(value);
    PadTo4(entry);
    entry.append(children);
    // The length counts header, key, value, children and padding. Key "A" with text "B": 6 + 4
    // bytes padded to 12, plus 4 bytes of text, gives 16.
    qToLittleEndian(static_cast<std::uint16_t>(entry.size()), entry.data());
    return entry;
}

QByteArray FixedInfoBytes(const TVSFixedFileInfo& info)
{
    QByteArray bytes;
    // The order of this list is the byte layout, and ReadFixedInfo in the parser reads the same
    // order. Thirteen values of 4 bytes make the 52 that Build declares as the root's value
    // length.
    for (std::uint32_t value : {info.dwSignature, info.dwStrucVersion, info.dwFileVersionMS, info.dwFileVersionLS,
                                info.dwProductVersionMS, info.dwProductVersionLS, info.dwFileFlagsMask,
                                info.dwFileFlags, info.dwFileOS, info.dwFileType, info.dwFileSubtype,
                                info.dwFileDateMS, info.dwFileDateLS})
        AppendDword(bytes, value);
    return bytes;
}

} // namespace

// Each number keeps its low 16 bits: (1, 2) gives 0x00010002, and a major of 65537 is stored as 1.
std::uint32_t VersionHigh(int major, int minor)
{
    return (static_cast<std::uint32_t>(major & 0xFFFF) << 16) | static_cast<std::uint32_t>(minor & 0xFFFF);
}

std::uint32_t VersionLow(int release, int build)
{
    return VersionHigh(release, build);
}

void TVersionBlockBuilder::AddStringTable(std::uint16_t langId, std::uint16_t codePage)
{
    // Zero padding to four digits each keeps the key at the eight hex digits the parser demands:
    // 0x0409 and 1200 give "040904B0".
    AddStringTable(
        QStringLiteral("%1%2").arg(langId, 4, 16, QChar(u'0')).arg(codePage, 4, 16, QChar(u'0')).toUpper());
}

void TVersionBlockBuilder::AddStringTable(const QString& key)
{
    FTables.append({key, {}});
}

void TVersionBlockBuilder::AddString(const QString& key, const QString& text)
{
    // Needs at least one table, since last() on an empty list is invalid.
    FTables.last().Strings.append({key, text, {}, false});
}

void TVersionBlockBuilder::AddBinary(const QString& key, const QByteArray& bytes)
{
    FTables.last().Strings.append({key, {}, bytes, true});
}

void TVersionBlockBuilder::AddTranslation(std::uint16_t langId, std::uint16_t codePage)
{
    // 0x0409 with 0x04B0 becomes 0x04B00409, stored as the bytes 09 04 B0 04.
    FTranslations.append(static_cast<std::uint32_t>(langId) | (static_cast<std::uint32_t>(codePage) << 16));
}

QByteArray TVersionBlockBuilder::Build() const
{
    QByteArray children;
    if (!FTables.isEmpty()) {
        QByteArray tables;
        for (const TTable& table : FTables) {
            QByteArray strings;
            for (const TString& s : table.Strings) {
                if (s.Binary) {
                    // Type 0 states its value length in bytes.
                    strings.append(Entry(s.Key, 0, s.Bytes, static_cast<std::uint16_t>(s.Bytes.size())));
                } else {
                    QByteArray text;
                    AppendText(text, s.Text);
                    // Type 1 states its value length in characters including the closing zero:
                    // "abc" gives 4 although it occupies 8 bytes. The parser doubles it again.
                    strings.append(Entry(s.Key, 1, text, static_cast<std::uint16_t>(s.Text.size() + 1)));
                }
                PadTo4(strings);
            }
            tables.append(Entry(table.Key, 1, {}, 0, strings));
            PadTo4(tables);
        }
        children.append(Entry(QStringLiteral("StringFileInfo"), 1, {}, 0, tables));
        PadTo4(children);
    }
    if (!FTranslations.isEmpty()) {
        QByteArray value;
        for (std::uint32_t translation : FTranslations)
            AppendDword(value, translation);
        const QByteArray var = Entry(QStringLiteral("Translation"), 0, value, static_cast<std::uint16_t>(value.size()));
        children.append(Entry(QStringLiteral("VarFileInfo"), 1, {}, 0, var));
        PadTo4(children);
    }
    return Entry(QStringLiteral("VS_VERSION_INFO"), 0, FixedInfoBytes(FixedInfo), VSFixedFileInfoSize, children);
}
