// Fuzzes the icon graphic: a directory whose entries lie outside the data, or images the reader
// cannot read, are refused with EInvalidGraphic; an icon that was taken stores its bytes unchanged.
#include "fuzz/fuzz_input.h"

#include "richtext/model/graphics/graphic.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TDVIconGraphic icon;
    try {
        DVLoadGraphicFromBytes(icon, bytes);
    } catch (const EInvalidGraphic&) {
        FuzzCheck(icon.Empty(), "a refused icon leaves the graphic empty");
        return 0;
    }
    FuzzCheck(DVGraphicStreamForm(icon) == bytes, "an icon stores the bytes it was read from");
    FuzzCheck(bytes.isEmpty() || (icon.Width() > 0 && icon.Height() > 0), "an icon that was read has a picture");
    return 0;
}
