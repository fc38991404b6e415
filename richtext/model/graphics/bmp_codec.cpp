/*
 * Turns BMP and DIB bytes into a QImage and back, checking claimed sizes before pixels are read or
 * memory is taken for them. Both readers meet in DecodeDIB, which takes the header first, then the
 * colour table that depends on it, then the pixels, run by run or row by row. Input goes through
 * TReader's bounds check, except that DecodeRLE counts its own bytes. Bad data ends in
 * EInvalidGraphic, with EPictureSize for a picture that is merely too large. The writer lays out
 * its rows by the same length that DVBMPBytesPerScanLine reports to callers.
 */
#include "richtext/model/graphics/bmp_codec.h"

#include <QImageReader>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// Why names the fault, so that a message says what is wrong with the bitmap.
[[noreturn]] void Invalid(const char* Why)
{
    throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + Why);
}

// Little-endian reads that refuse to pass the end of the data.
class TReader
{
public:
    explicit TReader(const QByteArray& data) : FData(data) { }
    long long Size() const { return FData.size(); }
    const unsigned char* At(long long offset, long long count) const
    {
        // Subtracting offset from the size, once it is known to lie within it, avoids the overflow
        // that offset + count could have.
        if (offset < 0 || count < 0 || offset > Size() || count > Size() - offset)
            Invalid("its data ends before what its header describes");
        return reinterpret_cast<const unsigned char*>(FData.constData()) + offset;
    }
    std::uint16_t U16(long long offset) const { return qFromLittleEndian<std::uint16_t>(At(offset, 2)); }
    std::uint32_t U32(long long offset) const { return qFromLittleEndian<std::uint32_t>(At(offset, 4)); }
    std::int32_t I32(long long offset) const { return qFromLittleEndian<std::int32_t>(At(offset, 4)); }

private:
    // A reference, not a copy: the byte array must outlive the reader, and At hands out pointers
    // into it.
    const QByteArray& FData;
};

// A channel given by a bit mask, scaled to 8 bits.
struct TChannel
{
    std::uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
    explicit TChannel(std::uint32_t mask = 0) : Mask(mask)
    {
        if (!mask)
            return;
        // Skips the zeros below the mask, then counts its ones: 0x03E0 gives Shift 5 and Bits 5.
        // Without the early return above, a zero mask would keep this loop running for ever.
        while (!(mask & 1)) {
            mask >>= 1;
            ++Shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++Bits;
        }
    }
    int Value(std::uint32_t pixel) const
    {
        if (!Bits)
            return 0;
        const std::uint32_t v = (pixel & Mask) >> Shift;
        const std::uint32_t max = Bits >= 32 ? 0xFFFFFFFFu : (1u << Bits) - 1;
        // Scales with rounding, in 64 bits because v * 255 may not fit 32. With 5 bits, 31 gives
        // 7920 / 31 = 255 and 16 gives 4095 / 31 = 132.
        return int((std::uint64_t(v) * 255 + max / 2) / max);
    }
};

struct THeader
{
    long long HeaderSize = 0;
    long long Width = 0;
    long long Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    std::uint32_t Compression = BI_RGB;
    long long ColorsUsed = 0;
    bool CoreHeader = false;
    std::array<std::uint32_t, 4> Masks{}; // red, green, blue, alpha
    long long MasksAfterHeader = 0;       // bytes of masks stored after a 40-byte header
};

// Brings each header kind to one form and refuses what the decoder cannot handle, so that the code
// after it may rely on a positive size within the limits, a known depth and a compression that
// fits it.
THeader ReadHeader(const TReader& r)
{
    THeader h;
    h.HeaderSize = r.U32(0);
    if (h.HeaderSize == 12) {
        h.CoreHeader = true;
        h.Width = r.U16(4);
        h.Height = r.U16(6);
        h.BitCount = r.U16(10);
    } else if (h.HeaderSize >= 40 && h.HeaderSize <= 1024) {
        r.At(0, h.HeaderSize);
        h.Width = r.I32(4);
        const long long height = r.I32(8);
        // A negative height means rows stored from the top down. It is negated in 64 bits, where
        // even the lowest 32-bit value has a positive counterpart.
        h.TopDown = height < 0;
        h.Height = height < 0 ? -height : height;
        h.BitCount = r.U16(14);
        h.Compression = r.U32(16);
        h.ColorsUsed = r.U32(32);
        if (h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS) {
            const int count = h.Compression == BI_ALPHABITFIELDS ? 4 : 3;
            // Longer headers hold the masks inside, from byte 40, with alpha only from 56 bytes
            // on. After a shorter header the masks follow it, and their 12 or 16 bytes push the
            // colour table and pixels further on.
            if (h.HeaderSize >= 52) {
                for (int i = 0; i < 3; ++i)
                    h.Masks[size_t(i)] = r.U32(40 + 4 * i);
                if (h.HeaderSize >= 56)
                    h.Masks[3] = r.U32(52);
            } else {
                for (int i = 0; i < count; ++i)
                    h.Masks[size_t(i)] = r.U32(h.HeaderSize + 4 * i);
                h.MasksAfterHeader = 4LL * count;
            }
        }
    } else {
        Invalid("its header size is not one a bitmap has");
    }
    DVCheckPictureSize(h.Width, h.Height);
    switch (h.BitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Invalid("its bits per pixel are not 1, 4, 8, 16, 24 or 32");
    }
    const bool masks = h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS;
    // Masks need 16 or 32 bits per pixel, RLE8 needs 8 and RLE4 needs 4. Top-down run-length data
    // is refused too, as DecodeRLE starts at the bottom row and moves up.
    if ((masks && h.BitCount != 16 && h.BitCount != 32) || (h.Compression == BI_RLE8 && h.BitCount != 8)
        || (h.Compression == BI_RLE4 && h.BitCount != 4)
        || (h.Compression > BI_BITFIELDS && h.Compression != BI_ALPHABITFIELDS)
        || ((h.Compression == BI_RLE8 || h.Compression == BI_RLE4) && h.TopDown))
        Invalid("its compression does not fit its bits per pixel");
    if (h.ColorsUsed > (h.BitCount <= 8 ? (1LL << h.BitCount) : 256))
        Invalid("it names more colours than its bits per pixel hold");
    return h;
}

std::vector<QRgb> ReadColorTable(const TReader& r, const THeader& h, long long offset)
{
    std::vector<QRgb> table;
    if (h.BitCount > 8)
        return table;
    // A count of 0 stands for the full table, such as 256 entries at 8 bits. Entries are stored
    // blue, green, red; the fourth byte they have after the longer headers is passed over.
    const long long count = h.ColorsUsed ? h.ColorsUsed : (1LL << h.BitCount);
    const int entry = h.CoreHeader ? 3 : 4;
    const unsigned char* p = r.At(offset, count * entry);
    for (long long i = 0; i < count; ++i, p += entry)
        table.push_back(qRgb(p[2], p[1], p[0]));
    return table;
}

// A table may be shorter than the depth allows, so an index past its end gives black instead of a
// read beyond it.
QRgb FromTable(const std::vector<QRgb>& table, unsigned index)
{
    return index < table.size() ? table[index] : qRgb(0, 0, 0);
}

// Run-length encoded rows (bottom-up); pixels a run puts outside the picture are dropped.
void DecodeRLE(const unsigned char* p, long long size, const THeader& h, const std::vector<QRgb>& table, QImage& image)
{
    const bool four = h.BitCount == 4;
    long long x = 0, y = h.Height - 1, i = 0;
    // Moves x on even when the pixel is dropped, which is how the run loops notice that they are
    // past the right edge.
    auto put = [&](unsigned index) {
        if (x < h.Width && y >= 0)
            reinterpret_cast<QRgb*>(image.scanLine(int(y)))[x] = FromTable(table, index);
        ++x;
    };
    while (i + 1 < size && y >= 0) {
        const unsigned count = p[i], value = p[i + 1];
        i += 2;
        if (count) {
            // With a width of 4 and x at 3, a run of 200 draws one pixel, steps x to 5 and stops.
            // At 4 bits the halves of the byte alternate, high half first: 0x1A for 3 pixels gives
            // 1, 10, 1.
            for (unsigned k = 0; k < count && x <= h.Width; ++k)
                put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        // After a zero count the second byte is a command: 0 ends the row, 1 ends the picture, 2
        // moves right and up by the next two bytes, and 3 or more is a number of literal pixels.
        if (value == 0) {
            x = 0;
            --y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 1 >= size)
                Invalid("its run-length data ends inside a run");
            x += p[i];
            y -= p[i + 1];
            i += 2;
        } else {
            const long long bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > size)
                Invalid("its run-length data ends inside a run");
            for (unsigned k = 0; k < value && x <= h.Width; ++k) {
                const unsigned b = p[i + (four ? k / 2 : k)];
                put(four ? ((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            // Literal runs are padded to an even length: 5 pixels at 4 bits take 3 bytes and i
            // moves by 4. If the last pad byte is absent, the loop condition ends the decoding.
            i += bytes + (bytes & 1);
        }
    }
}

QImage DecodeDIB(const TReader& r, long long pixelOffset)
{
    const THeader h = ReadHeader(r);
    const long long tableOffset = h.HeaderSize + h.MasksAfterHeader;
    const std::vector<QRgb> table = ReadColorTable(r, h, tableOffset);
    if (pixelOffset <= 0)
        pixelOffset = tableOffset + (h.BitCount <= 8 ? (long long)table.size() * (h.CoreHeader ? 3 : 4) : 0);
    const bool alphaMask = h.Masks[3] != 0;
    const bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
    // Rows fill whole 32-bit units: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 = 3 units
    // or 12 bytes. Run-length data has no such fixed size, so only its start is checked here.
    const long long stride = ((h.Width * h.BitCount + 31) / 32) * 4;
    // Uncompressed pixels must all be there before the picture is allocated.
    const unsigned char* pixels = rle ? r.At(pixelOffset, 0) : r.At(pixelOffset, stride * h.Height);
    QImage image(int(h.Width), int(h.Height), alphaMask || h.BitCount == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        throw EInvalidGraphic("Not enough memory for the bitmap");
    if (rle) {
        // Run-length data may skip pixels by ending a row early or by a move; these keep the first
        // colour of the table.
        image.fill(FromTable(table, 0));
        DecodeRLE(pixels, r.Size() - pixelOffset, h, table, image);
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // An uncompressed picture names no masks, so the usual ones are set: 5 bits a channel at 16
    // bits, and 8 at 32 with the fourth byte tried as alpha.
    std::array<std::uint32_t, 4> masks = h.Masks;
    if (h.Compression == BI_RGB && h.BitCount == 16)
        masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (h.Compression == BI_RGB && h.BitCount == 32)
        masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const TChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    bool anyAlpha = false;
    for (long long row = 0; row < h.Height; ++row) {
        const unsigned char* s = pixels + stride * (h.TopDown ? row : h.Height - 1 - row);
        auto* d = reinterpret_cast<QRgb*>(image.scanLine(int(row)));
        for (long long x = 0; x < h.Width; ++x) {
            switch (h.BitCount) {
            case 1: d[x] = FromTable(table, (s[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: d[x] = FromTable(table, (x & 1) ? s[x / 2] & 0x0F : s[x / 2] >> 4); break;
            case 8: d[x] = FromTable(table, s[x]); break;
            case 24: d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]); break;
            default: {
                const std::uint32_t v = h.BitCount == 16 ? qFromLittleEndian<std::uint16_t>(s + 2 * x)
                                                         : qFromLittleEndian<std::uint32_t>(s + 4 * x);
                const int a = alpha.Bits ? alpha.Value(v) : 255;
                anyAlpha = anyAlpha || (alpha.Bits && a != 0);
                d[x] = qRgba(red.Value(v), green.Value(v), blue.Value(v), a);
            }
            }
        }
    }
    // Plain 32-bit pixels whose fourth byte is never set are opaque; a header of the later kinds that
    // names an alpha mask means what it says, so that a wholly transparent picture stays so.
    const bool alphaNamed = h.HeaderSize >= 108 && h.Masks[3] != 0;
    if (image.format() == QImage::Format_ARGB32 && !anyAlpha && !alphaNamed)
        return image.convertToFormat(QImage::Format_RGB32);
    return image;
}

bool WhollyTransparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(s[x]) != 0)
                return false;
    }
    return true;
}

void Put16(QByteArray& b, int offset, std::uint16_t v)
{
    qToLittleEndian(v, b.data() + offset);
}

void Put32(QByteArray& b, int offset, std::uint32_t v)
{
    qToLittleEndian(v, b.data() + offset);
}

} // namespace

void DVCheckPictureSize(long long Width, long long Height)
{
    // The sides are compared before they are multiplied, so the product cannot overflow. 8192 x
    // 8192 is exactly the pixel limit, while 65500 x 1025 keeps to the side limit but exceeds the
    // other.
    if (Width > 0 && Height > 0 && Width <= DVMaxPictureSide && Height <= DVMaxPictureSide
        && Width * Height <= DVMaxPicturePixels)
        return;
    const std::string message = "Picture size is not valid: " + std::to_string(Width) + " x " + std::to_string(Height)
        + " pixels (a picture has at most " + std::to_string(DVMaxPictureSide) + " a side and "
        + std::to_string(DVMaxPicturePixels) + " in all)";
    if (Width <= 0 || Height <= 0)
        throw EInvalidGraphic(message);
    throw EPictureSize(message);
}

void DVAllowPictureAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt counts this limit in megabytes for the whole process: 64M pixels of 8 bytes make 512,
        // and any remainder would round up.
        constexpr long long BytesPerPixel = 8;
        QImageReader::setAllocationLimit(int((DVMaxPicturePixels * BytesPerPixel + (1 << 20) - 1) >> 20));
    });
}

QImage DVReadBMP(const QByteArray& Data)
{
    const TReader r(Data);
    if (r.U16(0) != 0x4D42)
        Invalid("the file does not start with \"BM\"");
    const long long offBits = r.U32(10);
    // The read at byte 10 has already demanded 14 bytes, so the cut lies within the data. The copy
    // needs a name because dibReader refers to it throughout the decoding.
    const QByteArray dib = Data.mid(14);
    const TReader dibReader(dib);
    // The file counts the offset from its first byte, so 54 becomes 40 here. One that does not
    // pass the file header becomes 0, and DecodeDIB works out the place.
    return DecodeDIB(dibReader, offBits > 14 ? offBits - 14 : 0);
}

QImage DVReadDIB(const QByteArray& Data, long long PixelOffset)
{
    const TReader r(Data);
    return DecodeDIB(r, PixelOffset);
}

int DVBMPBytesPerScanLine(const QImage& Image)
{
    // This must stay the same alpha test as in DVWriteBMP, which spaces its rows by the result.
    const int bits = Image.hasAlphaChannel() ? 32 : 24;
    return ((Image.width() * bits + 31) / 32) * 4;
}

QByteArray DVWriteBMP(const QImage& Image)
{
    if (Image.isNull())
        return {};
    const bool alpha = Image.hasAlphaChannel();
    const QImage source = Image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = source.width(), h = source.height();
    const int stride = DVBMPBytesPerScanLine(source);
    // Every reader takes 32-bit pixels of the plain header whose fourth byte is never set for
    // opaque ones, so a wholly transparent picture names its alpha mask in the longer header.
    const bool transparent = alpha && WhollyTransparent(source);
    const int infoSize = transparent ? 108 : 40;
    const int headers = DVBMPFileHeaderSize + infoSize;
    // The zero fill also supplies the row padding and the header fields that are not set below.
    QByteArray b(headers + qsizetype(stride) * h, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size()));
    Put32(b, 10, headers);
    Put32(b, 14, std::uint32_t(infoSize));
    Put32(b, 18, std::uint32_t(w));
    // A positive height declares the rows bottom-up, and the loop below matches it by taking
    // source row h - 1 - y.
    Put32(b, 22, std::uint32_t(h));
    Put16(b, 26, 1);
    Put16(b, 28, alpha ? 32 : 24);
    Put32(b, 30, transparent ? BI_BITFIELDS : BI_RGB);
    Put32(b, 34, std::uint32_t(stride) * std::uint32_t(h));
    Put32(b, 38, std::uint32_t(std::max(0, source.dotsPerMeterX())));
    Put32(b, 42, std::uint32_t(std::max(0, source.dotsPerMeterY())));
    if (transparent) {
        Put32(b, 54, 0x00FF0000);
        Put32(b, 58, 0x0000FF00);
        Put32(b, 62, 0x000000FF);
        Put32(b, 66, 0xFF000000);
        Put32(b, 70, 0x73524742); // the colours are sRGB ("sRGB" read backwards)
    }
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(h - 1 - y));
        auto* d = reinterpret_cast<unsigned char*>(b.data()) + headers + qsizetype(stride) * y;
        for (int x = 0; x < w; ++x) {
            *d++ = uchar(qBlue(s[x]));
            *d++ = uchar(qGreen(s[x]));
            *d++ = uchar(qRed(s[x]));
            if (alpha)
                *d++ = uchar(qAlpha(s[x]));
        }
    }
    return b;
}
