/*
 * Keeps the settings as a list of parsed lines and edits that list in place, so text it does not
 * understand survives a save. Look-ups go through two hash tables of line numbers, built on demand
 * while FIndexed is false; code that shifts lines must keep those tables in step or clear
 * FIndexed. Writes change the lines first and then call Commit, which saves or, inside an update,
 * marks a save as due. When Commit fails, the lines are put back.
 */
#include "platform/ini_file.h"

#include "platform/code_page.h"
#include "platform/whole_file.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <utility>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

namespace {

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

TIniFile::TLine TIniFile::ParseLine(const QString& text)
{
    // A line that fits neither form stays Other and keeps just its Text, which is what gets saved.
    // "[a" without a closing bracket ends up so, and so does "[a=1", which is not tried as a key.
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
    // The first "=" splits the line, so "a=b=c" gives the name "a" and the value "b=c".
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

TIniFile::TIniFile() = default;

void TIniFile::Load()
{
    FLines.clear();
    FIndexed = false;
    FUnreadable = false;
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file counts as empty settings that a later write creates; one that exists but
        // will not open blocks saving.
        FUnreadable = file.exists();
        return;
    }
    QByteArray bytes = file.readAll();
    // readAll has no failure result of its own: without this check a partial read would pass for
    // the whole file, and the next save would drop the rest.
    if (file.error() != QFileDevice::NoError) {
        FUnreadable = true;
        return;
    }
    Parse(std::move(bytes));
}

void TIniFile::SetText(const QByteArray& bytes)
{
    Parse(bytes);
}

QByteArray TIniFile::LinesText(const std::vector<TLine>& lines)
{
    QString text;
    for (const TLine& line : lines) {
        text += line.Text;
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray TIniFile::Text() const
{
    return LinesText(FLines);
}

void TIniFile::Parse(QByteArray bytes)
{
    FLines.clear();
    FIndexed = false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // A file written in the system code page by other tools is read through it.
    if (utf8.hasError())
        text = CodePageToText(SystemCodePage(), bytes).value_or(QString::fromLatin1(bytes));
    // The pair goes first: replacing "\r" beforehand would turn each "\r\n" into two breaks and
    // add an empty line after it. Saved text therefore ends its lines with "\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ending in a break splits into one piece too many: "a\nb\n" gives "a", "b" and "".
    // Keeping the last would add a blank line with each load and save.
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
    if (FFileName.isEmpty())
        return true;
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = LinesText(lines);
    if (file.write(bytes) != bytes.size())
        return false;
    return CommitWhole(file);
}

void TIniFile::BuildIndex() const
{
    FKeyIndex.clear();
    FSectionIndex.clear();
    FLastHeader = -1;
    // Only the first section of a name counts, and in it the first key of a name.
    QString section;
    // False until the first header and again inside a repeated section, so keys there get no entry
    // and look-ups do not see them.
    bool counted = false;
    for (int i = 0; i < static_cast<int>(FLines.size()); ++i) {
        const TLine& line = FLines[i];
        if (line.Kind == TLineKind::Section) {
            FLastHeader = i;
            section = line.Name.toLower();
            counted = !FSectionIndex.contains(section);
            if (counted)
                FSectionIndex.insert(section, i);
        } else if (line.Kind == TLineKind::Key && counted) {
            const QString key = section + QLatin1Char('\n') + line.Name.toLower();
            if (!FKeyIndex.contains(key))
                FKeyIndex.insert(key, i);
        }
    }
    FIndexed = true;
}

int TIniFile::FindSection(const QString& section) const
{
    const QString name = section.trimmed();
    if (name.isEmpty())
        return -1;
    if (!FIndexed)
        BuildIndex();
    return FSectionIndex.value(name.toLower(), -1);
}

int TIniFile::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < static_cast<int>(FLines.size()) && FLines[i].Kind != TLineKind::Section)
        ++i;
    return i;
}

int TIniFile::FindKey(const QString& section, const QString& key) const
{
    const QString sectionName = section.trimmed();
    if (sectionName.isEmpty())
        return -1;
    if (!FIndexed)
        BuildIndex();
    return FKeyIndex.value(sectionName.toLower() + QLatin1Char('\n') + key.trimmed().toLower(), -1);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int index = FindKey(section, key);
    return index < 0 ? defaultValue : FLines[index].Value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // A missing key arrives as empty text, which toInt refuses just as it does "12x" or a number
    // too large for int; each ends in defaultValue.
    const int value = ReadString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // Refuses names that ParseLine would not give back: the key ";a" would be read as a comment,
    // "a=b" would split at its own "=", and a "]" would cut the section name short.
    if (sectionName.isEmpty() || keyName.isEmpty() || HasLineBreak(sectionName) || HasLineBreak(keyName)
        || HasLineBreak(value) || sectionName.contains(QLatin1Char(']')) || keyName.contains(QLatin1Char('='))
        || keyName.startsWith(QLatin1Char('[')) || keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('#'))
        || !sectionName.isValidUtf16() || !keyName.isValidUtf16() || !value.isValidUtf16())
        return false;
    if (FUnreadable)
        return false;
    const int existing = FindKey(sectionName, keyName);
    if (existing >= 0) {
        // The same key gets a new value: nothing moves, the index stays.
        TLine old = FLines[existing];
        // Built from the old name, so writing "SIZE" over "Size=1" keeps the spelling "Size".
        // Blanks around the name are not kept.
        FLines[existing] = ParseLine(old.Name + QLatin1Char('=') + value);
        if (Commit())
            return true;
        FLines[existing] = std::move(old);
        return false;
    }
    const std::vector<TLine>::size_type oldSize = FLines.size();
    const TLine line = ParseLine(keyName + QLatin1Char('=') + value);
    const int header = FindSection(sectionName);
    int at = -1;
    if (header >= 0) {
        // After the section's last key, before any trailing blank lines.
        at = SectionEnd(header);
        // With the lines "[a]", "x=1" and "" the end is 3 and the key goes in at 2, pushing the
        // blank down. The bound stops the search right below the header.
        while (at > header + 1 && FLines[at - 1].Kind == TLineKind::Other && FLines[at - 1].Text.trimmed().isEmpty())
            --at;
        FLines.insert(FLines.begin() + at, line);
        // Lines after the new one are only blanks of the last section: every key keeps its place.
        if (header == FLastHeader)
            FKeyIndex.insert(sectionName.toLower() + QLatin1Char('\n') + keyName.toLower(), at);
        else
            FIndexed = false;
    } else {
        if (!FLines.empty() && !FLines.back().Text.trimmed().isEmpty())
            FLines.push_back(ParseLine(QString()));
        FLastHeader = static_cast<int>(FLines.size());
        FLines.push_back(ParseLine(QLatin1Char('[') + sectionName + QLatin1Char(']')));
        FSectionIndex.insert(sectionName.toLower(), FLastHeader);
        at = static_cast<int>(FLines.size());
        FLines.push_back(line);
        FKeyIndex.insert(sectionName.toLower() + QLatin1Char('\n') + keyName.toLower(), at);
    }
    if (Commit())
        return true;
    // An existing section gained one line, a new one up to three (blank, header, key), hence the
    // cut back to oldSize. The index may already name the removed lines, so it has to be rebuilt.
    if (header >= 0)
        FLines.erase(FLines.begin() + at);
    else
        FLines.resize(oldSize);
    FIndexed = false;
    return false;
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

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const int header = FindSection(section);
    if (header < 0)
        return keys;
    const int end = SectionEnd(header);
    QSet<QString> seen;
    for (int i = header + 1; i < end; ++i)
        if (FLines[i].Kind == TLineKind::Key && !seen.contains(FLines[i].Name.toLower())) {
            seen.insert(FLines[i].Name.toLower());
            keys.append(FLines[i].Name);
        }
    return keys;
}

bool TIniFile::EraseSection(const QString& section)
{
    if (FUnreadable)
        return false;
    const int header = FindSection(section);
    if (header < 0)
        return true;
    std::vector<TLine> saved = FLines;
    FLines.erase(FLines.begin() + header, FLines.begin() + SectionEnd(header));
    return CommitOrRestore(std::move(saved));
}

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    if (FUnreadable)
        return false;
    const int index = FindKey(section, key);
    if (index < 0)
        return true;
    std::vector<TLine> saved = FLines;
    FLines.erase(FLines.begin() + index);
    return CommitOrRestore(std::move(saved));
}

bool TIniFile::Commit()
{
    if (FUnreadable)
        return false;
    if (FUpdateCount > 0) {
        // Inside an update, success means just that the change is noted. A failing save shows up
        // in the outermost EndUpdate, when the single writes can no longer be undone.
        FPendingSave = true;
        return true;
    }
    return Save(FLines);
}

bool TIniFile::CommitOrRestore(std::vector<TLine>&& saved)
{
    // Cleared for both outcomes: after a removal the later lines have moved up, and after a
    // restore a rebuild merely repeats work.
    FIndexed = false;
    if (Commit())
        return true;
    FLines = std::move(saved);
    return false;
}

void TIniFile::BeginUpdate()
{
    ++FUpdateCount;
}

bool TIniFile::EndUpdate()
{
    // The order of the tests matters: the count is lowered only when above 0, so a stray call
    // cannot make it negative, and the inner calls of nested updates stop before the save.
    if (FUpdateCount == 0 || --FUpdateCount > 0 || !FPendingSave)
        return true;
    FPendingSave = false;
    return Save(FLines);
}
