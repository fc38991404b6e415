// The formatter of list-marker and field texts.
#include "richtext/model/support/format_string.h"

// Scans once, left to right; argument numbers count from 0. With arguments a, b, c the format
// "%1:s %s" gives "b c", since the numbered placeholder moves next to 2.
QString DVFormatString(const QString& Format, const QStringList& Args)
{
    QString out;
    out.reserve(Format.size() + 16);
    qsizetype next = 0;
    const qsizetype n = Format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Format[i];
        if (c != u'%' || i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        if (Format[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        qsizetype j = i + 1;
        qsizetype index = next;
        if (Format[j].isDigit() && Format[j].unicode() < 128) {
            qint64 value = 0;
            // Stops once value passes the argument count, so a long number cannot overflow; the
            // digits left over then fail the colon test.
            while (j < n && Format[j].unicode() >= '0' && Format[j].unicode() <= '9' && value <= Args.size())
                value = value * 10 + (Format[j++].unicode() - '0');
            if (j >= n || Format[j] != u':') {
                out += c;
                ++i;
                continue;
            }
            ++j;
            index = qsizetype(value);
        }
        if (j < n && (Format[j] == u's' || Format[j] == u'S') && index < Args.size()) {
            out += Args[index];
            next = index + 1;
            i = j + 1;
            continue;
        }
        // Only the "%" is written here; what follows is scanned again as ordinary text.
        out += c;
        ++i;
    }
    return out;
}
