// Colour values as integers (0x00BBGGRR or a system-colour index), resolved through a palette.
#pragma once

#include <QColor>
#include <QPalette>
#include <array>
#include <cstdint>

using TColor = std::int32_t;

// A colour with the top byte 0xFF names a system colour by its index.
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);

constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// "No colour" (nothing is drawn) and "the default colour of the element".
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The platform's own values for the two special colours (colour references).
constexpr std::uint32_t CLR_NONE = 0xFFFFFFFFu;
constexpr std::uint32_t CLR_DEFAULT = 0xFF000000u;

constexpr int SysColorCount = 31;

// The RGB values (0x00BBGGRR) of the system colours by index.
class TSysColors
{
public:
    // The classic fixed table: the same on every machine, for tests.
    static TSysColors Fixed();
    // Taken from a widget palette, with the fixed table for roles a palette lacks.
    static TSysColors FromPalette(const QPalette& palette);

    std::uint32_t Rgb(int index) const;
    void SetRgb(int index, std::uint32_t bgr);

private:
    std::array<std::uint32_t, SysColorCount> FValues{};
};

// The system colours in use: from the application's palette on first use (the fixed table
// without an application) until set otherwise; tests fix them with TSysColorsScope.
const TSysColors& CurrentSysColors();
void SetSysColors(const TSysColors& colors);

// Sets the system colours for one scope and restores the previous ones after it.
class TSysColorsScope
{
public:
    explicit TSysColorsScope(const TSysColors& colors);
    ~TSysColorsScope();
    TSysColorsScope(const TSysColorsScope&) = delete;
    TSysColorsScope& operator=(const TSysColorsScope&) = delete;

private:
    TSysColors FSaved;
};

bool IsSysColor(TColor color);
// The plain RGB value (0x00BBGGRR) of a colour, system colours resolved; clNone and
// clDefault are returned unchanged.
TColor ColorToRGB(TColor color);
// The same with the system colours taken from a given table.
TColor ColorToRGB(TColor color, const TSysColors& table);
// The same with the fixed table, whatever the desktop's palette: for colours written into files,
// which must not change with the machine that writes them.
TColor FixedColorToRGB(TColor color);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// clNone becomes CLR_NONE and clDefault CLR_DEFAULT; any other colour its RGB value.
std::uint32_t ColorToColorRef(TColor color);
// Red, green and blue channels of a resolved colour.
inline int GetRValue(TColor rgb) { return rgb & 0xFF; }
inline int GetGValue(TColor rgb) { return (rgb >> 8) & 0xFF; }
inline int GetBValue(TColor rgb) { return (rgb >> 16) & 0xFF; }
inline TColor RGBColor(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
