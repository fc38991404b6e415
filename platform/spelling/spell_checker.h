// Spelling checkers: whether a word is misspelled, asked from any thread.
#pragma once

#include <QString>

class TSpellChecker
{
public:
    virtual ~TSpellChecker() = default;
    // Whether Word is misspelled; StyleNo is the text style the word is written in (a checker may
    // choose its dictionaries by it). Safe to call from several threads at once.
    virtual bool IsMisspelled(const QString& Word, int StyleNo) const = 0;
};
