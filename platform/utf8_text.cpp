#include "platform/utf8_text.h"

QString Utf8ToText(QByteArrayView bytes)
{
    // QString::fromUtf8 takes one leading U+FEFF for a byte-order mark and drops it: every leading
    // one is put in front of the rest as the character it is.
    const QByteArrayView mark("\xEF\xBB\xBF");
    qsizetype marks = 0;
    while (bytes.sliced(3 * marks).startsWith(mark))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(3 * marks));
}
