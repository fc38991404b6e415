// Parts of a paragraph style: offsets, visible sides, the border and the background, with their drawing.
#pragma once

#include "platform/canvas.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_types.h"

#include <QRect>

class TIniFile;

// Four values, one per side.
template <typename T>
class TDVSides
{
public:
    T Top{};
    T Left{};
    T Right{};
    T Bottom{};

    void SetAll(T Value) { Top = Left = Right = Bottom = Value; }
    // Copies the sides whose flag is set.
    void AssignValidProperties(const TDVSides& Source, bool ValL, bool ValT, bool ValR, bool ValB)
    {
        if (ValL)
            Left = Source.Left;
        if (ValT)
            Top = Source.Top;
        if (ValR)
            Right = Source.Right;
        if (ValB)
            Bottom = Source.Bottom;
    }
    // Equal on every side not ignored.
    bool IsEqualEx(const TDVSides& Value, bool IgnL, bool IgnT, bool IgnR, bool IgnB) const
    {
        return (IgnL || Left == Value.Left) && (IgnT || Top == Value.Top) && (IgnR || Right == Value.Right)
            && (IgnB || Bottom == Value.Bottom);
    }
    bool IsEqual(const TDVSides& Value) const { return *this == Value; }
    bool operator==(const TDVSides&) const = default;
};

// The widest line of a paragraph's border, gap between its lines and offset of its border or
// background from the text, drawn in pixels, as wide as a table's borders are taken: wider ones
// are drawn as this (negative gaps and offsets as none) and stay in the style as written.
inline constexpr int DVMaxParaBorderLength = 160;

// Offsets outside the paragraph's text rectangle.
class TDVRect : public TDVSides<int>
{
public:
    void Assign(const TDVRect& Source) { *this = Source; }
    void AssignToRect(QRect& Rect) const;
    // Raises each side of Rect (left, top, right, bottom values) to this one's when smaller.
    void AssignToRectIfGreater(QRect& Rect) const;
    // Grows Rect outward by the four values (scaled to the device with sad), each from none to
    // DVMaxParaBorderLength.
    void InflateRect(QRect& Rect) const;
    void InflateRectSaD(QRect& Rect, const TDVScreenAndDevice& sad) const;

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern);
};

// Which sides of a border are drawn.
class TDVBooleanRect : public TDVSides<bool>
{
public:
    explicit TDVBooleanRect(bool DefValue = true) { SetAll(DefValue); }

    void Assign(const TDVBooleanRect& Source) { *this = Source; }
    void SetValues(bool L, bool T, bool R, bool B);
    bool IsEqual2(bool L, bool T, bool R, bool B) const;
    bool IsAllEqual(bool Value) const;

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern);
};

class TDVBorder
{
public:
    TColor Color = clWindowText;
    TDVBorderStyle Style = dvbNone;
    int Width = 1;
    int InternalWidth = 1;
    TDVBooleanRect VisibleBorders;
    TDVRect BorderOffsets;

    void Assign(const TDVBorder& Source) { *this = Source; }
    // Draws the border around Rect, its widths at most DVMaxParaBorderLength; a wide line reaches
    // at most two pixels into Rect, so that no border covers the text it surrounds.
    void Draw(const QRect& Rect, TCanvas& Canvas) const;
    void DrawSaD(const QRect& Rect, TCanvas& Canvas, TDVColorMode ColorMode, const TDVScreenAndDevice* sad) const;
    bool IsEqual(const TDVBorder& Value) const;
    // Compares the parts whose property bits (15..26) are not in IgnoreList.
    bool IsEqual_Para(const TDVBorder& Value, TDVParaInfoProperties IgnoreList) const;
    void AssignValidProperties(const TDVBorder& Source, TDVParaInfoProperties ValidProperties);
    // The width one side of the border takes.
    int GetTotalWidth() const;
    // Drawn on a side: a style other than none and the side visible.
    bool SideDrawn(int SideIndex) const;

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern);
};

class TDVBackgroundRect
{
public:
    TDVRect BorderOffsets;
    TColor Color = clNone;

    void Assign(const TDVBackgroundRect& Source) { *this = Source; }
    void PrepareDraw(QRect& Rect) const;
    void PrepareDrawSaD(QRect& Rect, const TDVScreenAndDevice& sad) const;
    void Draw(const QRect& Rect, TCanvas& Canvas, TDVColorMode ColorMode) const;
    bool IsEqual(const TDVBackgroundRect& Value) const;
    bool IsEqual_Para(const TDVBackgroundRect& Value, TDVParaInfoProperties IgnoreList) const;
    void AssignValidProperties(const TDVBackgroundRect& Source, TDVParaInfoProperties ValidProperties);

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern);
};

// The colour a border or background is drawn in under a colour mode.
TColor DVBorderColorForMode(TColor Color, TDVColorMode ColorMode);
