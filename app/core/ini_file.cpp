/*
 * Keeps a settings file in memory as a list of lines, each with its raw text and, for headers and
 * keys, the parsed parts. The constructor loads the list; reads search it without touching the
 * disk. A change is made on a copy, the whole copy is saved, and the copy replaces FLines after
 * the save succeeds, so memory does not run ahead of the file. Comments, blank lines and
 * unrecognised text pass through a save with their wording intact.
 */
#include "app/core/ini_file.h"

#include "platform/code_page.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <utility>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool SameName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would be split into separate lines by the next Load.
bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

TIniFile::TIniFile(const QString& fileName)
    : FFileName(fileName)
{
    Load();
}

// Text keeps the line exactly as given while Name and Value are trimmed: " Size = 5 " gives the
// name "Size" and the value "5", yet is written back with its spaces.
TIniFile::TLine TIniFile::ParseLine(const QString& text)
{
    TLine line;
    line.Text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.Kind = TLineKind::Section;
            line.Name = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return line;
    // The first equals sign splits the line, so "a=b=c" gives the name "a" and the value "b=c". A
    // line starting with the sign has no name and is not taken as a key.
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals > 0) {
        const QString name = text.left(equals).trimmed();
        if (!name.isEmpty()) {
            line.Kind = TLineKind::Key;
            line.Name = name;
            line.Value = text.mid(equals + 1).trimmed();
        }
    }
    return line;
}

void TIniFile::Load()
{
    FLines.clear();
    FUnreadable = false;
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file counts as empty, so that the first write can create it; one that exists
        // but does not open blocks saving.
        FUnreadable = file.exists();
        return;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        FUnreadable = true;
        return;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // A file written in the system code page by other tools is read through it.
    if (utf8.hasError())
        text = CodePageToText(SystemCodePage(), bytes).value_or(QString::fromLatin1(bytes));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ending in a line break splits into one extra empty item: "a\n" gives "a" and "".
    // Keeping it would add a blank line at every save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        FLines.push_back(ParseLine(line));
}

bool TIniFile::Save(const std::vector<TLine>& lines) const
{
    // Writing over a file that could not be read would lose everything else in it.
    if (FUnreadable)
        return false;
    QString text;
    for (const TLine& line : lines) {
        text += line.Text;
        text += QLatin1Char('\n');
    }
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure before
    // that leaves the old contents in place.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// Returns the index of the first header with this name, or -1; a later section of the same name is
// not searched.
int TIniFile::FindSection(const QString& section) const
{
    const QString name = section.trimmed();
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < static_cast<int>(FLines.size()); ++i)
        if (FLines[i].Kind == TLineKind::Section && SameName(FLines[i].Name, name))
            return i;
    return -1;
}

// Returns the index just past the section's last line: the next header, or the size of FLines for
// the last section.
int TIniFile::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < static_cast<int>(FLines.size()) && FLines[i].Kind != TLineKind::Section)
        ++i;
    return i;
}

int TIniFile::FindKey(const QString& section, const QString& key) const
{
    const int header = FindSection(section);
    if (header < 0)
        return -1;
    const QString keyName = key.trimmed();
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (FLines[i].Kind == TLineKind::Key && SameName(FLines[i].Name, keyName))
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int index = FindKey(section, key);
    return index < 0 ? defaultValue : FLines[index].Value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails to convert just as "12abc" does, so both
    // give the default.
    const int value = ReadString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

// Any non-zero number counts as true; a word such as "true" is no integer and gives the default.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // Refuses what would not read back as written: a key "a=b" would return as "a", and one
    // starting with ";" as a comment. Unpaired surrogates have no UTF-8 form.
    if (sectionName.isEmpty() || keyName.isEmpty() || HasLineBreak(sectionName) || HasLineBreak(keyName)
        || HasLineBreak(value) || sectionName.contains(QLatin1Char(']')) || keyName.contains(QLatin1Char('='))
        || keyName.startsWith(QLatin1Char('[')) || keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('#'))
        || !sectionName.isValidUtf16() || !keyName.isValidUtf16() || !value.isValidUtf16())
        return false;
    std::vector<TLine> lines = FLines;
    const int existing = FindKey(sectionName, keyName);
    if (existing >= 0) {
        // The spelling of the name already in the file is kept, even when the caller's differs in
        // case.
        lines[existing] = ParseLine(lines[existing].Name + QLatin1Char('=') + value);
    } else {
        const TLine line = ParseLine(keyName + QLatin1Char('=') + value);
        const int header = FindSection(sectionName);
        if (header >= 0) {
            // After the section's last key, before any trailing blank lines.
            int at = SectionEnd(header);
            // With the header at 0, a key at 1, a blank at 2 and the next header at 3, the
            // position moves from 3 to 2. A comment line stops the walk.
            while (at > header + 1 && lines[at - 1].Kind == TLineKind::Other && lines[at - 1].Text.trimmed().isEmpty())
                --at;
            lines.insert(lines.begin() + at, line);
        } else {
            // Sets the new section off with one blank line, unless the file is empty or already
            // ends in one.
            if (!lines.empty() && !lines.back().Text.trimmed().isEmpty())
                lines.push_back(ParseLine(QString()));
            lines.push_back(ParseLine(QLatin1Char('[') + sectionName + QLatin1Char(']')));
            lines.push_back(line);
        }
    }
    if (!Save(lines))
        return false;
    FLines = std::move(lines);
    return true;
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindKey(section, key) >= 0;
}

// A repeated key is listed once, in its first spelling, which matches the line FindKey would
// return.
QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const int header = FindSection(section);
    if (header < 0)
        return keys;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (FLines[i].Kind == TLineKind::Key
            && !std::any_of(keys.cbegin(), keys.cend(), [&](const QString& k) { return SameName(k, FLines[i].Name); }))
            keys.append(FLines[i].Name);
    return keys;
}

bool TIniFile::EraseSection(const QString& section)
{
    // Checked before the search: an unreadable file leaves FLines empty, and the section would
    // otherwise be reported as already gone.
    if (FUnreadable)
        return false;
    const int header = FindSection(section);
    if (header < 0)
        return true;
    std::vector<TLine> lines = FLines;
    // Removes the header and everything up to the next one, including the section's comments and
    // blank lines.
    lines.erase(lines.begin() + header, lines.begin() + SectionEnd(header));
    if (!Save(lines))
        return false;
    FLines = std::move(lines);
    return true;
}

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    if (FUnreadable)
        return false;
    const int index = FindKey(section, key);
    // An absent key counts as success and the file is not rewritten.
    if (index < 0)
        return true;
    std::vector<TLine> lines = FLines;
    lines.erase(lines.begin() + index);
    if (!Save(lines))
        return false;
    FLines = std::move(lines);
    return true;
}
