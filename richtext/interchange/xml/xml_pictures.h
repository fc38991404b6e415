// Pictures in document XML: hexadecimal data of a graphic class, picture files beside the document, bitmaps of image lists, and the image lists reading makes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDVGraphic;
class TDVStyle;
class TXMLTag;

// A file name of the document: relative ones lie in the tree's BaseFilePath.
QString XMLFilePath(const TXMLTag& Tag, const QString& Name);
// The picture of a file, its class chosen by the extension. Raises EStreamError (naming the file)
// for a file that is missing, not a regular file or larger than a picture may be, and
// EInvalidGraphic (naming the file) for one that is no picture of a known kind or cannot be decoded.
std::unique_ptr<TDVGraphic> XMLLoadPictureFile(const QString& Path);
// A graphic of ClassName holding the hexadecimal data; null for an unknown class. Data that is not
// such a picture raises EInvalidGraphic.
std::unique_ptr<TDVGraphic> XMLLoadPictureHex(const QString& ClassName, const QByteArray& Hex);
QByteArray XMLPictureToHex(const TDVGraphic& Graphic);

// A bitmap given as hexadecimal BMP data or as a BMP file; raises as the loaders above.
QImage XMLLoadBitmapHex(const QByteArray& Hex);
QImage XMLLoadBitmapFile(const QString& Path);
QByteArray XMLBitmapToHex(const QImage& Image);

// The name part of a picture file made from Text (an item's name): its last path component
// without control characters, or Fallback when nothing usable remains.
QString XMLPictureFilePrefix(const QString& Text, const QString& Fallback);
// Saves the graphic (a bitmap) into the first free file Prefix1.ext, Prefix2.ext ... in Folder and
// answers the bare file name; raises EStreamError when it cannot be written.
QString XMLSavePictureFile(const TDVGraphic& Graphic, const QString& Folder, const QString& Prefix);
QString XMLSaveBitmapFile(const QImage& Image, const QString& Folder, const QString& Prefix);
// Saves the bitmap into the file Path, replacing what is there.
void XMLWriteBitmapFile(const QImage& Image, const QString& Path);

// A document being read shows each picture that cannot be decoded (damaged, of no known kind, or
// beyond the size limits) as the invalid picture of the style sheet it is read for, and reads the
// rest; a message for each names the element with its line and column, and why.
class TDVXMLInvalidPictures
{
public:
    explicit TDVXMLInvalidPictures(const TDVStyle* Sheet) : FSheet(Sheet) { }
    // What Decode makes of the picture in attribute Attr of Tag (Attr null: in the element's
    // text), or the invalid picture when Decode raises EInvalidGraphic; other errors propagate.
    std::unique_ptr<TDVGraphic> Graphic(
        const TXMLTag& Tag, const char* Attr, const std::function<std::unique_ptr<TDVGraphic>()>& Decode);
    QImage Bitmap(const TXMLTag& Tag, const char* Attr, const std::function<QImage()>& Decode);
    const QStringList& Messages() const { return FMessages; }

private:
    const TDVStyle* FSheet;
    QStringList FMessages;
};

