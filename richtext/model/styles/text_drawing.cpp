// Drawing a piece of text in its text style: fitted character positions, custom underlines, overline, marks.
#include "richtext/model/text/charsets.h"
#include "richtext/model/drawing/device_drawing.h"
#include "richtext/model/text/display_text.h"
#include "richtext/model/drawing/line_pattern.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include "platform/event_guard.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// What DVDrawLinePattern needs for an underline type. Period is 0 for solid lines, and Thick asks
// the caller to double the thickness.
struct TLineKind
{
    int Kind;
    int Period;
    bool Thick;
};

TLineKind LineKindOf(TDVUnderlineType Type)
{
    switch (Type) {
    case dvutNormal:
    // The double line reports a solid pattern, but DVDrawUnderline draws its two lines itself and
    // uses only the type.
    case dvutDouble:
        return {dvlpSolid, 0, false};
    case dvutThick:
        return {dvlpSolid, 0, true};
    case dvutDotted:
        return {dvlpDotsByLength, 4, false};
    case dvutThickDotted:
        return {dvlpDotsByLength, 4, true};
    case dvutDashed:
        return {dvlpDashes, 12, false};
    case dvutThickDashed:
        return {dvlpDashes, 12, true};
    case dvutLongDashed:
        return {dvlpDashes, 24, false};
    case dvutThickLongDashed:
        return {dvlpDashes, 24, true};
    case dvutDashDotted:
        return {dvlpDashDot, 14, false};
    case dvutThickDashDotted:
        return {dvlpDashDot, 14, true};
    case dvutDashDotDotted:
        return {dvlpDashDotDot, 16, false};
    case dvutThickDashDotDotted:
        return {dvlpDashDotDot, 16, true};
    }
    // Reached only for a value that is none of the enumerators; it falls back to a thin solid
    // line.
    return {dvlpSolid, 0, false};
}

// Thickness and centre of the underline of the canvas font for a piece at Top of Height.
struct TUnderlineMetrics
{
    int Thickness;
    int Y;
};

int ThicknessForSize(int Size)
{
    // One pixel below size 23, then one more for every 15 sizes: 22 gives 1, 23 to 37 give 2, and
    // 38 gives 3.
    return Size < 23 ? 1 : (Size - 23) / 15 + 2;
}

TUnderlineMetrics UnderlineMetrics(const TCanvas& Canvas, int Top, int Height)
{
    if (const auto m = DVGetOutlineTextMetrics(Canvas)) {
        // At least one pixel, so that a small font does not lose its line. Y is the centre of the
        // line: with Top 10, Ascent 20, UnderlinePosition -3 and a size of 2, it is 10 + 20 + 3 +
        // 1 = 34.
        const int t = std::max(1, m->UnderlineSize);
        return {t, Top + m->Ascent - m->UnderlinePosition + t / 2};
    }
    // Without outline metrics the thickness comes from the font size and the line sits at the
    // bottom of the piece: Height 30 and size 23 give a thickness of 2 centred at Top + 29.
    const int t = ThicknessForSize(Canvas.Font.Size());
    return {t, Top + Height - t / 2};
}

QString TextOf(const TDVRawByteString& s, bool Unicode, int Charset)
{
    return Unicode ? DVURawToWide(s) : DVUItemTextToWide(s, false, DVUCharsetToCodePage(Charset));
}

// Adds Difference pixels to the widths, spread evenly over the characters.
void SpreadDifference(QVector<int>& Widths, int Difference)
{
    // With 10 characters and a difference of 12, each width first grows by 1; the remaining 2 go
    // to the characters at indexes 3 and 6. A negative difference works the same way with single
    // pixels taken off.
    const int n = int(Widths.size());
    if (n == 0)
        return;
    if (std::abs(Difference) >= n) {
        for (int& w : Widths)
            w += Difference / n;
        // Both division and remainder truncate towards zero, so the remainder keeps its sign: -12
        // over 10 characters leaves -2.
        Difference %= n;
    }
    const int sign = Difference < 0 ? -1 : 1;
    int left = std::abs(Difference);
    int index = 0, rest = n;
    while (left > 0) {
        // The step is recomputed from the characters and pixels still left, which keeps the added
        // pixels apart instead of gathering them at the start.
        index += (rest - 1) / (left + 1);
        Widths[std::min(index, n - 1)] += sign;
        rest = n - index;
        --left;
    }
}

} // namespace

void DVDrawUnderline(TCanvas& Canvas, TDVUnderlineType Type, TColor Color, int Left, int Right, int Y, int Thickness)
{
    const TLineKind kind = LineKindOf(Type);
    const int t = kind.Thick ? Thickness * 2 : Thickness;
    if (Type == dvutDouble) {
        // Each of the two lines gets about half the thickness but at least one pixel, and they lie
        // one full Thickness above and below Y. A Thickness of 4 gives lines of 2 at Y - 4 and Y +
        // 4.
        const int thin = std::max(1, int(std::nearbyint(Thickness / 2.0)));
        DVDrawLinePattern(Canvas, Color, dvlpSolid, 0, Y - Thickness, Right, Left, thin);
        DVDrawLinePattern(Canvas, Color, dvlpSolid, 0, Y + Thickness, Right, Left, thin);
        return;
    }
    DVDrawLinePattern(Canvas, Color, kind.Kind, kind.Period, Y, Right, Left, t);
}

// Draws the text first, then the marks, the space before it and finally the lines. The canvas must
// already hold the font and colours of the style. On return the brush is clear and the pen solid,
// so a caller that needs other settings has to set them again.
void TFontInfo::Draw(const TDVRawByteString& s, TCanvas& Canvas, int StyleNo, int SpaceBefore, int Left, int Top,
    int Width, int Height, int, const TDVStyle* DVStyle, TDVTextDrawStates DrawState, bool Printing,
    bool PreviewCorrection, TDVColorMode ColorMode, TDVBiDiMode DefBiDiMode, TCanvas* RefCanvas) const
{
    const QString text = TextOf(s, Unicode, Charset);
    TColor underlineColor = Canvas.Font.Color();
    // Selected text keeps the colour of the canvas font for its underline. Otherwise the hover
    // colour comes first while hovering, then the style's own underline colour; clNone means not
    // set.
    if (!DrawState.Contains(dvtsSelected)) {
        if (DrawState.Contains(dvtsHover) && HoverUnderlineColor != clNone)
            underlineColor = HoverUnderlineColor;
        else if (UnderlineColor != clNone)
            underlineColor = UnderlineColor;
    }
    const bool fontUnderlined = Canvas.Font.Style().Contains(TFontStyle::fsUnderline);
    // At scale 100 the font can draw a normal underline in its own colour, so only another type or
    // colour needs a drawn line. At any other scale the style's flag alone decides.
    const bool custom = CharScale == 100
        ? fontUnderlined && (UnderlineType != dvutNormal || underlineColor != Canvas.Font.Color())
        : Style.Contains(TFontStyle::fsUnderline);
    const bool removed = custom && CharScale == 100;
    // The font's underline is taken off while the text is output, or it would appear together with
    // the drawn line. The scope guard puts it back on every way out.
    if (removed)
        Canvas.Font.SetStyle(Canvas.Font.Style() - TFontStyle::fsUnderline);
    const auto restoreUnderline = OnScopeExit([&] {
        if (removed)
            Canvas.Font.SetStyle(Canvas.Font.Style() + TFontStyle::fsUnderline);
    });
    const TDVBiDiMode direction = EffectiveBiDiMode(DefBiDiMode);

    bool drawn = false;
    if (Printing) {
        // The background is filled once for the whole piece, including the space before. The brush
        // is then left clear for the text drawn over it.
        if (!RefCanvas && Canvas.Brush.Style != TBrushStyle::bsClear) {
            Canvas.Pen.Style = TPenStyle::psClear;
            Canvas.FillRect(QRect(Left, Top, Width, Height));
            Canvas.Brush.Style = TBrushStyle::bsClear;
            Canvas.Pen.Style = TPenStyle::psSolid;
        }
        const int extra = Canvas.TextCharacterExtra;
        // Text of a direction is shaped where its characters fall naturally, which on a device
        // of a low resolution is wider than the whole pixels the layout measured: on paper its
        // characters stand where they were measured, as left-to-right text's do.
        if (PreviewCorrection || extra != 0 || direction != dvbdUnspecified) {
            // The extra spacing is included in the widths passed to ExtTextOut, either added below
            // or as part of the measured Width. Leaving it set on the canvas would count it twice.
            Canvas.TextCharacterExtra = 0;
            const auto restoreExtra = OnScopeExit([&] { Canvas.TextCharacterExtra = extra; });
            // One character or none has no inner distances to fit and goes to the plain TextOut
            // below.
            if (text.size() > 1) {
                QVector<int> widths;
                // The advances come from the reference device but with this canvas's font and
                // alignment. Save and Restore keep the caller's settings of RefCanvas.
                if (PreviewCorrection && RefCanvas) {
                    RefCanvas->Save();
                    const auto restoreRef = OnScopeExit([&] { RefCanvas->Restore(); });
                    RefCanvas->Font.Assign(Canvas.Font);
                    RefCanvas->TextAlign = Canvas.TextAlign;
                    RefCanvas->TextCharacterExtra = 0;
                    widths = RefCanvas->TextAdvances(text);
                } else {
                    widths = Canvas.TextAdvances(text);
                }
                bool draw = true;
                if (PreviewCorrection) {
                    int total = 0;
                    for (int w : widths)
                        total += w;
                    // The space before belongs to Width but not to the characters: Width 100,
                    // SpaceBefore 10 and a total of 87 leave 3 pixels to spread.
                    const int difference = Width - SpaceBefore - total;
                    // With no RefCanvas a difference of zero needs no fitting and leaves the text
                    // to TextOut. Widths measured on a RefCanvas are passed on even then, because
                    // this canvas may measure differently.
                    if (difference == 0 && !RefCanvas)
                        draw = false;
                    else
                        SpreadDifference(widths, difference);
                } else {
                    TCanvas::AddCharacterExtra(text, extra, widths);
                }
                if (draw) {
                    Canvas.ExtTextOut(Left + SpaceBefore, Top, 0, nullptr, text,
                        std::span<const int>(widths.constData(), size_t(widths.size())));
                    drawn = true;
                }
            }
        }
    }
    if (!drawn)
        Canvas.TextOut(Left + SpaceBefore, Top, text);

    // False only when printing without a reference canvas; then the marks are left out, and the
    // space before was already covered by the background fill above.
    const bool screenOrRef = !Printing || RefCanvas;
    if (DrawState.Contains(dvtsSpecialCharacters) && screenOrRef
        && ShownSpecialCharacters.Intersects({dvscSpace, dvscNBSP}))
        DrawSpecialCharacterMarks(text, Canvas, Left + SpaceBefore, Top, RefCanvas);

    if (SpaceBefore != 0 && screenOrRef) {
        // With no characters to show as selected, the space before is filled in the unselected
        // colours.
        if (DrawState.Contains(dvtsSelected) && text.isEmpty() && DVStyle)
            ApplyColor(Canvas, DVStyle, DrawState - dvtsSelected, Printing, ColorMode);
        if (Canvas.Brush.Style != TBrushStyle::bsClear)
            Canvas.FillRect(QRect(Left, Top, SpaceBefore, Height));
    }
    // Must follow the fill of the space before, which needs the brush; from here on only lines are
    // drawn.
    Canvas.Brush.Style = TBrushStyle::bsClear;

    const TUnderlineMetrics metrics = UnderlineMetrics(Canvas, Top, Height);
    // A drawn underline spans the whole Width, space before included. In the other case the font
    // has underlined just the characters, so the gap before them gets a matching piece.
    if (custom)
        DVDrawUnderline(Canvas, UnderlineType, underlineColor, Left, Left + Width, metrics.Y, metrics.Thickness);
    else if (Canvas.Font.Style().Contains(TFontStyle::fsUnderline) && SpaceBefore != 0)
        DVDrawUnderline(Canvas, UnderlineType, Canvas.Font.Color(), Left, Left + SpaceBefore, metrics.Y,
            metrics.Thickness);
    Canvas.Pen.Style = TPenStyle::psSolid;
    if (StyleEx.Contains(dvfsOverline))
        DVDrawLinePattern(Canvas, Canvas.Font.Color(), dvlpSolid, 0, Top - metrics.Thickness / 2, Left + Width, Left,
            metrics.Thickness);
}

void TFontInfo::DrawSpecialCharacterMarks(
    const QString& Text, TCanvas& Canvas, int X, int Top, const TCanvas* RefCanvas) const
{
    // Positions come from the reference canvas when there is one, so the marks fall where the
    // layout measured the spaces; the drawing itself stays on Canvas.
    const TCanvas& measuring = RefCanvas ? *RefCanvas : Canvas;
    QVector<int> advances;
    measuring.TextBackend().Advances(Canvas.Font, Text, advances);
    TCanvas::AddCharacterExtra(Text, Canvas.TextCharacterExtra, advances);
    const TTextDirection direction
        = (Canvas.TextAlign & TA_RTLREADING) ? TTextDirection::tdRightToLeft : TTextDirection::tdLeftToRight;
    const TTextRunLayout run = measuring.TextBackend().LayoutRun(
        Canvas.Font, Text, direction, std::span<const int>(advances.constData(), size_t(advances.size())));
    // Marks are drawn over the text without a background. The brush has to be restored because
    // Draw still uses it to fill the space before.
    const TBrush savedBrush = Canvas.Brush;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    const QString spaceMark(QChar(0x00B7)), nbspMark(QChar(0x00B0));
    // A negative offset means not measured yet. The first space and the first no-break space set
    // the centring offset for the later ones of their kind.
    int spaceOffset = -1, nbspOffset = -1;
    for (const TGlyphCluster& c : run.Clusters) {
        const QChar ch = Text[c.Start];
        const bool space = ch == QLatin1Char(' ') && ShownSpecialCharacters.Contains(dvscSpace);
        const bool nbsp = ch == QChar(0x00A0) && ShownSpecialCharacters.Contains(dvscNBSP);
        if (!space && !nbsp)
            continue;
        int& offset = space ? spaceOffset : nbspOffset;
        // Half of the free width: a space of 10 with a mark of 4 is offset by 3. A mark wider than
        // its space starts at the left edge of the space instead of before it.
        if (offset < 0)
            offset = std::max(0, int(std::nearbyint((c.Width - measuring.TextWidth(space ? spaceMark : nbspMark)) / 2.0)));
        Canvas.TextOut(X + c.X + offset, Top, space ? spaceMark : nbspMark);
    }
    Canvas.Brush = savedBrush;
}

// Here the space before runs downwards from Top, so its fill is Width by SpaceBefore, and the
// overline becomes a vertical line along Left. The brush is clear on return, as after Draw.
void TFontInfo::DrawVertical(const TDVRawByteString& s, TCanvas& Canvas, TDVTextDrawStates DrawState,
    const TDVStyle* DVStyle, int Width, int Height, int Top, int Left, int SpaceBefore, int) const
{
    const QString text = TextOf(s, Unicode, Charset);
    Canvas.TextOut(Left, Top + SpaceBefore, text);
    if (SpaceBefore != 0) {
        if (DrawState.Contains(dvtsSelected) && text.isEmpty() && DVStyle)
            ApplyColor(Canvas, DVStyle, DrawState - dvtsSelected, false, dvcmColor);
        if (Canvas.Brush.Style != TBrushStyle::bsClear)
            Canvas.FillRect(QRect(Left, Top, Width, SpaceBefore));
    }
    Canvas.Brush.Style = TBrushStyle::bsClear;
    if (StyleEx.Contains(dvfsOverline)) {
        Canvas.Pen.Color = Canvas.Font.Color();
        Canvas.Pen.Style = TPenStyle::psSolid;
        Canvas.MoveTo(Left, Top);
        Canvas.LineTo(Left, Top + Height);
    }
}
