// Fuzzes the JPEG decoder: corrupt, truncated or huge files are refused with EInvalidGraphic and
// never end the process; the size read from the header is the size of the decoded picture, and a
// decoded picture encodes and decodes again to the same size.
#include "fuzz/fuzz_input.h"

#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QSize headerSize;
    try {
        headerSize = DVJPEGSize(bytes);
    } catch (const EInvalidGraphic&) {
    }
    QImage image;
    try {
        image = DVDecodeJPEG(bytes);
    } catch (const EInvalidGraphic&) {
    }
    if (image.isNull()) {
        TDVJPEGGraphic graphic;
        try {
            graphic.SetData(bytes);
        } catch (const EInvalidGraphic&) {
            FuzzCheck(graphic.Empty(), "a refused JPEG leaves the graphic as it was");
        }
        return 0;
    }
    FuzzCheck(image.size() == headerSize, "the header tells the size of the decoded picture");
    FuzzCheck(image.width() <= DVMaxPictureSide && image.height() <= DVMaxPictureSide, "a decoded picture lies within the limits");
    const QImage again = DVDecodeJPEG(DVEncodeJPEG(image, 75));
    FuzzCheck(again.size() == image.size(), "an encoded picture decodes to its size");
    return 0;
}
