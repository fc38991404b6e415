// Spelling checkers: the word list, Hunspell dictionaries in 8-bit and UTF-8 encodings, words an
// encoding cannot hold, and Debian's Russian and English dictionaries.
#include "platform/code_page.h"
#include "platform/spelling/hunspell_checker.h"
#include "platform/spelling/word_list_checker.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString Utf16(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t u : units)
        text.append(QChar(u));
    return text;
}

// A dictionary of Words in Encoding (a "SET" name) and CodePage, written into Dir as Name.aff/.dic;
// answers its path without the extension.
QString WriteDictionary(const TTempDir& Dir, const QString& Name, const QByteArray& Encoding, int CodePage,
    const QStringList& Words)
{
    QByteArray dic = QByteArray::number(Words.size()) + "\n";
    for (const QString& word : Words)
        dic += *TextToCodePageExact(CodePage, word) + "\n";
    Dir.WriteFile(Name + QStringLiteral(".aff"), "SET " + Encoding + "\n");
    Dir.WriteFile(Name + QStringLiteral(".dic"), dic);
    return Dir.FilePath(Name);
}

} // namespace

TEST(SpellCheckerTest, WordListKnowsItsWordsAsWrittenOrInAnyCase)
{
    const TWordListSpellChecker exact({QStringLiteral("Pelmar"), QStringLiteral("test")});
    const TWordListSpellChecker anyCase({QStringLiteral("Pelmar")}, true);
    EXPECT_FALSE(exact.IsMisspelled(QStringLiteral("Pelmar"), 0));
    EXPECT_TRUE(exact.IsMisspelled(QStringLiteral("pelmar"), 0));
    EXPECT_TRUE(exact.IsMisspelled(QStringLiteral("tset"), 0));
    EXPECT_FALSE(anyCase.IsMisspelled(QStringLiteral("PELMAR"), 0));
}

// An 8-bit dictionary gets its words in its own encoding: the same Cyrillic word is found in a
// KOI8-R and a CP1251 dictionary, whose bytes for it differ; a word either dictionary accepts is
// correct, and one that no encoding holds (Greek letters, an unpaired surrogate) is misspelled.
TEST(SpellCheckerTest, EachDictionaryGetsWordsInItsEncoding)
{
    TTempDir dir;
    const QString koi = WriteDictionary(dir, QStringLiteral("koi"), "KOI8-R", 20866, {QStringLiteral("документ")});
    const QString cp = WriteDictionary(dir, QStringLiteral("cp"), "microsoft-cp1251", 1251, {QStringLiteral("книга")});
    const QString utf = WriteDictionary(dir, QStringLiteral("utf"), "UTF-8", CodePageUtf8, {QStringLiteral("λόγος")});
    const THunspellChecker checker({koi, cp, utf, dir.FilePath(QStringLiteral("missing"))});
    EXPECT_EQ(checker.DictionaryCount(), 3);
    struct TCase
    {
        QString word;
        bool misspelled;
    };
    const TCase cases[] = {
        {QStringLiteral("документ"), false},
        {QStringLiteral("книга"), false},
        {QStringLiteral("λόγος"), false},
        {QStringLiteral("докумнет"), true},
        {QStringLiteral("λόγοσ"), true},
        {Utf16({u'к', 0xD800, u'а'}), true},
        {QString(), false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(checker.IsMisspelled(c.word, 0), c.misspelled) << c.word.toStdString();
}

TEST(SpellCheckerTest, NoLoadableDictionaryIsAnError)
{
    TTempDir dir;
    dir.WriteFile(QStringLiteral("odd.aff"), "SET X-UNKNOWN\n");
    dir.WriteFile(QStringLiteral("odd.dic"), "1\nword\n");
    EXPECT_THROW(THunspellChecker({dir.FilePath(QStringLiteral("odd")), dir.FilePath(QStringLiteral("none"))}),
        std::runtime_error);
}

TEST(SpellCheckerTest, DebianRussianAndEnglishDictionaries)
{
    const QStringList paths = THunspellChecker::InstalledDictionaries();
    if (paths.size() < 2)
        GTEST_SKIP() << "the Russian and English Hunspell dictionaries are not installed";
    const THunspellChecker checker(paths);
    EXPECT_TRUE(checker.IsMisspelled(QStringLiteral("докумнет"), 0));
    EXPECT_TRUE(checker.IsMisspelled(QStringLiteral("teh"), 0));
    EXPECT_FALSE(checker.IsMisspelled(QStringLiteral("документ"), 0));
    EXPECT_FALSE(checker.IsMisspelled(QStringLiteral("the"), 0));
}
