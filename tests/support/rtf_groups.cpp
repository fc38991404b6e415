// RTF as a reader that skips a destination reads it: the text without that destination's groups.
#include "support/rtf_groups.h"

#include <algorithm>

QByteArray RtfWithoutGroups(const QByteArray& Rtf, const QByteArray& Destination, QList<QByteArray>* Removed)
{
    QByteArray kept;
    qsizetype at = 0;
    for (qsizetype start = Rtf.indexOf(Destination); start >= 0; start = Rtf.indexOf(Destination, at)) {
        kept += Rtf.mid(at, start - at);
        // The group ends at the brace that closes its opening one; escaped braces are text.
        qsizetype end = start, depth = 0;
        for (; end < Rtf.size(); ++end) {
            if (Rtf[end] == '\\')
                ++end;
            else if (Rtf[end] == '{')
                ++depth;
            else if (Rtf[end] == '}' && --depth == 0)
                break;
        }
        at = std::min(end + 1, Rtf.size());
        if (Removed)
            Removed->append(Rtf.mid(start, at - start));
    }
    return kept + Rtf.mid(at);
}
