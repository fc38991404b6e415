// A canvas font: face, size, style and colour, with a change notification.
#pragma once

#include "platform/colors.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// The style set of a font (kept apart from the components' own set types).
class TFontStyles
{
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            FBits |= bit(s);
    }
    constexpr bool contains(TFontStyle s) const { return (FBits & bit(s)) != 0; }
    constexpr bool empty() const { return FBits == 0; }
    constexpr TFontStyles& include(TFontStyle s) { FBits |= bit(s); return *this; }
    constexpr TFontStyles& exclude(TFontStyle s) { FBits &= ~bit(s); return *this; }
    constexpr TFontStyles& set(TFontStyle s, bool on) { return on ? include(s) : exclude(s); }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    static constexpr std::uint8_t bit(TFontStyle s) { return static_cast<std::uint8_t>(1u << static_cast<int>(s)); }
    std::uint8_t FBits = 0;
};

class TFont
{
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);

    // Copies face, size, style, colour and character set, then reports one change.
    void Assign(const TFont& other);

    const QString& Name() const { return FName; }
    void setName(const QString& name);
    // Size in points (the pixel height follows from PixelsPerInch).
    int Size() const;
    void setSize(int points);
    // Height in pixels: negative for the character height, positive for the cell height.
    int Height() const { return FHeight; }
    void setHeight(int pixels);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void setPixelsPerInch(int ppi);
    TFontStyles Style() const { return FStyle; }
    void setStyle(TFontStyles style);
    TColor Color() const { return FColor; }
    void setColor(TColor color);
    int Charset() const { return FCharset; }
    void setCharset(int charset);

    // The Qt font: pixel size from the height, kerning off, full hinting.
    QFont toQFont() const;
    bool operator==(const TFont& o) const;

    std::function<void()> OnChange;

private:
    void changed();

    QString FName;
    int FHeight = -11;
    int FPixelsPerInch = 96;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    int FCharset = 1;
};
