// A canvas font: face, size, style and colour, with a change notification.
#pragma once

#include "platform/colors.h"
#include "platform/flag_set.h"

#include <QFont>
#include <QString>
#include <functional>

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

using TFontStyles = TFlagSet<TFontStyle>;

class TFont
{
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);

    // Copies face, size, style, colour and character set, then reports one change.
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
    int Charset() const { return FCharset; }
    void SetCharset(int charset);

    // The Qt font: pixel size from the height, kerning off, full hinting.
    QFont ToQFont() const;
    bool operator==(const TFont& o) const;

    std::function<void()> OnChange;

private:
    void Changed();

    QString FName;
    int FHeight = -11;
    int FPixelsPerInch = 96;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    int FCharset = 1;
};
