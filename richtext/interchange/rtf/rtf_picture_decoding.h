// Picture data of an RTF stream made into the model's graphics: bitmaps, JPEG, metafiles and the bitmap a metafile wraps.
#pragma once

#include "richtext/interchange/rtf/rtf_picture.h"

#include <QByteArray>
#include <QImage>

#include <memory>

class TDVGraphic;

// The graphic of a complete picture, with its suggested size in pixels filled in; a PNG picture becomes
// a bitmap; null for the kinds that have no graphic class (PICT, OS/2 metafiles). Raises
// EInvalidGraphic for data that cannot be decoded.
std::unique_ptr<TDVGraphic> DVRTFMakePictureGraphic(TDVRTFPicture& Picture, int PixelsPerInch, bool ExtractMetafileBitmaps);

// A Windows metafile (without placeable header) with a placeable header in front whose box is
// Width x Height in 0.01 mm (2540 units per inch).
QByteArray DVRTFPlaceableMetafile(const QByteArray& Metafile, int Width, int Height);

// The one bitmap a Windows metafile (without placeable header) draws, when it draws nothing else;
// a null image otherwise. Every record size is checked against the data; a size of 0 ends the walk.
QImage DVRTFMetafileBitmap(const QByteArray& Metafile);

// A device-dependent bitmap's bits as a device-independent bitmap (info header, colours, bits).
// Raises EInvalidGraphic for sizes the data does not hold or depths without a fixed palette.
QByteArray DVRTFDDBToDIB(const QByteArray& Bits, int Width, int Height, int BitsPerPixel, int WidthBytes);
