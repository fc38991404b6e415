// The words live spelling checks: text between delimiters, ampersands and apostrophes, an apostrophe kept only between letters of a word.
#pragma once

#include <QString>
#include <QStringView>

#include <bitset>
#include <functional>

class TDVWordScanner
{
public:
    // Delimiters: the characters that separate words besides "&" and the apostrophes U+0027 and
    // U+2019.
    explicit TDVWordScanner(const QString& Delimiters);

    // The next word of Text at or after Pos: answers false when none is left; otherwise the word
    // is Text[WordStart, WordStart + WordLength) and Pos moves past it. Words skipped by IsMarked
    // (asked with the index of a word's first character) are passed over.
    bool NextWord(QStringView Text, qsizetype& Pos, qsizetype& WordStart, qsizetype& WordLength,
        const std::function<bool(qsizetype)>& IsMarked = {}) const;

    static bool IsApostrophe(QChar c) { return c == u'\'' || c == QChar(0x2019); }
    bool IsDelimiter(QChar c) const { return FDelimiters.test(c.unicode()); }
    // A character that belongs to a word wherever it stands.
    bool IsWordChar(QChar c) const { return !IsDelimiter(c) && c != u'&' && !IsApostrophe(c); }

private:
    std::bitset<0x10000> FDelimiters;
};
