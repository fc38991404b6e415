// Settings file in plain INI form: sections, key=value lines, names compared without case.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Reads the whole file when created and writes it back (atomically) on every change,
// keeping comments, blank lines, the order of everything and the spelling of names.
// Names of sections and keys are trimmed and compared without regard to letter case;
// values are read with surrounding blanks removed and written exactly as given (no
// quoting, escaping or list handling). Before any section header, lines are ignored;
// of two equal keys in a section the first counts.
class TIniFile
{
public:
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A signed decimal number; defaultValue when the key is missing or not such a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // A number other than 0 is true; defaultValue when the key is missing or not a number.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Each write stores the value and saves the file; false (nothing changed) when a
    // name is empty or holds a line break, a key holds "=", a section holds "]", the
    // value holds a line break, a text holds half of a surrogate pair (which the file's
    // UTF-8 cannot carry), or the file cannot be written or exists but could not be read
    // (so that its other settings are never lost).
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value); // "1" or "0"

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString& section) const;
    // Removes a section with its keys, or one key; false when the file cannot be written
    // or exists but could not be read.
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

private:
    enum class TLineKind { Other, Section, Key };
    struct TLine
    {
        QString Text;
        TLineKind Kind = TLineKind::Other;
        QString Name; // section or key name, trimmed
        QString Value; // key value, trimmed
    };

    void Load();
    bool Save(const std::vector<TLine>& lines) const;
    static TLine ParseLine(const QString& text);
    // Index of a section's header line, or -1.
    int FindSection(const QString& section) const;
    // End (exclusive) of the section whose header line is the given one.
    int SectionEnd(int header) const;
    // Index of a key's line in a section, or -1.
    int FindKey(const QString& section, const QString& key) const;

    QString FFileName;
    std::vector<TLine> FLines;
    bool FUnreadable = false; // the file exists but could not be read
};
