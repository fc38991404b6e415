/*
 * Cuts text into words for a caller that keeps the position between calls; one bit per UTF-16 code
 * unit makes the delimiter test a single lookup.
 */
#include "richtext/view/spelling/word_scanner.h"

TDVWordScanner::TDVWordScanner(const QString& Delimiters)
{
    for (QChar c : Delimiters)
        FDelimiters.set(c.unicode());
}

bool TDVWordScanner::NextWord(QStringView Text, qsizetype& Pos, qsizetype& WordStart, qsizetype& WordLength,
    const std::function<bool(qsizetype)>& IsMarked) const
{
    const qsizetype n = Text.size();
    for (;;) {
        while (Pos < n && !IsWordChar(Text[Pos]))
            ++Pos;
        if (Pos >= n)
            return false;
        const qsizetype start = Pos;
        while (Pos < n) {
            const QChar c = Text[Pos];
            // An apostrophe joins two parts of a word ("don't"); at a word's end it is not in it.
            if (IsApostrophe(c)) {
                if (Pos + 1 < n && IsWordChar(Text[Pos + 1])) {
                    ++Pos;
                    continue;
                }
                break;
            }
            if (IsDelimiter(c) || c == u'&')
                break;
            ++Pos;
        }
        // Pos already stands behind the marked word, so the search goes on from there. The index
        // asked about is the word's first character, 0-based: 4 for "two" in "one two".
        if (IsMarked && IsMarked(start))
            continue;
        WordStart = start;
        WordLength = Pos - start;
        return true;
    }
}
