// Fuzzes the numbers in 8-bit text: any text read as an integer or a floating-point number,
// and numbers written and read back. A number reads back as itself, a text either reads or
// raises EConvertError, and the two integer readers agree.
#include "fuzz/fuzz_input.h"

#include "richtext/model/text/ansi_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

void CheckIntegerText(const QByteArray& text)
{
    int value = 0;
    bool read = true;
    try {
        value = DVStrToIntA(text);
    } catch (const EConvertError& e) {
        read = false;
        FuzzCheck(text.contains('\0') || std::strstr(e.what(), "is not a valid integer value") != nullptr, "a bad integer says so");
    }
    FuzzCheck(DVStrToIntDefA(text, read ? ~value : 12345) == (read ? value : 12345), "both integer readers agree");
    if (read)
        FuzzCheck(DVStrToIntA(DVIntToStrA(value)) == value, "an integer read writes back as itself");
}

void CheckFloatText(const QByteArray& text)
{
    try {
        const long double value = DVStrToFloatA(text);
        FuzzCheck(!std::isnan(value), "a number text is a number");
    } catch (const EConvertError& e) {
        FuzzCheck(text.contains('\0') || std::strstr(e.what(), "is not a valid floating point value") != nullptr,
            "a bad number says so");
    }
}

void CheckNumbers(int n, int digits, long double x)
{
    FuzzCheck(DVStrToIntA(DVIntToStrA(n)) == n, "an integer reads back");
    const QByteArray hex = DVIntToHexA(n, digits);
    FuzzCheck(hex.size() >= (digits > 32 ? 1 : std::max(digits, 1)), "hex text has the digits asked for");
    FuzzCheck(DVStrToIntA("$" + hex) == n && DVStrToIntA("0x" + hex) == n, "hex text reads back");
    FuzzCheck(DVPosA(DVIntToStrA(n), "x" + DVIntToStrA(n)) == 2, "a text is found where it is");

    const QByteArray text = DVFloatToStrA(x);
    if (std::isnan(x)) {
        FuzzCheck(text == "NAN", "not a number is NAN");
        return;
    }
    if (std::isinf(x)) {
        FuzzCheck(text == (x < 0 ? "-INF" : "INF"), "infinity is INF");
        return;
    }
    FuzzCheck(!text.contains(',') && !text.contains(' '), "a number is written with a point");
    const long double back = DVStrToFloatA(text);
    // Fifteen significant digits: a relative difference below 1e-14, or a number too small to
    // keep that many.
    const long double scale = std::max(std::fabs(x), std::numeric_limits<long double>::min() * 1e20L);
    FuzzCheck(std::fabs(back - x) <= scale * 1e-14L, "a number reads back to fifteen digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const int n = input.Int();
    const int digits = int(input.Byte()) - 100;
    // Any double, its special values included, taken bit for bit.
    double x = 0;
    const QByteArray bits = input.Bytes(sizeof x);
    std::memcpy(&x, bits.constData(), std::size_t(bits.size()));
    CheckNumbers(n, digits, x);
    const QByteArray text = input.Rest();
    CheckIntegerText(text);
    CheckFloatText(text);
    return 0;
}
