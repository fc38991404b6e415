// Fuzzes the folder taken from the "SourceURL:" line of pasted HTML: any bytes give an empty folder
// or one that ends in a separator, a local one absolute and a remote one an absolute URL that the
// folder of its own text gives back unchanged.
#include "fuzz/fuzz_input.h"

#include "richtext/edit/paste/mime_text.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray html(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString folder = DVBasePathFromHtml(html);
    if (folder.isEmpty())
        return 0;
    FuzzCheck(folder.endsWith(QLatin1Char('/')), "a folder ends in a separator");
    if (folder.startsWith(QLatin1Char('/')))
        return 0;
    const QUrl url(folder);
    FuzzCheck(url.isValid() && !url.isRelative(), "a remote folder is an absolute URL");
    FuzzCheck(DVBasePathFromHtml("SourceURL:" + folder.toUtf8()) == folder, "a folder is its own folder");
    return 0;
}
