// Fuzzes our BMP and DIB reader: any bytes either give a picture within the size limits or are
// refused with EInvalidGraphic, and a picture read back through our writer is the same picture.
#include "fuzz/fuzz_input.h"

#include "richtext/model/graphics/bmp_codec.h"

namespace {

// The picture in ARGB32 with every pixel's alpha, or with every pixel made opaque.
QImage Pixels(const QImage& image, bool keepAlpha)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (!keepAlpha)
        for (int y = 0; y < argb.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    return argb;
}

bool AnyAlpha(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 0)
                return true;
    return false;
}

// A 32-bit bitmap whose alpha bytes are all zero is opaque by convention, so a wholly
// transparent picture reads back opaque; any other picture reads back exactly.
void CheckPicture(const QImage& image)
{
    FuzzCheck(!image.isNull() && image.width() <= DVMaxPictureSide && image.height() <= DVMaxPictureSide,
        "a bitmap that was read lies within the size limits");
    // Big pictures are only read: writing and reading them again would slow fuzzing down.
    if (qint64(image.width()) * image.height() > 1024 * 1024)
        return;
    const QImage again = DVReadBMP(DVWriteBMP(image));
    const bool alpha = image.hasAlphaChannel() && AnyAlpha(image);
    FuzzCheck(Pixels(again, alpha) == Pixels(image, alpha), "a written bitmap reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const bool asDIB = input.Bool();
    const int pixelOffset = input.Byte();
    const QByteArray bytes = input.Rest();
    try {
        CheckPicture(asDIB ? DVReadDIB(bytes, pixelOffset) : DVReadBMP(bytes));
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
