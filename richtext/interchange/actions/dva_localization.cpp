/*
 * Keeps the list of languages and the current choice in a single catalogue object built on first
 * use, which the free functions below query. Construction reads a tab-separated resource into one
 * text table per built-in language, registers each with its table, and then selects English.
 * Message lookups follow the current language at the time of the call, whereas the colour names
 * are copied when a language is set.
 */
#include "richtext/interchange/actions/dva_localization.h"

#include <QFile>

#include <memory>
#include <vector>

namespace {

struct TBuiltInLanguage
{
    // Doubles as the key: it is compared exactly with the column headings of the message table and
    // with the name given to DVASetLanguage. A changed spelling leaves the language with empty
    // texts.
    const char* Name;
    TFontCharset Charset;
};

// In the order they register at start-up.
constexpr TBuiltInLanguage BuiltIn[] = {
    {"English (US)", 0},    {"Russian", 204},     {"Svenska", 0},          {"Norsk (Bokmål)", 0},
    {"German", 0},          {"Italian", 0},       {"Francais", 0},         {"Portuguese (Brazilian)", 0},
    {"Czech", 238},         {"Dutch (NL)", 0},    {"Slovak", 238},         {"Farsi", 178},
    {"Lithuanian", 186},    {"Spanish", 0},       {"Ukrainian", 204},      {"Turkish", 162},
    {"Byelorussian", 204},  {"Chinese (Simplified)", 134}, {"Hungarian", 0}, {"Polish", 238},
    {"Chinese (Big5)", 136}, {"Romanian", 238},
};

// The colour names are DVAColorCount messages in a row from this identifier, in the same order as
// Colors. Name and value are paired by position alone, so both must be reordered together.
constexpr int FirstColorMessage = dvam_cl_Black;

constexpr std::array<TColor, DVAColorCount> Colors = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333, 0x000080, 0x0066FF,
    0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080, 0x0000FF, 0x0099FF, 0x00CC99, 0x669933,
    0xCCCC33, 0xFF6633, 0x800080, 0x969696, 0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00,
    0x663399, 0xC0C0C0, 0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

QString Unescape(const QString& Field)
{
    QString s;
    s.reserve(Field.size());
    for (qsizetype i = 0; i < Field.size(); ++i) {
        const QChar c = Field.at(i);
        if (c != '\\' || i + 1 == Field.size()) {
            s.append(c);
            continue;
        }
        const QChar next = Field.at(++i);
        s.append(next == 'r' ? QChar('\r') : next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next);
    }
    return s;
}

// Owns the tables of the built-in languages, while the language records only point to them. Each
// table has its own allocation, so these pointers hold when FTables grows.
class TCatalog
{
public:
    // The order matters: Register takes pointers to tables LoadTables has made, and SetLanguage
    // needs the registered names and loaded texts to fill the colour names.
    TCatalog()
    {
        LoadTables();
        for (size_t i = 0; i < std::size(BuiltIn); ++i)
            Register(QString::fromUtf8(BuiltIn[i].Name), BuiltIn[i].Charset, FTables[i].get(), QString());
        SetLanguage(QStringLiteral("English (US)"));
    }

    void Register(const TDVALanguageName& Name, TFontCharset Charset, const TDVAMessages* Messages, const QString& HelpFile)
    {
        // Appending may move the records, so a pointer or reference to a TDVALanguageInfo obtained
        // earlier must not be used after a registration. A repeated name is accepted, but
        // SetLanguage finds the first one.
        FLanguages.push_back({Name, Charset, Messages, HelpFile});
        if (FCurrent < 0)
            FCurrent = int(FLanguages.size()) - 1;
    }

    void SetLanguage(const TDVALanguageName& Name)
    {
        for (size_t i = 0; i < FLanguages.size(); ++i)
            if (FLanguages[i].LanguageName == Name) {
                // Set before the loop because Message reads the texts of the current language.
                FCurrent = int(i);
                for (int c = 0; c < DVAColorCount; ++c)
                    FColors[size_t(c)] = {Message(TDVAMessageID(FirstColorMessage + c)), Colors[size_t(c)]};
                return;
            }
        // Reached only when no name matched, before anything was changed.
        throw EDVALanguageError("Invalid language: " + Name.toStdString());
    }

    const TDVALanguageInfo* Current() const
    {
        return FCurrent >= 0 ? &FLanguages[size_t(FCurrent)] : nullptr;
    }

    const QString& Message(TDVAMessageID Id) const
    {
        // A static object, so that a reference can be returned when there is no language, no table
        // or an identifier past the end.
        static const QString empty;
        const TDVALanguageInfo* language = Current();
        if (!language || !language->Messages || int(Id) >= DVAMessageCount)
            return empty;
        return (*language->Messages)[Id];
    }

    const std::vector<TDVALanguageInfo>& Languages() const { return FLanguages; }
    const std::array<TDVAColorInfo, DVAColorCount>& ColorTable() const { return FColors; }

private:
    // One table per built-in language from the catalogue's columns; a language without a
    // column has empty texts.
    void LoadTables()
    {
        // The tables are made before the file is opened, so the constructor can index one per
        // built-in language even when the resource cannot be read; the texts are then empty.
        for (size_t i = 0; i < std::size(BuiltIn); ++i)
            FTables.push_back(std::make_unique<TDVAMessages>());
        QFile file(QStringLiteral(":/richtext/interchange/dva_messages.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QStringList rows = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        if (rows.isEmpty())
            return;
        const QStringList header = rows.first().split('\t');
        std::vector<int> columns;
        // indexOf gives -1 for a language without a column, and the row loop skips it.
        for (const TBuiltInLanguage& language : BuiltIn)
            columns.push_back(int(header.indexOf(QString::fromUtf8(language.Name))));
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QStringList fields = rows[r].split('\t');
            bool ok = false;
            // The first field is the message identifier and also the index into the table. Rows
            // whose identifier is not a number or is out of range are ignored, and rows may come
            // in any order.
            const int id = fields.value(0).toInt(&ok);
            if (!ok || id < 0 || id >= DVAMessageCount)
                continue;
            // A row with fewer fields than the header leaves the remaining languages' texts for
            // that message empty.
            for (size_t l = 0; l < columns.size(); ++l)
                if (columns[l] >= 0 && columns[l] < fields.size())
                    (*FTables[l])[size_t(id)] = Unescape(fields[columns[l]]);
        }
    }

    std::vector<std::unique_ptr<TDVAMessages>> FTables;
    std::vector<TDVALanguageInfo> FLanguages;
    int FCurrent = -1;
    std::array<TDVAColorInfo, DVAColorCount> FColors{};
};

TCatalog& Catalog()
{
    static TCatalog catalog;
    return catalog;
}

} // namespace

void DVARegisterLanguage(const TDVALanguageName& Name, TFontCharset Charset, const TDVAMessages* Messages,
                         const QString& HelpFile)
{
    Catalog().Register(Name, Charset, Messages, HelpFile);
}

void DVASetLanguage(const TDVALanguageName& Name)
{
    Catalog().SetLanguage(Name);
}

QString DVAGetMessage(TDVAMessageID Id)
{
    return Catalog().Message(Id);
}

QString DVAGetMessagePadded(TDVAMessageID Id)
{
    return ' ' + Catalog().Message(Id) + ' ';
}

// The reference is into the table of the language current at the call; after a change of language
// it still shows the old text, so ask again.
const QString& DVAGetMessagePtr(TDVAMessageID Id)
{
    return Catalog().Message(Id);
}

// Scans the pattern once and never rescans inserted arguments, so a percent sign in a file name is
// harmless. "%s: %d%%" with "a" and "5" gives "a: 5%"; with "a" alone it gives "a: %d%".
QString DVAFormat(const QString& Pattern, const QStringList& Args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < Pattern.size(); ++i) {
        const QChar c = Pattern[i];
        if (c == u'%' && i + 1 < Pattern.size()) {
            const QChar kind = Pattern[i + 1];
            if (kind == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            // Both kinds take the next argument as ready text; numbers must be converted by the
            // caller.
            if ((kind == u's' || kind == u'd') && next < Args.size()) {
                out += Args[next++];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

TDVALanguageName DVAGetLanguageName()
{
    const TDVALanguageInfo* language = Catalog().Current();
    return language ? language->LanguageName : TDVALanguageName();
}

TFontCharset DVAGetLanguageCharset()
{
    const TDVALanguageInfo* language = Catalog().Current();
    return language ? language->Charset : 1;
}

QString DVAGetLanguageHelpFile()
{
    const TDVALanguageInfo* language = Catalog().Current();
    return language ? language->HelpFile : QString();
}

int DVALanguageCount()
{
    return int(Catalog().Languages().size());
}

// The reference holds only until the next registration, which may move the records.
const TDVALanguageInfo& DVALanguage(int Index)
{
    const auto& languages = Catalog().Languages();
    if (Index < 0 || size_t(Index) >= languages.size())
        throw std::out_of_range("Language index out of range");
    return languages[size_t(Index)];
}

const std::array<TDVAColorInfo, DVAColorCount>& DVAColorTable()
{
    return Catalog().ColorTable();
}
