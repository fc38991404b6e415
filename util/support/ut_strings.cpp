/*
 * Small helpers that leave their arguments unchanged; positions count from 1, and 0 means not
 * found.
 */
#include "util/support/ut_strings.h"

bool CharIsHexDigit(QChar c)
{
    // isDigit also takes decimal digits of other scripts, so this accepts more than ctHexDigit.
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f') || c.isDigit();
}

QString StrReplaceChar(const QString& text, QChar from, QChar to)
{
    QString result = text;
    result.replace(from, to);
    return result;
}

QString StrBefore(const QString& part, const QString& text)
{
    const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
    return at < 0 ? text : text.left(at);
}

int CharPos(const QString& text, QChar c, int index)
{
    if (index < 1 || index > text.size())
        return 0;
    // indexOf's -1 for a missing character becomes 0.
    return static_cast<int>(text.indexOf(c, index - 1)) + 1;
}

int CharLastPos(const QString& text, QChar c, int index)
{
    if (index < 1 || index > text.size())
        return 0;
    // In "a.b.c" the last dot is at 4: index 3 gives 4, index 5 gives 0.
    const qsizetype at = text.lastIndexOf(c);
    return at + 1 >= index ? static_cast<int>(at) + 1 : 0;
}

QString StrRestOf(const QString& text, int index)
{
    return index < 1 ? text : text.mid(index - 1);
}

QString StrResetLength(const QString& text)
{
    const qsizetype zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}
