// What the editor takes as text from dropped or pasted data.
#pragma once

#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

// Text that only repeats the data's URLs (as file managers and browsers send along) is no text.
inline bool DVTextRepeatsUrls(const QMimeData& Data, const QString& Text)
{
    if (!Data.hasUrls())
        return false;
    QStringList urls;
    for (const QUrl& url : Data.urls()) {
        urls << url.toString();
        if (url.isLocalFile())
            urls << url.toLocalFile();
    }
    const QStringList lines = Text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (!urls.contains(line.trimmed()))
            return false;
    return !lines.isEmpty();
}
