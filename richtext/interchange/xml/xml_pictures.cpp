/*
 * Moves pictures between memory, hexadecimal text and picture files for the XML reader and writer.
 * Loading picks a graphic class by name or file extension and lets DVLoadGraphicFromBytes fill it;
 * saving takes DVGraphicStreamForm and either encodes it or writes it out. Bitmaps pass through a
 * temporary TDVBitmapGraphic, so they share these paths. Trouble with a file raises EStreamError
 * and trouble with its contents EInvalidGraphic; TDVXMLInvalidPictures catches only the second.
 */
#include "richtext/interchange/xml/xml_pictures.h"

#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/picture_file.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/support/memory_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

// The bare names tried for one file before giving up.
constexpr int MaxFileNumbers = 100000;

std::string FileName(const QString& Path)
{
    return "\"" + QDir::toNativeSeparators(Path).toStdString() + "\"";
}

QByteArray ReadFileOrRaise(const QString& Path)
{
    std::optional<QByteArray> data = DVReadPictureFile(Path);
    if (!data)
        throw EStreamError("Cannot open the picture file " + FileName(Path)
            + ": it is missing, not a regular file or larger than a picture may be");
    return *data;
}

// Decodes Data, read from the picture file Path, into Graphic.
void DecodeFile(TDVGraphic& Graphic, const QByteArray& Data, const QString& Path)
{
    try {
        DVLoadGraphicFromBytes(Graphic, Data);
    } catch (const EInvalidGraphic& e) {
        // Raised again as the same type with the file named, so that
        // TDVXMLInvalidPictures::Graphic still catches it.
        throw EInvalidGraphic("The picture file " + FileName(Path) + " cannot be read: " + e.what());
    }
}

QString FreeFileName(const QString& Folder, const QString& Prefix, const QString& Extension)
{
    // Counts from 1 and takes the first gap: with marker1.bmp and marker3.bmp present the answer
    // is marker2.bmp. Folder is joined as it stands, so it must end with a separator.
    for (int n = 1; n <= MaxFileNumbers; ++n) {
        const QString name = Prefix + QString::number(n) + QLatin1Char('.') + Extension;
        if (!QFileInfo::exists(Folder + name))
            return name;
    }
    throw EStreamError("No free file name for a picture: " + (Folder + Prefix + "*." + Extension).toStdString());
}

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    // Truncate drops the tail of a longer old file. A write that takes fewer bytes than given
    // fails just as an open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size())
        throw EStreamError("Cannot write the picture file \"" + QDir::toNativeSeparators(Path).toStdString() + "\"");
}

} // namespace

QString XMLFilePath(const TXMLTag& Tag, const QString& Name)
{
    const QString base = Tag.Root ? Tag.Root->BaseFilePath : QString();
    // The base is joined without a separator: "/docs/" and "a.bmp" give "/docs/a.bmp". An absolute
    // name, or one in a tree without a base, stays as it is.
    if (base.isEmpty() || QFileInfo(Name).isAbsolute())
        return Name;
    return base + Name;
}

std::unique_ptr<TDVGraphic> XMLLoadPictureFile(const QString& Path)
{
    // Read before the class is chosen, so a missing file raises EStreamError even when its
    // extension is unknown.
    const QByteArray data = ReadFileOrRaise(Path);
    std::unique_ptr<TDVGraphic> graphic = DVCreateGraphic(DVGraphicClassOfFile(Path));
    if (!graphic)
        throw EInvalidGraphic("The picture file " + FileName(Path) + " has an extension of no known picture kind");
    DecodeFile(*graphic, data, Path);
    return graphic;
}

std::unique_ptr<TDVGraphic> XMLLoadPictureHex(const QString& ClassName, const QByteArray& Hex)
{
    std::unique_ptr<TDVGraphic> graphic = DVCreateGraphic(ClassName);
    // For an unknown class the data is not looked at, and the caller has to test for null.
    if (graphic)
        DVLoadGraphicFromBytes(*graphic, DVFHexToBytes(Hex));
    return graphic;
}

QByteArray XMLPictureToHex(const TDVGraphic& Graphic)
{
    return DVFBytesToHex(DVGraphicStreamForm(Graphic));
}

QImage XMLLoadBitmapHex(const QByteArray& Hex)
{
    TDVBitmapGraphic bitmap;
    DVLoadGraphicFromBytes(bitmap, DVFHexToBytes(Hex));
    return bitmap.Image();
}

QImage XMLLoadBitmapFile(const QString& Path)
{
    TDVBitmapGraphic bitmap;
    DecodeFile(bitmap, ReadFileOrRaise(Path), Path);
    return bitmap.Image();
}

QByteArray XMLBitmapToHex(const QImage& Image)
{
    return XMLPictureToHex(TDVBitmapGraphic(Image));
}

QString XMLPictureFilePrefix(const QString& Text, const QString& Fallback)
{
    // Takes what follows the last slash or backslash: "img/cat" gives "cat". Text ending in a
    // separator gives an empty name and so the Fallback.
    QString name = Text.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1F\\x7F]")));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return Fallback;
    return name;
}

QString XMLSavePictureFile(const TDVGraphic& Graphic, const QString& Folder, const QString& Prefix)
{
    const QString name = FreeFileName(Folder, Prefix, DVGraphicDefaultExtension(Graphic));
    WriteFile(Folder + name, DVGraphicStreamForm(Graphic));
    return name;
}

QString XMLSaveBitmapFile(const QImage& Image, const QString& Folder, const QString& Prefix)
{
    return XMLSavePictureFile(TDVBitmapGraphic(Image), Folder, Prefix);
}

void XMLWriteBitmapFile(const QImage& Image, const QString& Path)
{
    WriteFile(Path, DVGraphicStreamForm(TDVBitmapGraphic(Image)));
}

std::unique_ptr<TDVGraphic> TDVXMLInvalidPictures::Graphic(
    const TXMLTag& Tag, const char* Attr, const std::function<std::unique_ptr<TDVGraphic>()>& Decode)
{
    try {
        // A null from Decode passes through without a message; only a raised EInvalidGraphic leads
        // to the invalid picture.
        return Decode();
    } catch (const EInvalidGraphic& e) {
        const std::string where = Attr ? "The picture in attribute \"" + std::string(Attr) + "\" of element \""
                                       : "The picture of element \"";
        FMessages << QString::fromStdString(
            where + Tag.Name.toStdString() + "\"" + Tag.Place() + " shows as the invalid picture: " + e.what());
        return DVInvalidPictureGraphic(FSheet);
    }
}

QImage TDVXMLInvalidPictures::Bitmap(const TXMLTag& Tag, const char* Attr, const std::function<QImage()>& Decode)
{
    // Wraps the decoded image in a graphic to reuse the handling above, then turns whichever
    // graphic comes back, the bitmap or the invalid picture, into an image.
    return Graphic(Tag, Attr, [&] { return std::make_unique<TDVBitmapGraphic>(Decode()); })->ToImage();
}

