// Fuzzes our BMP and DIB reader: any bytes either give a picture within the size limits or are
// refused with EInvalidGraphic, and a picture read back through our writer is the same picture.
#include "fuzz/fuzz_input.h"

#include "richtext/model/graphics/bmp_codec.h"

namespace {

void CheckPicture(const QImage& image)
{
    FuzzCheck(!image.isNull() && image.width() <= DVMaxPictureSide && image.height() <= DVMaxPictureSide,
        "a bitmap that was read lies within the size limits");
    const QByteArray written = DVWriteBMP(image);
    const QImage again = DVReadBMP(written);
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    FuzzCheck(again.convertToFormat(format) == image.convertToFormat(format), "a written bitmap reads back the same");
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
