#include "platform/font.h"

#include <algorithm>
#include <cmath>

namespace {

QString DefaultFamily()
{
    return QStringLiteral("DejaVu Sans");
}

} // namespace

TFont::TFont()
    : FName(DefaultFamily())
{
}

TFont::TFont(const TFont& other)
    : FName(other.FName)
    , FHeight(other.FHeight)
    , FPixelsPerInch(other.FPixelsPerInch)
    , FStyle(other.FStyle)
    , FStretch(other.FStretch)
    , FColor(other.FColor)
    , FCharset(other.FCharset)
{
}

TFont& TFont::operator=(const TFont& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void TFont::Assign(const TFont& other)
{
    if (*this == other)
        return;
    FName = other.FName;
    FHeight = other.FHeight;
    FPixelsPerInch = other.FPixelsPerInch;
    FStyle = other.FStyle;
    FStretch = other.FStretch;
    FColor = other.FColor;
    FCharset = other.FCharset;
    Changed();
}

void TFont::SetName(const QString& name)
{
    if (name == FName)
        return;
    FName = name;
    Changed();
}

int TFont::Size() const
{
    // Points from the character height, rounded.
    return static_cast<int>(std::lround(-double(FHeight) * 72.0 / FPixelsPerInch));
}

void TFont::SetSize(int points)
{
    // Sizes from files may be huge: the height stays within an int.
    SetHeight(-static_cast<int>(std::clamp(std::round(points * double(FPixelsPerInch) / 72.0), -2147483647.0, 2147483647.0)));
}

void TFont::SetHeight(int pixels)
{
    if (pixels == FHeight)
        return;
    FHeight = pixels;
    Changed();
}

void TFont::SetPixelsPerInch(int ppi)
{
    if (ppi <= 0 || ppi == FPixelsPerInch)
        return;
    const int points = Size();
    FPixelsPerInch = ppi;
    FHeight = -static_cast<int>(std::lround(points * ppi / 72.0));
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (style == FStyle)
        return;
    FStyle = style;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    Changed();
}

void TFont::SetStretch(int percent)
{
    percent = std::clamp(percent, 1, 4000);
    if (percent == FStretch)
        return;
    FStretch = percent;
    Changed();
}

void TFont::SetCharset(int charset)
{
    if (charset == FCharset)
        return;
    FCharset = charset;
    Changed();
}

QFont TFont::ToQFont() const
{
    QFont f(FName);
    // A positive height includes the internal leading; about 1/8 of the cell is leading. A height
    // from a file may be as large as an int goes. Qt's fonts give the ascent right only below
    // 16,384 pixels (a negative one past it) and are no font at all past 65,535: a larger font is
    // drawn at 12,000 pixels, room for an ascent of 1.36 times the size, so that its lines keep
    // their heights and nothing after them is placed wrong.
    constexpr int MaxPixels = 12000;
    const long long px = FHeight < 0 ? -(long long)FHeight : (long long)FHeight * 7 / 8;
    f.setPixelSize(int(std::clamp<long long>(px, 1, MaxPixels)));
    f.setBold(FStyle.Contains(TFontStyle::fsBold));
    f.setItalic(FStyle.Contains(TFontStyle::fsItalic));
    f.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
    f.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
    if (FStretch != 100)
        f.setStretch(FStretch);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

TFont TFont::FromQFont(const QFont& font, int pixelsPerInch)
{
    TFont f;
    f.FName = font.family();
    f.FPixelsPerInch = pixelsPerInch > 0 ? pixelsPerInch : 96;
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                             : static_cast<int>(std::lround(font.pointSizeF() * f.FPixelsPerInch / 72));
    f.FHeight = -std::max(1, pixels);
    f.FStyle.Set(TFontStyle::fsBold, font.bold());
    f.FStyle.Set(TFontStyle::fsItalic, font.italic());
    f.FStyle.Set(TFontStyle::fsUnderline, font.underline());
    f.FStyle.Set(TFontStyle::fsStrikeOut, font.strikeOut());
    const int stretch = font.stretch();
    f.FStretch = stretch > 0 && stretch != QFont::AnyStretch ? stretch : 100;
    return f;
}

bool TFont::operator==(const TFont& o) const
{
    return FName == o.FName && FHeight == o.FHeight && FPixelsPerInch == o.FPixelsPerInch
        && FStyle == o.FStyle && FStretch == o.FStretch && FColor == o.FColor && FCharset == o.FCharset;
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}
