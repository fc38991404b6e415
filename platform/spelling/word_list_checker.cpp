/*
 * Looks words up in a hash set; when case is ignored, both the stored words and the one asked
 * about are lowercased.
 */
#include "platform/spelling/word_list_checker.h"

TWordListSpellChecker::TWordListSpellChecker(const QStringList& CorrectWords, bool IgnoreCase)
    : FIgnoreCase(IgnoreCase)
{
    for (const QString& word : CorrectWords)
        FWords.insert(IgnoreCase ? word.toLower() : word);
}

bool TWordListSpellChecker::IsMisspelled(const QString& Word, int) const
{
    return !FWords.contains(FIgnoreCase ? Word.toLower() : Word);
}
