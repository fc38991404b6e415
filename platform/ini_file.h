// Settings file in plain INI form: sections, key=value lines, names compared without case.
#pragma once

#include <QByteArray>
#include <QHash>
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
    // Settings held only in memory (no file): writes change the copy in memory and succeed.
    TIniFile();

    const QString& FileName() const { return FFileName; }
    // False when the file exists but could not be read (it is then never written either).
    bool Readable() const { return !FUnreadable; }

    // The settings as the bytes of a file (UTF-8, one line each), and settings taken from such
    // bytes (a byte-order mark skipped, text that is not UTF-8 read in the system code page).
    // Setting the text replaces what is in memory; it is saved with the next write.
    QByteArray Text() const;
    void SetText(const QByteArray& bytes);

    // Writes between BeginUpdate and the matching EndUpdate change the copy in memory only;
    // EndUpdate saves once and answers whether that worked (true when nothing was written).
    void BeginUpdate();
    bool EndUpdate();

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
    void Parse(QByteArray bytes);
    // Saves the lines unless an update is open; false when they cannot be saved.
    bool Commit();
    // Commit, or the lines as they were when that fails.
    bool CommitOrRestore(std::vector<TLine>&& saved);
    bool Save(const std::vector<TLine>& lines) const;
    static TLine ParseLine(const QString& text);
    static QByteArray LinesText(const std::vector<TLine>& lines);
    // Index of a section's header line, or -1.
    int FindSection(const QString& section) const;
    // End (exclusive) of the section whose header line is the given one.
    int SectionEnd(int header) const;
    // Index of a key's line in a section, or -1.
    int FindKey(const QString& section, const QString& key) const;

    // Where each key of each section is, built on the first look-up after a change.
    void BuildIndex() const;

    QString FFileName;
    std::vector<TLine> FLines;
    mutable QHash<QString, int> FKeyIndex;     // "section\nkey" in lower case -> line
    mutable QHash<QString, int> FSectionIndex; // section in lower case -> header line
    mutable bool FIndexed = false;
    mutable int FLastHeader = -1; // the last section header line
    bool FUnreadable = false; // the file exists but could not be read
    int FUpdateCount = 0;
    bool FPendingSave = false;
};
