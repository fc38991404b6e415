/*
 * Turns document colours into the colours drawn or printed and into HTML or CSS text. The mode
 * functions pass clNone through untouched, then keep, substitute, grey or threshold the colour.
 * The text functions share one formatter, which resolves system colours by a fixed table, while
 * luminance and the black-and-white test go through ColorToRGB.
 */
#include "richtext/model/drawing/dv_color.h"

#include <algorithm>
#include <cmath>

namespace {

QByteArray RgbText(TColor Color, bool Quotes)
{
    if (Color == clNone)
        return {};
    // Written into documents: system colours come from the fixed table, not the desktop's palette.
    const TColor rgb = Color == clWindowText ? clBlack : FixedColorToRGB(Color);
    // Red is moved to the top byte, the order HTML reads, and the padding keeps leading zeros:
    // pure blue gives "ff", then "0000ff".
    const QByteArray hex
        = QByteArray::number((GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb), 16)
              .rightJustified(6, '0');
    return Quotes ? "\"#" + hex + "\"" : "#" + hex;
}

} // namespace

int DVGetLuminance(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    // The weights sum to 1, so white gives 255; pure green gives 150.45, rounded to 150.
    return int(std::nearbyint(0.30 * GetRValue(rgb) + 0.59 * GetGValue(rgb) + 0.11 * GetBValue(rgb)));
}

TColor DVColorToGray(TColor Color)
{
    if (Color == clNone)
        return clNone;
    const int l = std::min(DVGetLuminance(Color), 255);
    return RGBColor(l, l, l);
}

TColor DVSysColorToPrintColor(TColor Color)
{
    if (Color == clScrollBar || Color == clBtnFace)
        return clSilver;
    if (Color == clWindow || Color == clBtnHighlight)
        return clWhite;
    if (Color == clWindowText)
        return clBlack;
    if (Color == clBtnShadow)
        return clGray;
    return Color;
}

TColor DVGetColorForMode(TColor Color, TDVColorMode Mode)
{
    if (Color == clNone)
        return clNone;
    switch (Mode) {
    case dvcmColor:
        return Color;
    case dvcmPrinterColor:
        return DVSysColorToPrintColor(Color);
    case dvcmGrayScale:
        return DVColorToGray(Color);
    case dvcmBlackAndWhite:
    case dvcmBlackOnWhite:
        // Only exact white stays white; even a pale yellow becomes black.
        return ColorToRGB(Color) == clWhite ? clWhite : clBlack;
    }
    return Color;
}

TColor DVGetBackColorForMode(TColor Color, TDVColorMode Mode)
{
    if (Color == clNone)
        return clNone;
    switch (Mode) {
    case dvcmBlackAndWhite:
    case dvcmBlackOnWhite:
        // Fills skip the foreground rule, which would turn a light grey background black behind
        // black text.
        return clWhite;
    default:
        return DVGetColorForMode(Color, Mode);
    }
}

QByteArray DVGetHTMLRGBStr(TColor Color, bool Quotes)
{
    return RgbText(Color, Quotes);
}

QString DVGetHTMLRGBStrW(TColor Color, bool Quotes)
{
    return QString::fromLatin1(RgbText(Color, Quotes));
}

QByteArray DVGetCSSColorStr(TColor Color)
{
    return Color == clNone ? QByteArray("transparent") : RgbText(Color, false);
}
