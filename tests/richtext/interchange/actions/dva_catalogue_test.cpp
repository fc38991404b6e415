// The message catalogue as data: every language has a text for every message, with the English text's placeholders, hint form, filter patterns and page codes, and colour names of its own.
#include "richtext/interchange/actions/dva_localization.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The "%s" and "%d" placeholders of Text in order ("%%" is a percent sign).
QStringList CataloguePlaceholders(const QString& Text)
{
    // Walks the text in steps of one or two characters and collects the placeholders in reading
    // order, so that two lists can be compared with ==. The bound i + 1 < size leaves a lone "%"
    // at the end, as in "100%", unread and uncounted.
    QStringList found;
    for (qsizetype i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != u'%')
            continue;
        const QChar kind = Text[i + 1];
        if (kind == u's' || kind == u'd')
            found << QString(Text.mid(i, 2));
        // Skips the character after the percent sign as well. Without this "%%d" would count as a
        // placeholder, because its second "%" would be paired with the "d".
        ++i;
    }
    return found;
}

// The page codes of a header or footer ("&&p", "&&P", "&&d", "&&t") that Text names, in order.
QStringList CataloguePageCodes(const QString& Text)
{
    QStringList found;
    // A code is three characters long, so the search goes on at i + 3, and a "&&" with nothing
    // after it ends the loop. Whatever character follows "&&" is taken, which lets an unknown code
    // show up as a difference: "&&s - Seite; &&P - Seiten" gives "&&s", "&&P".
    for (qsizetype i = Text.indexOf(QStringLiteral("&&")); i >= 0 && i + 2 < Text.size();
         i = Text.indexOf(QStringLiteral("&&"), i + 3))
        found << QString(Text.mid(i, 3));
    return found;
}

// The number of keyboard accelerators ("&" before a character; "&&" is an ampersand).
int CatalogueAccelerators(const QString& Text)
{
    // QString::remove changes the string in place, hence the copy. With the pairs gone, each "&"
    // left marks an accelerator: "&Li&nks:" gives 2 and "&&p - page" gives 0.
    return int(QString(Text).remove(QStringLiteral("&&")).count(u'&'));
}

// What is wrong with a language's texts measured against the English ones, a line per fault.
QStringList CatalogueFaults(const TDVAMessages& English, const TDVAMessages& Texts)
{
    QStringList faults;
    // Starts at 1 because message 0 is dvam_Empty, which has no text in any built-in language.
    for (int id = 1; id < DVAMessageCount; ++id) {
        const QString& english = English[size_t(id)];
        const QString& text = Texts[size_t(id)];
        const QString where = QString::number(id) + QStringLiteral(": ");
        if (text.isEmpty()) {
            faults << where + QStringLiteral("empty");
            // An empty text is reported once; going on would add a placeholder or hint fault for
            // the same message.
            continue;
        }
        // The lists are compared in order, not as sets: "%d und %s" against "%s and %d" is a
        // fault, since the arguments are given in a fixed order.
        if (CataloguePlaceholders(text) != CataloguePlaceholders(english))
            faults << where + QStringLiteral("placeholders differ: ") + text;
        // A single bar in the English text marks a "short|long" pair, either a caption with its
        // hint or a filter name with its patterns. The translation needs one bar too, with text on
        // both sides of it. For the file filters the part after the bar must also equal the
        // English one, because the patterns select files and are not words to translate. The range
        // test relies on the dvam_flt_ identifiers lying next to each other.
        if (english.count(u'|') == 1) {
            const qsizetype bar = text.indexOf(u'|');
            if (text.count(u'|') != 1 || bar == 0 || bar == text.size() - 1)
                faults << where + QStringLiteral("not \"short|long\": ") + text;
            else if (id >= dvam_flt_DVF && id <= dvam_flt_HTMLPlain && text.section(u'|', 1) != english.section(u'|', 1))
                faults << where + QStringLiteral("file patterns differ: ") + text;
        }
        if (id == dvam_pg_Codes && CataloguePageCodes(text) != CataloguePageCodes(english))
            faults << where + QStringLiteral("page codes differ: ") + text;
        // A tab or line feed would also break the catalogue file, whose rows are split at line
        // feeds and whose columns are split at tabs.
        if (text.contains(u'\n') || text.contains(u'\t'))
            faults << where + QStringLiteral("line feed or tab (lines break at CR)");
        if (CatalogueAccelerators(text) > 1)
            faults << where + QStringLiteral("more than one accelerator: ") + text;
    }
    return faults;
}

// Finds a language by its exact, case-sensitive name. The result is -1 when there is none, so
// callers must check it before passing it to DVALanguage.
int CatalogueLanguageIndex(const QString& Name)
{
    for (int i = 0; i < DVALanguageCount(); ++i)
        if (DVALanguage(i).LanguageName == Name)
            return i;
    return -1;
}

// Every fault of built-in language Index: its texts, and its colour names once it is current.
QStringList CatalogueLanguageFaults(int Index)
{
    const TDVALanguageInfo& language = DVALanguage(Index);
    // Language 0 is English (US), the first one registered, and serves as the measure for the
    // others.
    const TDVAMessages& english = *DVALanguage(0).Messages;
    QStringList faults = CatalogueFaults(english, *language.Messages);
    // The colour table holds the names of the current language, so the language must be switched
    // before the names are read.
    DVASetLanguage(language.LanguageName);
    int asInEnglish = 0;
    for (int c = 0; c < DVAColorCount; ++c) {
        // Row c of the table belongs to message dvam_cl_Black + c, which ties the order of the
        // colour identifiers to the order of the table.
        const QString& name = DVAColorTable()[size_t(c)].Name;
        if (name.isEmpty() || name != (*language.Messages)[size_t(dvam_cl_Black + c)])
            faults << QStringLiteral("colour %1 named \"%2\"").arg(c).arg(name);
        asInEnglish += name == english[size_t(dvam_cl_Black + c)];
    }
    // A few colours may share their English names; most must not.
    if (Index != 0 && asInEnglish > 10)
        faults << QStringLiteral("%1 colour names are the English ones").arg(asInEnglish);
    // The current language is shared by the whole program, so it is set back for the tests that
    // run afterwards.
    DVASetLanguage(QStringLiteral("English (US)"));
    return faults;
}

// Tests the checker itself: a table of good texts must give no fault, and each bad text put into
// it must give exactly the fault named in its row.
TEST(MessageCatalogue, TheCheckFindsEveryKindOfFault)
{
    static TDVAMessages english, translated;
    // Gives all messages but number 0 the same plain text, so that those not listed in the cases
    // below add no faults.
    for (int id = 1; id < DVAMessageCount; ++id)
        english[size_t(id)] = translated[size_t(id)] = QStringLiteral("text");
    const struct
    {
        int Id;
        QString English;
        QString Good;
        QString Bad;
        const char* Fault;
    } cases[] = {
        {dvam_menu_File, "&File", "&Datei", "", "empty"},
        {dvam_act_SaveH, "Save|Saves the document", "Speichern|Speichert das Dokument", "Speichern", "short|long"},
        {dvam_act_SaveAsH, "Save As|Saves it anew", "Unter|Speichert neu", "Unter|", "short|long"},
        {dvam_act_ExportH, "Export|Exports it", "Export|Exportiert", "Export|Exportiert|es", "short|long"},
        {dvam_flt_DVF, "Files (*.dvf)|*.dvf", "Dateien (*.dvf)|*.dvf", "Dateien (*.dvf)|*.dfv", "file patterns"},
        {dvam_SaveChanges, "Save changes to %s?", "%s speichern?", "%d speichern?", "placeholders"},
        {dvam_pp_OfNo, "of %d", "von %d", "von", "placeholders"},
        {dvam_LostFormat, "%s and %d", "%s und %d", "%d und %s", "placeholders"},
        {dvam_Percents, "100%", "100 %", "100 %s", "placeholders"},
        {dvam_pg_Codes, "&&p - page; &&P - pages", "&&p - Seite; &&P - Seiten", "&&s - Seite; &&P - Seiten", "page codes"},
        {dvam_pg_Left, "&Left:", "&Links:", "&Li&nks:", "accelerator"},
        {dvam_err_ErrorLoadingFile, "Error.\rReasons:", "Fehler.\rGründe:", "Fehler.\nGründe:", "line feed"},
    };
    for (const auto& c : cases) {
        english[size_t(c.Id)] = c.English;
        translated[size_t(c.Id)] = c.Good;
    }
    // The good texts must pass together first; otherwise a fault found below could come from
    // another row.
    EXPECT_EQ(CatalogueFaults(english, translated), QStringList());
    for (const auto& c : cases) {
        translated[size_t(c.Id)] = c.Bad;
        const QStringList faults = CatalogueFaults(english, translated);
        // Exactly one fault is expected, so the checks must not overlap. "%d speichern?" may be
        // reported for its placeholder and for nothing else.
        ASSERT_EQ(faults.size(), 1) << c.Id << ": " << faults.join(u'\n').toStdString();
        EXPECT_TRUE(faults[0].startsWith(QString::number(c.Id) + ':')) << faults[0].toStdString();
        EXPECT_TRUE(faults[0].contains(QLatin1String(c.Fault))) << faults[0].toStdString();
        // Puts the good text back so that the next case again has a single bad message.
        translated[size_t(c.Id)] = c.Good;
    }
}

TEST(MessageCatalogue, EnglishAndRussianAreComplete)
{
    for (const char* name : {"English (US)", "Russian"}) {
        const int index = CatalogueLanguageIndex(QString::fromUtf8(name));
        // Stops the test before an index of -1 reaches DVALanguage.
        ASSERT_GE(index, 0) << name;
        const QStringList faults = CatalogueLanguageFaults(index);
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(u'\n').toStdString();
    }
}

TEST(MessageCatalogue, EveryBuiltInLanguageIsComplete)
{
    ASSERT_GE(DVALanguageCount(), 22);
    // Covers the 22 built-in languages and not DVALanguageCount(), since a language registered at
    // run time, such as one with a single text, need not be complete.
    for (int i = 0; i < 22; ++i) {
        const QStringList faults = CatalogueLanguageFaults(i);
        // Prints the full number of faults but lists at most the first 40, which keeps the output
        // readable when a whole language is missing texts.
        EXPECT_TRUE(faults.isEmpty()) << DVALanguage(i).LanguageName.toStdString() << ": " << faults.size()
                                      << " faults:\n" << faults.mid(0, 40).join(u'\n').toStdString();
    }
}

} // namespace
