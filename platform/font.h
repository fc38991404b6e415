// A canvas font: face, size, style, stretch, colour and character set, with a change notification.
#pragma once

#include "platform/colors.h"
#include "platform/flag_set.h"

#include <QFont>
#include <QString>
#include <functional>

constexpr int DEFAULT_CHARSET = 1;
constexpr int SYMBOL_CHARSET = 2;

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

using TFontStyles = TFlagSet<TFontStyle>;

class TFont
{
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);

    // Copies face, size, resolution, style, stretch, colour and character set, then reports one change.
    void Assign(const TFont& other);

    const QString& Name() const { return FName; }
    void SetName(const QString& name);
    // Size in points (the pixel height follows from PixelsPerInch).
    int Size() const;
    void SetSize(int points);
    // Height in pixels: negative for the character height, positive for the cell height.
    int Height() const { return FHeight; }
    void SetHeight(int pixels);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    // Character scaling: the width of the characters in percent of their normal width.
    int Stretch() const { return FStretch; }
    void SetStretch(int percent);
    // The character set; a symbol font (SYMBOL_CHARSET) is addressed by 8-bit codes.
    int Charset() const { return FCharset; }
    void SetCharset(int charset);

    // The Qt font: pixel size from the height, stretch, kerning off, full hinting.
    QFont ToQFont() const;
    // A font from a Qt font at a resolution: its face, its pixel size as the character height,
    // its weight, slant, lines and stretch; colour and character set stay the defaults.
    static TFont FromQFont(const QFont& font, int pixelsPerInch = 96);
    bool operator==(const TFont& o) const;

    std::function<void()> OnChange;

private:
    void Changed();

    QString FName;
    int FHeight = -11;
    int FPixelsPerInch = 96;
    TFontStyles FStyle;
    int FStretch = 100;
    TColor FColor = clWindowText;
    int FCharset = DEFAULT_CHARSET;
};
