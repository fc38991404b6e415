// Fuzzes binary picture data: a length-prefixed block whose length is negative or beyond the
// data is refused before anything is allocated, and raw picture bytes of a DVF record that are
// not a picture give the invalid picture with its warning.
#include "fuzz/picture_data.h"

#include "richtext/model/storage/dvf_pictures.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const QByteArray className = FuzzPictureClass(input.Byte());
    const QByteArray rest = input.Rest();
    FuzzReadPictureRecord(className, rest, 2);

    std::unique_ptr<TDVGraphic> graphic = DVCreateGraphic(QString::fromLatin1(className));
    if (!graphic)
        return 0;
    QBuffer block;
    block.setData(rest);
    block.open(QIODevice::ReadOnly);
    try {
        DVFLoadPictureBinary(block, *graphic);
        FuzzCheck(rest.size() >= 4, "a binary block has its length");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
