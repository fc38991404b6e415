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
    return static_cast<int>(std::lround(-FHeight * 72.0 / FPixelsPerInch));
}

void TFont::SetSize(int points)
{
    SetHeight(-static_cast<int>(std::lround(points * FPixelsPerInch / 72.0)));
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
    // A positive height includes the internal leading; about 1/8 of the cell is leading.
    const int px = FHeight < 0 ? -FHeight : std::max(1, FHeight * 7 / 8);
    f.setPixelSize(std::max(1, px));
    f.setBold(FStyle.Contains(TFontStyle::fsBold));
    f.setItalic(FStyle.Contains(TFontStyle::fsItalic));
    f.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
    f.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

bool TFont::operator==(const TFont& o) const
{
    return FName == o.FName && FHeight == o.FHeight && FPixelsPerInch == o.FPixelsPerInch
        && FStyle == o.FStyle && FColor == o.FColor && FCharset == o.FCharset;
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}
