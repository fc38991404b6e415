/*
 * Small helpers for 8-bit, raw UTF-16 and QString text and for the numbers shown in it. The
 * replacing and joining logic sits in templates that the byte and wide versions share. Most
 * routines answer a changed copy, while the joining ones and ReplaceZeroChars edit their argument.
 * The one piece of shared state is DVIsCustomURL, which the link test asks before its own
 * prefixes.
 */
#include "richtext/model/text/text_routines.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <utility>

std::function<bool(const QString&)> DVIsCustomURL;

QByteArray DVReplaceTabsA(const QByteArray& s, int SpacesInTab)
{
    QByteArray result = s;
    return result.replace('\t', QByteArray(std::max(SpacesInTab, 0), ' '));
}

TDVRawByteString DVReplaceTabsW(const TDVRawByteString& s, int SpacesInTab)
{
    QByteArray blanks;
    // The length is given because the blank is two bytes, a space and a zero, and the zero would
    // otherwise end the text. A count of 0 or less removes the tabs.
    for (int i = 0; i < SpacesInTab; ++i)
        blanks.append(" \0", 2);
    TDVRawByteString result;
    result.reserve(s.size());
    qsizetype i = 0;
    for (; i + 1 < s.size(); i += 2) {
        if (s.at(i) == '\t' && s.at(i + 1) == 0)
            result.append(blanks);
        else
            result.append(s.constData() + i, 2);
    }
    // A stray last byte of malformed text is kept as it is.
    if (i < s.size())
        result.append(s.at(i));
    return result;
}

int DVRawPosW(const TDVRawByteString& s, char16_t CodeUnit)
{
    // Steps by whole units so that a match cannot straddle two of them; a hit in the second unit
    // answers byte position 3.
    for (qsizetype i = 0; i + 1 < s.size(); i += 2)
        if (char16_t(uchar(s.at(i)) | (uchar(s.at(i + 1)) << 8)) == CodeUnit)
            return int(i + 1);
    return 0;
}

void ReplaceZeroChars(QByteArray& s)
{
    s.replace('\0', '?');
}

namespace {

template <typename S> S ReplaceAll(const S& s, const S& Find, const S& Replace)
{
    if (Find.isEmpty())
        return s;
    S result = s;
    // A replacement that holds Find would be found again inside itself, as with "a" to "aa", so it
    // gets a single pass.
    if (Replace.contains(Find))
        return result.replace(Find, Replace);
    qsizetype at;
    // Searching from the start also catches matches that a replacement creates: with two spaces to
    // one, a run of four shrinks to one.
    while ((at = result.indexOf(Find)) >= 0)
        result.replace(at, Find.size(), Replace);
    return result;
}

// The separator goes only between two non-empty parts, so a list can be built from an empty s
// without a leading or doubled separator.
template <typename S> void AddSep(S& s, const S& Add, const S& Sep)
{
    if (s.isEmpty())
        s = Add;
    else if (!Add.isEmpty())
        s += Sep + Add;
}

} // namespace

QString DVReplaceAllW(const QString& s, const QString& Find, const QString& Replace)
{
    return ReplaceAll(s, Find, Replace);
}

QByteArray DVReplaceAllA(const QByteArray& s, const QByteArray& Find, const QByteArray& Replace)
{
    return ReplaceAll(s, Find, Replace);
}

QByteArray DVReplaceAllForwardA(const QByteArray& s, const QByteArray& Find, const QByteArray& Replace)
{
    if (Find.isEmpty())
        return s;
    QByteArray result = s;
    // One pass only: with two spaces to one, a run of four becomes two, where DVReplaceAllA leaves
    // one.
    return result.replace(Find, Replace);
}

void DVAddStrSepW(QString& s, const QString& Add, const QString& Sep)
{
    AddSep(s, Add, Sep);
}
void DVAddStrSep(QByteArray& s, const QByteArray& Add, const QByteArray& Sep)
{
    AddSep(s, Add, Sep);
}
void DVAddStrSpaceW(QString& s, const QString& Add)
{
    AddSep(s, Add, QStringLiteral(" "));
}
void DVAddStrSpace(QByteArray& s, const QByteArray& Add)
{
    AddSep(s, Add, QByteArray(" "));
}

QString DVReplaceCharsInSetW(const QString& s, QChar Char, const TDVCharSet& Set)
{
    QString result = s;
    for (QChar& c : result)
        if (c.unicode() < 128 && Set.test(c.unicode()))
            c = Char;
    return result;
}

QByteArray DVEscapeCharsInSetA(const QByteArray& s, char Char, const TDVCharSet& Set)
{
    QByteArray result;
    // Twice the size is the worst case, with a Char before each byte.
    result.reserve(s.size() * 2);
    for (char c : s) {
        // A plain char may be negative, which as an index would make test raise std::out_of_range.
        if (Set.test(uchar(c)))
            result.append(Char);
        result.append(c);
    }
    return result;
}

QString DVMakeValidIdentifier(const QString& s)
{
    QString result = s;
    // Works by UTF-16 unit, so a character stored as a surrogate pair becomes two underscores; a
    // leading digit is kept.
    for (QChar& c : result)
        if (!c.isLetterOrNumber())
            c = u'_';
    return result;
}

bool DVHasPrefix(const QString& Prefix, const QString& s)
{
    return s.size() > Prefix.size() && s.startsWith(Prefix, Qt::CaseSensitive);
}

QString DVGetHTMLPath(const QString& Path)
{
    QString result = Path;
    return result.replace(u'\\', u'/');
}

QString DVIntToRoman(int n)
{
    if (n <= 0)
        return QStringLiteral("?");
    // Thousands are written as that many "M"; past DVRomanLimit (a list started from a huge
    // number) decimal keeps the text short.
    if (n > DVRomanLimit)
        return QString::number(n);
    // The values must descend and include the subtractive pairs for the greedy loop to work: 1994
    // takes M, CM, XC and IV.
    static constexpr std::array<std::pair<int, const char*>, 13> table{
        {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"},
            {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
    QString result;
    for (const auto& [value, text] : table)
        while (n >= value) {
            result += QLatin1String(text);
            n -= value;
        }
    return result;
}

QString DVIntToAlpha(int n)
{
    QString result;
    while (n > 0) {
        // There is no digit for zero, so each place is shifted down by one first: 28 becomes 27,
        // giving "B" and a rest of 1, which gives "A", hence "AB".
        --n;
        result.prepend(QChar(u'A' + n % 26));
        n /= 26;
    }
    return result;
}

int DVGetSubSuperScriptSize(int Size)
{
    // Worked in 64 bits: Size + 2 must not overflow for the largest sizes, and two thirds
    // of any int fits an int again.
    const long long size = Size;
    // Two thirds of the size, rounded to the nearest whole for positive sizes: 12 gives 8, 11
    // gives 7 and 10 gives 7.
    if (size % 3 == 0)
        return int(size / 3 * 2);
    if ((size + 1) % 3 == 0)
        return int((size + 1) / 3 * 2 - 1);
    return int((size + 2) / 3 * 2 - 1);
}

int DVGetUnderlineWidth(int Size)
{
    // 1 up to size 22, 2 from 23, then one more for each further 15: size 38 gives 3.
    return Size < 23 ? 1 : (Size - 23) / 15 + 2;
}

int DVSign(int x)
{
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

bool DVIsURL(const QString& Word)
{
    // Calling an empty std::function raises an exception, so it is tested first. The hook can add
    // links but cannot veto the prefixes below.
    if (DVIsCustomURL && DVIsCustomURL(Word))
        return true;
    static const char* const prefixes[] = {"http://", "ftp://", "file://", "gopher://", "mailto:", "https://",
        "news:", "telnet:", "wais:", "www.", "ftp."};
    const QString lower = Word.toLower();
    for (const char* prefix : prefixes)
        if (DVHasPrefix(QLatin1String(prefix), lower))
            return true;
    return false;
}

bool DVIsEmail(const QString& Word)
{
    const qsizetype at = Word.indexOf(u'@');
    return at >= 0 && at < Word.lastIndexOf(u'.');
}

bool DVIsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

int DVHexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 0;
}

QString DVDecodeURL(const QString& s, bool AllowCRLF)
{
    QString result = s;
    qsizetype i = 0;
    while (i + 2 < result.size()) {
        if (result.at(i) == u'%' && DVIsHexDigit(result.at(i + 1)) && DVIsHexDigit(result.at(i + 2))) {
            const int value = DVHexDigitValue(result.at(i + 1)) * 16 + DVHexDigitValue(result.at(i + 2));
            // Each escape becomes one character of that value, so "%C3%A9" gives two characters. A
            // refused CR or LF keeps its escape as text.
            if (AllowCRLF || (value != 13 && value != 10))
                result.replace(i, 3, QChar(char16_t(value)));
        }
        // Moving past the decoded character keeps it from starting another escape: "%2541" ends as
        // "%41".
        ++i;
    }
    return result;
}
