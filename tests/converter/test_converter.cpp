// A text converter library for the tests: it "converts" a file by handing its bytes over as RTF in
// blocks of 16 bytes (progress in percent of the file), and writes the RTF it is given into the file.
// The environment variable PELMAR_TEST_CONVERTER chooses a misbehaviour: "refuse" (the start is
// refused), "fail" (the conversion answers -5), "oversize" (one block claims 5000 bytes).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using TOut = long (*)(long Count, long Percent);
using TIn = long (*)(long Options, long Unused);

std::string Mode()
{
    const char* mode = std::getenv("PELMAR_TEST_CONVERTER");
    return mode ? mode : "";
}

} // namespace

extern "C" {

int InitConverter32(void*, const char*) { return Mode() == "refuse" ? 0 : 1; }

void* RegisterApp(unsigned long, void* block)
{
    // The block must be the 11 bytes the caller describes.
    return static_cast<unsigned char*>(block)[0] == 11 ? std::malloc(4) : nullptr;
}

short ForeignToRtf32(void* fileName, void*, void* buffer, void*, void*, TOut out)
{
    if (Mode() == "fail")
        return -5;
    std::FILE* file = std::fopen(static_cast<const char*>(fileName), "rb");
    if (!file)
        return -2;
    std::string data;
    char chunk[256];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.append(chunk, got);
    std::fclose(file);
    for (size_t at = 0; at < data.size(); at += 16) {
        const size_t count = data.size() - at < 16 ? data.size() - at : 16;
        std::memcpy(buffer, data.data() + at, count);
        const long claimed = Mode() == "oversize" ? 5000 : long(count);
        if (out(claimed, long((at + count) * 100 / data.size())) != 0)
            return -8;
    }
    return 0;
}

short RtfToForeign32(void* fileName, void*, void* buffer, void*, TIn in)
{
    std::FILE* file = std::fopen(static_cast<const char*>(fileName), "wb");
    if (!file)
        return -2;
    long count;
    while ((count = in(0, 0)) > 0)
        std::fwrite(buffer, 1, size_t(count), file);
    std::fclose(file);
    return 0;
}

void UninitConverter() { }
}
