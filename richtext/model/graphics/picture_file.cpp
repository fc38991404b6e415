/*
 * Maps file suffixes to stored class names and graphics back to suffixes, and reads a picture file
 * whole under a byte cap. The functions share no state, and a class name is derived from the
 * suffix alone, so the bytes may still turn out to be something else when a graphic loads them.
 */
#include "richtext/model/graphics/picture_file.h"

#include "richtext/model/graphics/graphic.h"

#include <QFile>
#include <QFileInfo>

QString DVGraphicClassOfFile(const QString& Path)
{
    const QString suffix = QFileInfo(Path).suffix().toLower();
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("dib"))
        return QStringLiteral("TBitmap");
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpe")
        || suffix == QLatin1String("jfif"))
        return QStringLiteral("TJPEGImage");
    if (suffix == QLatin1String("ico"))
        return QStringLiteral("TIcon");
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        return QStringLiteral("TMetafile");
    return {};
}

QString DVGraphicDefaultExtension(const TDVGraphic& Graphic)
{
    if (dynamic_cast<const TDVJPEGGraphic*>(&Graphic))
        return QStringLiteral("jpg");
    if (dynamic_cast<const TDVIconGraphic*>(&Graphic))
        return QStringLiteral("ico");
    if (const auto* metafile = dynamic_cast<const TDVMetafileGraphic*>(&Graphic))
        return metafile->Enhanced() ? QStringLiteral("emf") : QStringLiteral("wmf");
    // Any class not tested above ends here, not just the bitmap.
    return QStringLiteral("bmp");
}

std::optional<QByteArray> DVReadPictureFile(const QString& Path)
{
    const QFileInfo info(Path);
    if (!info.isFile() || info.size() > DVMaxPictureFileBytes)
        return std::nullopt;
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    // Asking for one byte past the cap exposes a file that grew after the size check: it is
    // refused, not cut short.
    QByteArray data = file.read(DVMaxPictureFileBytes + 1);
    if (data.size() > DVMaxPictureFileBytes)
        return std::nullopt;
    return data;
}
