// Fuzzes picture records of DVF text: hex text that is odd, short, not hex or not a picture gives
// the invalid picture with its warning, and nothing else goes wrong.
#include "fuzz/picture_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const QByteArray className = FuzzPictureClass(input.Byte());
    FuzzReadPictureRecord(className, input.Rest(), 0);
    return 0;
}
