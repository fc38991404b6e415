/*
 * Scans once, counting delimiters: for N = 2 in "a;b;c" it skips a, collects b and stops.
 */
#include "app/core/delimited_item.h"

QString GetDelimitedItem(int N, const QString& S, QChar Delimiter)
{
    QString result;
    if (N <= 0)
        return result;
    int passed = 0;
    for (const QChar c : S) {
        if (c == Delimiter) {
            if (++passed == N)
                break;
        } else if (passed == N - 1) {
            result += c;
        }
    }
    return result;
}
