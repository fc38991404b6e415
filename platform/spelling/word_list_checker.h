// A spelling checker over a fixed list of correct words.
#pragma once

#include "platform/spelling/spell_checker.h"

#include <QSet>
#include <QStringList>

class TWordListSpellChecker : public TSpellChecker
{
public:
    // The words are correct as written; with IgnoreCase also in any mix of cases.
    explicit TWordListSpellChecker(const QStringList& CorrectWords, bool IgnoreCase = false);
    bool IsMisspelled(const QString& Word, int StyleNo) const override;

private:
    QSet<QString> FWords;
    bool FIgnoreCase;
};
