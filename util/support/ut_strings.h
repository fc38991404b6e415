// Character tests and string routines of the utility library (positions count from 1).
#pragma once

#include <QChar>
#include <QString>

// A-F, a-f, or a character classed as a decimal digit.
bool CharIsHexDigit(QChar c);

// A copy of text with every "from" character replaced by "to".
QString StrReplaceChar(const QString& text, QChar from, QChar to);

// The text before the first occurrence of part, found without regard to case; the whole
// text when part does not occur.
QString StrBefore(const QString& part, const QString& text);

// The first position of c at or after index; 0 when absent or when index lies outside text.
int CharPos(const QString& text, QChar c, int index = 1);

// The last position of c at or after index; 0 when absent or when index lies outside text.
int CharLastPos(const QString& text, QChar c, int index = 1);

// The text from position index to its end; empty when index lies past the end.
QString StrRestOf(const QString& text, int index);

// The text up to its first zero character.
QString StrResetLength(const QString& text);
