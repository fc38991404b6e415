// Our own reader and writer of BMP files and device-independent bitmaps, with bounds on everything a header claims.
#pragma once

#include <QByteArray>
#include <QImage>

#include <stdexcept>
#include <string>

// A picture that cannot be read: bad or lying data, or a size beyond the limits.
class EInvalidGraphic : public std::runtime_error
{
public:
    explicit EInvalidGraphic(const std::string& Message) : std::runtime_error(Message) { }
};

// A picture whose size is beyond the limits below; the message names its size.
class EPictureSize : public EInvalidGraphic
{
public:
    using EInvalidGraphic::EInvalidGraphic;
};

// What a picture may be: at most this many pixels a side (the most a JPEG file holds, so that every
// picture can be written in each of its forms) and in all. A graphic refuses anything larger, and
// every reader takes anything up to it, so that each picture a document holds reads back.
inline constexpr int DVMaxPictureSide = 65500;
inline constexpr long long DVMaxPicturePixels = 64LL * 1024 * 1024;
// The most bytes the stored form of a picture within the limits takes: four a pixel (a bitmap's row
// is padded to four bytes), with room for the largest headers and colour table.
inline constexpr long long DVMaxPictureBytes = 4 * DVMaxPicturePixels + 64 * 1024;
// Raises EInvalidGraphic for a size that is not positive, EPictureSize for one beyond the limits.
void DVCheckPictureSize(long long Width, long long Height);
// Lets Qt's image readers make every image a picture within the limits may need (eight bytes a
// pixel at most): Qt's own limit refuses images over 128 MB. Asked before each reading with Qt.
void DVAllowPictureAllocations();

// A BMP file (the 14-byte file header, then a DIB). Raises EInvalidGraphic.
QImage DVReadBMP(const QByteArray& Data);
// A DIB: an info header (12, 40, 52, 56, 108 or 124 bytes), colour table and pixels; PixelOffset is
// where the pixels start, counted from the start of Data (0: right after the colour table).
QImage DVReadDIB(const QByteArray& Data, long long PixelOffset = 0);

// The BMP file of an image: 24 bits per pixel for opaque images, 32 (BGRA) for images with alpha;
// rows bottom-up, each padded to 4 bytes; a wholly transparent image names its alpha mask in the
// 108-byte header, which DVReadBMP then honours. A null image gives an empty array.
QByteArray DVWriteBMP(const QImage& Image);
// The distance in bytes between two rows of what DVWriteBMP writes for the image.
int DVBMPBytesPerScanLine(const QImage& Image);
// Size of the file header that DVWriteBMP puts before the DIB.
inline constexpr int DVBMPFileHeaderSize = 14;
