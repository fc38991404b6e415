// What the editor takes as text from dropped or pasted data, and the folder that pasted HTML came from.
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

// The folder of the page the HTML data came from, for the pictures that pasted RTF links to: its
// "SourceURL:" line read as a URL (up to a NUL, CR or LF), with a trailing separator: a local path
// for a file URL, the address up to its last "/" otherwise. Empty without a line or an absolute URL.
QString DVBasePathFromHtml(const QByteArray& Html);
