/*
 * Turns the picture bytes gathered by the RTF reader into graphic objects. DVRTFMakePictureGraphic
 * chooses by picture kind: a Windows metafile is first searched for a single wrapped bitmap and
 * otherwise gets a placeable header, a device bitmap is rebuilt as a device-independent one, and a
 * PNG is decoded to 32 bits per pixel. Undecodable bitmap data raises EInvalidGraphic, except
 * inside the metafile search, where it only means that the metafile is kept as it is. The
 * suggested pixel size is written back into the picture.
 */
#include "richtext/interchange/rtf/rtf_picture_decoding.h"

#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cmath>
#include <set>

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double Value) { return int(std::nearbyint(Value)); }

void Put16(QByteArray& b, int offset, quint16 v) { qToLittleEndian(v, b.data() + offset); }
void Put32(QByteArray& b, int offset, quint32 v) { qToLittleEndian(v, b.data() + offset); }

// Records that only set state or create, select or delete objects: they draw nothing.
const std::set<quint16>& StateRecords()
{
    // DVRTFMetafileBitmap steps over these function numbers. A number it neither finds here nor
    // handles itself counts as drawing and makes it give up.
    static const std::set<quint16> records{0x001E, 0x0127, 0x012D, 0x0234, 0x01F0, 0x0103, 0x0107, 0x0209, 0x0201,
        0x0102, 0x0104, 0x012E, 0x0106, 0x0105, 0x0108, 0x020A, 0x0231, 0x0149, 0x020B, 0x020C, 0x020D, 0x020E,
        0x020F, 0x0211, 0x0410, 0x0412, 0x012C, 0x0415, 0x0416, 0x0220, 0x02FA, 0x02FB, 0x02FC, 0x00F7, 0x01F9,
        0x0142, 0x06FF, 0x0035};
    return records;
}

constexpr quint16 MetaEOF = 0x0000;
constexpr quint16 MetaEscape = 0x0626;
constexpr quint16 MetaStretchDIB = 0x0F43;
constexpr quint16 MetaSetDIBToDev = 0x0D33;
constexpr quint16 EscapeComment = 0x000F;
constexpr quint16 DIBPalColors = 1;

// The 16 colours of the standard palette for 4-bit device bitmaps.
constexpr quint32 VGAColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                   0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A PNG file as a bitmap in 32 bits per pixel (with alpha when the file has it); its size is checked
// before its pixels are read.
QImage ReadPNG(const QByteArray& Data)
{
    // The reader works on this buffer, so the buffer is declared first and outlives it.
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    DVAllowPictureAllocations();
    QImageReader reader(&buffer, "png");
    // The size comes from the file's header, without decoding the pixels.
    const QSize size = reader.size();
    if (!size.isValid())
        throw EInvalidGraphic("PNG image is not valid: its header cannot be read (" + reader.errorString().toStdString() + ")");
    DVCheckPictureSize(size.width(), size.height());
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw EInvalidGraphic("PNG image is not valid: its pixels cannot be read (" + reader.errorString().toStdString() + ")");
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

QByteArray DVRTFPlaceableMetafile(const QByteArray& Metafile, int Width, int Height)
{
    // The 22 bytes are a 4-byte key, a 2-byte handle, the box as four 16-bit numbers, the units
    // per inch, 4 reserved bytes and the checksum. Fields not written below stay 0, among them the
    // left and top of the box.
    QByteArray header(22, '\0');
    Put32(header, 0, 0x9AC6CDD7);
    // The box holds signed 16-bit numbers, hence the upper bound; the lower bound keeps a missing
    // size from giving an empty box.
    Put16(header, 10, quint16(qBound(1, Width, 32767)));
    Put16(header, 12, quint16(qBound(1, Height, 32767)));
    Put16(header, 14, 2540);
    quint16 checksum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, so every other field must be
    // filled in first.
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<quint16>(header.constData() + i);
    Put16(header, 20, checksum);
    return header + Metafile;
}

QImage DVRTFMetafileBitmap(const QByteArray& Metafile)
{
    const auto* p = reinterpret_cast<const uchar*>(Metafile.constData());
    const long long size = Metafile.size();
    // A metafile header takes 18 bytes.
    if (size < 18)
        return {};
    // Sizes are stored in 16-bit words: the usual header size of 9 means 18 bytes.
    long long pos = 2LL * qFromLittleEndian<quint16>(p + 2);
    if (pos < 18 || pos > size)
        return {};
    QImage bitmap;
    // The smallest record has 6 bytes, a 4-byte size and a 2-byte function number.
    while (pos + 6 <= size) {
        const long long recordSize = 2LL * qFromLittleEndian<quint32>(p + pos);
        const quint16 function = qFromLittleEndian<quint16>(p + pos + 4);
        // A size below 6 would let the walk stand still or step into the middle of a record.
        if (recordSize < 6 || recordSize > size - pos)
            return {};
        if (function == MetaEOF)
            break;
        if (function == MetaStretchDIB || function == MetaSetDIBToDev) {
            // The bitmap follows the fixed parameters: 28 bytes into a stretch record, which has a
            // 4-byte raster operation more than the other kind, and 24 bytes into the other.
            const long long dibOffset = function == MetaStretchDIB ? 28 : 24;
            // Gives up on a second bitmap, on a record without bitmap data, and on a colour table
            // that holds palette indices instead of colours. The length is tested first, so the
            // usage word lies inside the record.
            if (!bitmap.isNull() || recordSize <= dibOffset || qFromLittleEndian<quint16>(p + pos + (function == MetaStretchDIB ? 10 : 6)) == DIBPalColors)
                return {};
            try {
                bitmap = DVReadDIB(Metafile.mid(qsizetype(pos + dibOffset), qsizetype(recordSize - dibOffset)));
            } catch (const EInvalidGraphic&) {
                return {};
            }
        } else if (function == MetaEscape) {
            // A comment escape draws nothing; other escapes may, so they end the search.
            if (recordSize < 8 || qFromLittleEndian<quint16>(p + pos + 6) != EscapeComment)
                return {};
        } else if (!StateRecords().count(function)) {
            return {};
        }
        pos += recordSize;
    }
    // Still null when the records only set state.
    return bitmap;
}

QByteArray DVRTFDDBToDIB(const QByteArray& Bits, int Width, int Height, int BitsPerPixel, int WidthBytes)
{
    DVCheckPictureSize(Width, Height);
    if (BitsPerPixel != 1 && BitsPerPixel != 4 && BitsPerPixel != 16 && BitsPerPixel != 24 && BitsPerPixel != 32)
        throw EInvalidGraphic("Bitmap depth is not supported");
    const long long rowBits = (long long)Width * BitsPerPixel;
    // Rows of a device bitmap are padded to 16 bits, those of a DIB to 32. At 10 pixels of 24 bits
    // that is 30 bytes against 32.
    const long long srcStride = WidthBytes > 0 ? WidthBytes : (rowBits + 15) / 16 * 2;
    const long long dstStride = (rowBits + 31) / 32 * 4;
    // Refuses a stated row length too short for the pixels, and data too short for all the rows.
    if (srcStride * 8 < rowBits || srcStride * Height > Bits.size())
        throw EInvalidGraphic("Bitmap data is too short");
    const int colors = BitsPerPixel == 1 ? 2 : BitsPerPixel == 4 ? 16 : 0;
    const int headerSize = 40 + 4 * colors;
    // The zero fill also supplies the header fields not set below, such as no compression, and the
    // padding at the row ends.
    QByteArray dib(qsizetype(headerSize + dstStride * Height), '\0');
    Put32(dib, 0, 40);
    Put32(dib, 4, quint32(Width));
    Put32(dib, 8, quint32(-Height)); // the rows of a device bitmap run from the top
    Put16(dib, 12, 1);
    Put16(dib, 14, quint16(BitsPerPixel));
    Put32(dib, 32, quint32(colors));
    for (int i = 0; i < colors; ++i)
        Put32(dib, 40 + 4 * i, colors == 2 ? (i ? 0xFFFFFF : 0) : VGAColors[i]);
    // Both strides hold at least the pixels of a row, so the shorter one loses only padding.
    const long long copy = qMin(srcStride, dstStride);
    for (int row = 0; row < Height; ++row)
        memcpy(dib.data() + headerSize + row * dstStride, Bits.constData() + row * srcStride, size_t(copy));
    return dib;
}

// Picture is changed: its suggested size is filled in, and the data of a DIB gets its file header.
std::unique_ptr<TDVGraphic> DVRTFMakePictureGraphic(TDVRTFPicture& Picture, int PixelsPerInch, bool ExtractMetafileBitmaps)
{
    std::unique_ptr<TDVGraphic> graphic;
    QByteArray& data = Picture.Data;
    switch (Picture.PicType) {
    case rtf_pict_EMF: {
        auto metafile = std::make_unique<TDVMetafileGraphic>();
        if (!data.isEmpty())
            metafile->SetData(data);
        graphic = std::move(metafile);
        break;
    }
    case rtf_pict_WMF: {
        if (Picture.PicW > 0 && Picture.PicH > 0) {
            // The metafile's size is in 0.01 mm: 2540 units at 96 pixels per inch give 96 pixels.
            Picture.SuggestedWidth = RoundHalfEven(Picture.PicW / 2540.0 * PixelsPerInch);
            Picture.SuggestedHeight = RoundHalfEven(Picture.PicH / 2540.0 * PixelsPerInch);
        }
        if (data.isEmpty()) {
            graphic = std::make_unique<TDVMetafileGraphic>();
            break;
        }
        const QImage bitmap = ExtractMetafileBitmaps ? DVRTFMetafileBitmap(data) : QImage();
        if (!bitmap.isNull()) {
            graphic = std::make_unique<TDVBitmapGraphic>(bitmap);
        } else {
            auto metafile = std::make_unique<TDVMetafileGraphic>();
            metafile->SetData(DVRTFPlaceableMetafile(data, Picture.PicW, Picture.PicH));
            graphic = std::move(metafile);
        }
        break;
    }
    case rtf_pict_JPEG: {
        auto jpeg = std::make_unique<TDVJPEGGraphic>();
        if (!data.isEmpty())
            jpeg->SetData(data);
        graphic = std::move(jpeg);
        break;
    }
    case rtf_pict_DIB: {
        // The data starts with room for the file header; shorter data is extended so that the
        // writes below stay inside it.
        if (data.size() < DVBMPFileHeaderSize)
            data.resize(DVBMPFileHeaderSize);
        data[0] = 'B';
        data[1] = 'M';
        Put32(data, 2, quint32(data.size()));
        Put32(data, 6, 0);
        Put32(data, 10, 0);
        // Nothing behind the file header means no bitmap, which gives an empty graphic.
        if (data.size() > DVBMPFileHeaderSize)
            graphic = std::make_unique<TDVBitmapGraphic>(DVReadBMP(data));
        else
            graphic = std::make_unique<TDVBitmapGraphic>();
        break;
    }
    case rtf_pict_PNG:
        if (data.isEmpty())
            graphic = std::make_unique<TDVBitmapGraphic>();
        else
            graphic = std::make_unique<TDVBitmapGraphic>(ReadPNG(data));
        break;
    case rtf_pict_DDB:
        if (data.isEmpty()) {
            graphic = std::make_unique<TDVBitmapGraphic>();
        } else {
            // The bits per pixel and the planes may be as large as an int goes: their product is
            // taken in 64 bits, and none beyond 32 bits is a depth a bitmap has.
            const long long depth = (long long)Picture.WBMBitsPixel * qMax(1, Picture.WBMPlanes);
            graphic = std::make_unique<TDVBitmapGraphic>(DVReadDIB(DVRTFDDBToDIB(data, Picture.PicW, Picture.PicH,
                depth >= 0 && depth <= 32 ? int(depth) : 0, Picture.WBMWidthBytes)));
        }
        break;
    default:
        return nullptr;
    }
    // Goal sizes are in twips, 1440 to the inch: 2880 at 96 pixels per inch give 192 pixels. When
    // both are set they replace the size computed from the metafile.
    if (Picture.PicWGoalTw != 0 && Picture.PicHGoalTw != 0) {
        Picture.SuggestedWidth = RoundHalfEven(double(Picture.PicWGoalTw) * PixelsPerInch / 1440);
        Picture.SuggestedHeight = RoundHalfEven(double(Picture.PicHGoalTw) * PixelsPerInch / 1440);
    }
    return graphic;
}
