/*
 * Scales lengths between screen and device resolution, bounds them, and holds two process-wide
 * drawing settings. The four conversions all go through MulDiv and so share its rounding and its
 * -1 result. The settings are separate atomics, each read and written on its own.
 */
#include "richtext/model/drawing/screen_and_device.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
std::atomic<int> gPixelsPerInchOverride{0};
std::atomic<bool> gHalftone{false};
} // namespace

int MulDiv(int Number, int Numerator, int Denominator)
{
    if (Denominator == 0)
        return -1;
    const long long product = (long long)Number * Numerator;
    long long q = product / Denominator;
    // The sign comes from the operands because the quotient may be 0: -1 * 1 / 2 leaves q 0 and
    // remainder -1, and gives -1.
    const long long r = product % Denominator;
    // Round half away from zero.
    if (std::llabs(r) * 2 >= std::llabs((long long)Denominator))
        q += ((product < 0) != (Denominator < 0)) ? -1 : 1;
    if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min())
        return -1;
    return int(q);
}

int DVClampLength(int Value)
{
    return std::clamp(Value, -DVMaxItemLength, DVMaxItemLength);
}

int DVWithinPageHeight(int Y, const TDVScreenAndDevice& sd)
{
    return sd.PageHeight > 0 ? std::min(Y, sd.PageHeight) : Y;
}

// With 96 on screen and 600 on the device, 10 becomes 62.5, rounded to 63. The divisor resolution
// must be set beforehand, since the default of 0 yields -1.
int DVXToDevice(int X, const TDVScreenAndDevice& sd)
{
    return MulDiv(X, sd.ppixDevice, sd.ppixScreen);
}
int DVYToDevice(int Y, const TDVScreenAndDevice& sd)
{
    return MulDiv(Y, sd.ppiyDevice, sd.ppiyScreen);
}
int DVXToScreen(int X, const TDVScreenAndDevice& sd)
{
    return MulDiv(X, sd.ppixScreen, sd.ppixDevice);
}
int DVYToScreen(int Y, const TDVScreenAndDevice& sd)
{
    return MulDiv(Y, sd.ppiyScreen, sd.ppiyDevice);
}

bool DVPointInRect(int X, int Y, int Left, int Top, int Width, int Height)
{
    return X >= Left && X < Left + Width && Y >= Top && Y < Top + Height;
}

void DVSetPixelsPerInchOverride(int Value)
{
    gPixelsPerInchOverride.store(Value);
}
int DVPixelsPerInchOverride()
{
    return gPixelsPerInchOverride.load();
}

int DVGetPixelsPerInch()
{
    // Read once, so the value tested is the value returned even if another thread changes the
    // override.
    const int forced = gPixelsPerInchOverride.load();
    if (forced > 0)
        return forced;
    if (QGuiApplication::instance() != nullptr)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return int(std::lround(screen->logicalDotsPerInchY()));
    // Used when no application object or primary screen exists.
    return 96;
}

void DVSetHalftoneStretching(bool Value)
{
    gHalftone.store(Value);
}
bool DVHalftoneStretching()
{
    return gHalftone.load();
}
