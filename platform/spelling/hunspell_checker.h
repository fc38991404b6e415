// A spelling checker over Hunspell dictionaries (Debian's in /usr/share/hunspell).
#pragma once

#include "platform/spelling/spell_checker.h"

#include <QStringList>

#include <memory>
#include <vector>

class THunspellChecker : public TSpellChecker
{
public:
    // Loads the dictionaries named by their paths without the extension (".aff" and ".dic" are
    // added: "/usr/share/hunspell/ru_RU"). One that is missing or in an encoding that cannot be
    // converted here is left out; raises std::runtime_error when none could be loaded.
    explicit THunspellChecker(const QStringList& DictionaryPaths);
    ~THunspellChecker() override;

    // The paths of the installed dictionaries among Languages ("ru_RU", "en_US") in Folder.
    static QStringList InstalledDictionaries(
        const QStringList& Languages = {QStringLiteral("ru_RU"), QStringLiteral("en_US")},
        const QString& Folder = QStringLiteral("/usr/share/hunspell"));

    int DictionaryCount() const { return int(FDictionaries.size()); }
    // A word is correct when any dictionary accepts it. It reaches each dictionary in that
    // dictionary's encoding; a word the encoding cannot hold is not in that dictionary. An empty
    // word is not misspelled.
    bool IsMisspelled(const QString& Word, int StyleNo) const override;

private:
    struct TDictionary;
    std::vector<std::unique_ptr<TDictionary>> FDictionaries;
};
