// The folder of the page that pasted HTML came from, from its "SourceURL:" line.
#include "richtext/edit/paste/mime_text.h"

// Cuts the HTML bytes down to the value of the first "SourceURL:" line, parses that strictly as a
// URL and reduces it to its folder.
QString DVBasePathFromHtml(const QByteArray& Html)
{
    QByteArray html = Html;
    if (const qsizetype zero = html.indexOf('\0'); zero >= 0)
        html.truncate(zero);
    const QByteArray key("SourceURL:");
    const qsizetype at = html.indexOf(key);
    if (at < 0)
        return QString();
    QByteArray line = html.mid(at + key.size());
    for (const char stop : {'\r', '\n'})
        if (const qsizetype end = line.indexOf(stop); end >= 0)
            line.truncate(end);
    const QUrl url(QString::fromUtf8(line.trimmed()), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return QString();
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        // Without a "/" lastIndexOf gives -1 and left(0) an empty path; "/a/b.htm" gives "/a/".
        return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    const QUrl folder = url.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString text = folder.toString();
    // An address without a path, such as a bare host, has no slash to end on.
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}
