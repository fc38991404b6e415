/*
 * Draws, compares, copies and stores the parts of a paragraph's frame: the offsets and flags of
 * its four sides, its border and its background. Border and background pass their sides on to the
 * two rectangle types. Arithmetic on a rectangle is done on its edges, which are turned back into
 * a QRect at the end. The border applies its own offsets while drawing, but the background does
 * not: its rectangle must go through PrepareDraw or PrepareDrawSaD before Draw. Lengths are stored
 * unscaled and converted to device units only when a device is given.
 */
#include "richtext/model/styles/para_parts.h"

#include "platform/ini_file.h"
#include "richtext/model/styles/custom_info.h"
#include "richtext/model/styles/style_ini.h"

#include <algorithm>

namespace {

// A rectangle as its four edges, right and bottom outside it.
struct TEdges
{
    // Of adds the width because QRect::right() is left + width - 1. A rectangle at 10 with width 5
    // has Right 15 here, where right() would give 14; ToRect subtracts the edges and gets width 5
    // again.
    int Left, Top, Right, Bottom;
    static TEdges Of(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    QRect ToRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

void Line(TCanvas& Canvas, int x1, int y1, int x2, int y2)
{
    Canvas.MoveTo(x1, y1);
    Canvas.LineTo(x2, y2);
}

bool Has(TDVParaInfoProperties Props, TDVParaInfoProperty p)
{
    return Props.Contains(p);
}

// Limits an offset for drawing only; the stored value stays as it is. An offset of -5 is drawn as
// 0, so a negative one never shrinks the rectangle.
int DrawnOffset(int Value)
{
    return std::clamp(Value, 0, DVMaxParaBorderLength);
}

} // namespace

// System colours are resolved before the grey conversion, which then works on a print colour. In
// both black modes every colour becomes black, so a caller that fills areas must stop before it
// gets here, as the background's Draw does.
TColor DVBorderColorForMode(TColor Color, TDVColorMode ColorMode)
{
    switch (ColorMode) {
    case dvcmColor:
        return Color;
    case dvcmPrinterColor:
        return DVSysColorToPrintColor(Color);
    case dvcmGrayScale:
        return DVColorToGray(DVSysColorToPrintColor(Color));
    case dvcmBlackAndWhite:
    case dvcmBlackOnWhite:
        return clBlack;
    }
    return Color;
}

void TDVRect::AssignToRect(QRect& Rect) const
{
    Rect = TEdges{Left, Top, Right, Bottom}.ToRect();
}

// The fields act as edges here, not as offsets, and each side takes the larger number by itself.
// Left 3 against a rectangle starting at 5 leaves 5; Right 25 against an edge at 20 gives 25.
void TDVRect::AssignToRectIfGreater(QRect& Rect) const
{
    TEdges e = TEdges::Of(Rect);
    e.Left = std::max(e.Left, Left);
    e.Top = std::max(e.Top, Top);
    e.Right = std::max(e.Right, Right);
    e.Bottom = std::max(e.Bottom, Bottom);
    Rect = e.ToRect();
}

// Grows the rectangle outwards: with 5 on the left and right, edges 100 and 200 become 95 and 205.
void TDVRect::InflateRect(QRect& Rect) const
{
    TEdges e = TEdges::Of(Rect);
    Rect = TEdges{e.Left - DrawnOffset(Left), e.Top - DrawnOffset(Top), e.Right + DrawnOffset(Right),
        e.Bottom + DrawnOffset(Bottom)}
               .ToRect();
}

// The offsets are limited before they are scaled, so the limit means the same on every device.
// Left and right scale by the horizontal resolution, top and bottom by the vertical one.
void TDVRect::InflateRectSaD(QRect& Rect, const TDVScreenAndDevice& sad) const
{
    TEdges e = TEdges::Of(Rect);
    Rect = TEdges{e.Left - DVXToDevice(DrawnOffset(Left), sad), e.Top - DVYToDevice(DrawnOffset(Top), sad),
        e.Right + DVXToDevice(DrawnOffset(Right), sad), e.Bottom + DVYToDevice(DrawnOffset(Bottom), sad)}
               .ToRect();
}

void TDVRect::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Left")), Left, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Right")), Right, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Top")), Top, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Bottom")), Bottom, 0);
}

void TDVRect::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    Left = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Left")), 0);
    Right = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Right")), 0);
    Top = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Top")), 0);
    Bottom = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Bottom")), 0);
}

void TDVBooleanRect::SetValues(bool L, bool T, bool R, bool B)
{
    Left = L;
    Top = T;
    Right = R;
    Bottom = B;
}

bool TDVBooleanRect::IsEqual2(bool L, bool T, bool R, bool B) const
{
    return Left == L && Top == T && Right == R && Bottom == B;
}

// With mixed sides this is false for both true and false, so one answer cannot be had by negating
// the other.
bool TDVBooleanRect::IsAllEqual(bool Value) const
{
    return IsEqual2(Value, Value, Value, Value);
}

// The default is true, unlike the zero of the offsets: a side with no stored value counts as
// visible.
void TDVBooleanRect::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, QStringLiteral("Left")), Left, true);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, QStringLiteral("Right")), Right, true);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, QStringLiteral("Top")), Top, true);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, QStringLiteral("Bottom")), Bottom, true);
}

void TDVBooleanRect::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    Left = DVIniReadBool(Ini, Section, DVKey(KeyPattern, QStringLiteral("Left")), true);
    Right = DVIniReadBool(Ini, Section, DVKey(KeyPattern, QStringLiteral("Right")), true);
    Top = DVIniReadBool(Ini, Section, DVKey(KeyPattern, QStringLiteral("Top")), true);
    Bottom = DVIniReadBool(Ini, Section, DVKey(KeyPattern, QStringLiteral("Bottom")), true);
}

void TDVBorder::Draw(const QRect& Rect, TCanvas& Canvas) const
{
    DrawSaD(Rect, Canvas, dvcmColor, nullptr);
}

// Draws one to three nested frames, starting with the one nearest the text and moving outwards.
// Without a device (null sad) the stored lengths are used as pixels; with one they are limited
// first and then scaled.
void TDVBorder::DrawSaD(const QRect& Rect, TCanvas& Canvas, TDVColorMode ColorMode, const TDVScreenAndDevice* sad) const
{
    if (Style == dvbNone)
        return;
    QRect grown = Rect;
    int width = std::min(Width, DVMaxParaBorderLength);
    int internal = std::clamp(InternalWidth, 0, DVMaxParaBorderLength);
    int onePixel = 1;
    if (sad) {
        BorderOffsets.InflateRectSaD(grown, *sad);
        width = DVYToDevice(width, *sad);
        internal = DVYToDevice(internal, *sad);
        onePixel = DVYToDevice(1, *sad);
    } else {
        BorderOffsets.InflateRect(grown);
    }
    TEdges r = TEdges::Of(grown);
    Canvas.Pen.Style = TPenStyle::psInsideFrame;
    Canvas.Pen.Color = DVBorderColorForMode(Color, ColorMode);
    const int count = Style == dvbSingle ? 1 : Style == dvbTriple ? 3 : 2;
    // A line is drawn over its place: beyond a few pixels, half a wide one would lie over the text.
    const int innermost = Style == dvbThickInside ? 2 * width : width;
    const int outward = std::max(0, innermost / 2 - 2 * onePixel);
    r = {r.Left - outward, r.Top - outward, r.Right + outward, r.Bottom + outward};
    for (int n = count; n >= 1; --n) {
        // n counts down to 1, the outermost frame, so with two frames n == 2 is the inner one.
        // GetTotalWidth counts the same doubling.
        const bool doubled = (Style == dvbThickOutside && n == 1) || (Style == dvbThickInside && n == 2);
        Canvas.Pen.Width = doubled ? width * 2 : width;
        if (VisibleBorders.Top)
            Line(Canvas, r.Left, r.Top, r.Right, r.Top);
        if (VisibleBorders.Right)
            Line(Canvas, r.Right, r.Top, r.Right, r.Bottom);
        if (VisibleBorders.Bottom)
            Line(Canvas, r.Right, r.Bottom, r.Left, r.Bottom);
        if (VisibleBorders.Left)
            Line(Canvas, r.Left, r.Bottom, r.Left, r.Top);
        // The distance is measured from line to line. With an InternalWidth of 1 and no device it
        // is 2, which leaves one free pixel between lines one pixel wide.
        const int step = internal + onePixel;
        r = {r.Left - step, r.Top - step, r.Right + step, r.Bottom + step};
        // The doubled pen is then 2, an even width with no middle pixel. For dvbThickOutside the
        // right and bottom edges move out one more before the thick outer frame; for
        // dvbThickInside the left and top do so after the thick inner one.
        if (Width == 1) {
            if (Style == dvbThickOutside) {
                ++r.Right;
                ++r.Bottom;
            } else if (Style == dvbThickInside) {
                --r.Left;
                --r.Top;
            }
        }
    }
    // Later drawing on the same canvas finds a thin solid pen; its colour stays that of the
    // border.
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
}

bool TDVBorder::IsEqual(const TDVBorder& Value) const
{
    return Style == Value.Style && Color == Value.Color && Width == Value.Width && InternalWidth == Value.InternalWidth
        && BorderOffsets == Value.BorderOffsets && VisibleBorders == Value.VisibleBorders;
}

// The flags for the sides go by position as left, top, right, bottom. They are all plain bools, so
// a swapped pair would still compile.
bool TDVBorder::IsEqual_Para(const TDVBorder& Value, TDVParaInfoProperties IgnoreList) const
{
    return (Has(IgnoreList, dvpiBorder_Style) || Style == Value.Style)
        && (Has(IgnoreList, dvpiBorder_Color) || Color == Value.Color)
        && (Has(IgnoreList, dvpiBorder_Width) || Width == Value.Width)
        && (Has(IgnoreList, dvpiBorder_InternalWidth) || InternalWidth == Value.InternalWidth)
        && BorderOffsets.IsEqualEx(Value.BorderOffsets, Has(IgnoreList, dvpiBorder_BO_Left),
            Has(IgnoreList, dvpiBorder_BO_Top), Has(IgnoreList, dvpiBorder_BO_Right),
            Has(IgnoreList, dvpiBorder_BO_Bottom))
        && VisibleBorders.IsEqualEx(Value.VisibleBorders, Has(IgnoreList, dvpiBorder_Vis_Left),
            Has(IgnoreList, dvpiBorder_Vis_Top), Has(IgnoreList, dvpiBorder_Vis_Right),
            Has(IgnoreList, dvpiBorder_Vis_Bottom));
}

// Sides are copied one by one, so a single offset or visible side can change while the other three
// keep their values.
void TDVBorder::AssignValidProperties(const TDVBorder& Source, TDVParaInfoProperties ValidProperties)
{
    if (Has(ValidProperties, dvpiBorder_Color))
        Color = Source.Color;
    if (Has(ValidProperties, dvpiBorder_Style))
        Style = Source.Style;
    if (Has(ValidProperties, dvpiBorder_Width))
        Width = Source.Width;
    if (Has(ValidProperties, dvpiBorder_InternalWidth))
        InternalWidth = Source.InternalWidth;
    BorderOffsets.AssignValidProperties(Source.BorderOffsets, Has(ValidProperties, dvpiBorder_BO_Left),
        Has(ValidProperties, dvpiBorder_BO_Top), Has(ValidProperties, dvpiBorder_BO_Right),
        Has(ValidProperties, dvpiBorder_BO_Bottom));
    VisibleBorders.AssignValidProperties(Source.VisibleBorders, Has(ValidProperties, dvpiBorder_Vis_Left),
        Has(ValidProperties, dvpiBorder_Vis_Top), Has(ValidProperties, dvpiBorder_Vis_Right),
        Has(ValidProperties, dvpiBorder_Vis_Bottom));
}

// The doubled line counts as two widths. With Width 2 and InternalWidth 1 the result is 2 for
// single, 5 for double, 8 for triple and 7 for both thick styles. Offsets and hidden sides play no
// part.
int TDVBorder::GetTotalWidth() const
{
    switch (Style) {
    case dvbNone:
        return 0;
    case dvbSingle:
        return Width;
    case dvbDouble:
        return 2 * Width + InternalWidth;
    case dvbTriple:
        return 3 * Width + 2 * InternalWidth;
    case dvbThickInside:
    case dvbThickOutside:
        return 3 * Width + InternalWidth;
    }
    return 0;
}

// SideIndex runs 0 left, 1 top, 2 right, 3 bottom. It is not checked, so the caller must keep it
// in that range.
bool TDVBorder::SideDrawn(int SideIndex) const
{
    if (Style == dvbNone)
        return false;
    const bool sides[] = {VisibleBorders.Left, VisibleBorders.Top, VisibleBorders.Right, VisibleBorders.Bottom};
    return sides[SideIndex];
}

// Style is stored as its ordinal, so reordering the enumeration would change the meaning of saved
// styles.
void TDVBorder::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Width")), Width, 1);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Style")), Style, dvbNone);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Color")), Color, clWindowText);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("InternalWidth")), InternalWidth, 1);
    BorderOffsets.SaveToINI(Ini, Section, DVKey(KeyPattern, QStringLiteral("Offsets%s")));
    VisibleBorders.SaveToINI(Ini, Section, DVKey(KeyPattern, QStringLiteral("Visible%s")));
}

void TDVBorder::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    Width = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Width")), 1);
    Style = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, QStringLiteral("Style")), dvbNone, dvbThickOutside);
    Color = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Color")), clWindowText);
    InternalWidth = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("InternalWidth")), 1);
    BorderOffsets.LoadFromINI(Ini, Section, DVKey(KeyPattern, QStringLiteral("Offsets%s")));
    VisibleBorders.LoadFromINI(Ini, Section, DVKey(KeyPattern, QStringLiteral("Visible%s")));
}

void TDVBackgroundRect::PrepareDraw(QRect& Rect) const
{
    BorderOffsets.InflateRect(Rect);
}

void TDVBackgroundRect::PrepareDrawSaD(QRect& Rect, const TDVScreenAndDevice& sad) const
{
    BorderOffsets.InflateRectSaD(Rect, sad);
}

void TDVBackgroundRect::Draw(const QRect& Rect, TCanvas& Canvas, TDVColorMode ColorMode) const
{
    // Both black modes leave the background out; the colour conversion below would otherwise turn
    // it into solid black behind the text.
    if (Color == clNone || ColorMode == dvcmBlackAndWhite || ColorMode == dvcmBlackOnWhite)
        return;
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = DVBorderColorForMode(Color, ColorMode);
    Canvas.Pen.Style = TPenStyle::psClear;
    const TEdges e = TEdges::Of(Rect);
    // The fill reaches one unit past the right and bottom edges: a rectangle 10 wide is filled 11
    // wide, up to and including the line where a border's right side would run.
    Canvas.FillRect(TEdges{e.Left, e.Top, e.Right + 1, e.Bottom + 1}.ToRect());
    // Pen and brush are set to fixed values, not to what they were before the call.
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Brush.Style = TBrushStyle::bsClear;
}

bool TDVBackgroundRect::IsEqual(const TDVBackgroundRect& Value) const
{
    return Color == Value.Color && BorderOffsets == Value.BorderOffsets;
}

bool TDVBackgroundRect::IsEqual_Para(const TDVBackgroundRect& Value, TDVParaInfoProperties IgnoreList) const
{
    return (Has(IgnoreList, dvpiBackground_Color) || Color == Value.Color)
        && BorderOffsets.IsEqualEx(Value.BorderOffsets, Has(IgnoreList, dvpiBackground_BO_Left),
            Has(IgnoreList, dvpiBackground_BO_Top), Has(IgnoreList, dvpiBackground_BO_Right),
            Has(IgnoreList, dvpiBackground_BO_Bottom));
}

void TDVBackgroundRect::AssignValidProperties(const TDVBackgroundRect& Source, TDVParaInfoProperties ValidProperties)
{
    if (Has(ValidProperties, dvpiBackground_Color))
        Color = Source.Color;
    BorderOffsets.AssignValidProperties(Source.BorderOffsets, Has(ValidProperties, dvpiBackground_BO_Left),
        Has(ValidProperties, dvpiBackground_BO_Top), Has(ValidProperties, dvpiBackground_BO_Right),
        Has(ValidProperties, dvpiBackground_BO_Bottom));
}

// clNone is the default and means no fill, so a background without a stored colour draws nothing.
void TDVBackgroundRect::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Color")), Color, clNone);
    BorderOffsets.SaveToINI(Ini, Section, DVKey(KeyPattern, QStringLiteral("Offsets%s")));
}

void TDVBackgroundRect::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    Color = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, QStringLiteral("Color")), clNone);
    BorderOffsets.LoadFromINI(Ini, Section, DVKey(KeyPattern, QStringLiteral("Offsets%s")));
}
