// Colour modes of drawing and printing, and colours as HTML text.
#pragma once

#include "platform/colors.h"

#include <QByteArray>
#include <QString>

// How colours are drawn or printed.
enum TDVColorMode { dvcmColor, dvcmPrinterColor, dvcmGrayScale, dvcmBlackAndWhite, dvcmBlackOnWhite };

int DVGetLuminance(TColor Color);
TColor DVColorToGray(TColor Color);
TColor DVSysColorToPrintColor(TColor Color);
TColor DVGetColorForMode(TColor Color, TDVColorMode Mode);
TColor DVGetBackColorForMode(TColor Color, TDVColorMode Mode);

// "#rrggbb" (empty for clNone; clWindowText as black), optionally quoted.
QByteArray DVGetHTMLRGBStr(TColor Color, bool Quotes);
QString DVGetHTMLRGBStrW(TColor Color, bool Quotes);
// "transparent" for clNone, else "#rrggbb".
QByteArray DVGetCSSColorStr(TColor Color);
