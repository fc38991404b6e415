/*
 * Draws a horizontal band either solid or as a repeated pattern of filled pieces. The drawing
 * function clips to the band, scales the repeat length to the font's resolution, asks for one
 * period of the pattern and steps it from left to right. Canvas state is saved first, so each
 * later exit has to restore it.
 */
#include "richtext/model/drawing/line_pattern.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int RoundPatternLength(double v)
{
    return int(std::nearbyint(v));
}

// One element of a pattern: where it starts after the previous element's
// start, and how long it is.
struct TStep
{
    int Offset;
    int Length;
};

// The elements of one period, the first starting at 0; the period is the
// offset of the next repetition.
struct TPattern
{
    std::vector<TStep> Steps;
    int Period;
};

// Lengths follow the scaled period L when ByLength is set, else the line width W. Each offset
// counts from the start of the previous element, not from the start of the period. For a dash and
// dot with L 96, the dash covers 0 to 55, the dot starts at 69 and is 14 long, and the period is
// 69 + 27 = 96.
TPattern PatternOf(int Kind, int L, int W, bool ByLength)
{
    switch (Kind) {
    case dvlpDotsByLength:
        return ByLength ? TPattern{{{0, RoundPatternLength(L / 2.0)}}, L} : TPattern{{{0, W}}, 2 * W};
    case dvlpDashes:
        return ByLength ? TPattern{{{0, RoundPatternLength(2.0 * L / 3)}}, L} : TPattern{{{0, 2 * W}}, 3 * W};
    case dvlpDashDot:
        if (ByLength)
            return {{{0, RoundPatternLength(4.0 * L / 7)}, {RoundPatternLength(5.0 * L / 7), RoundPatternLength(L / 7.0)}},
                RoundPatternLength(5.0 * L / 7) + RoundPatternLength(2.0 * L / 7)};
        return {{{0, 2 * W}, {3 * W, W}}, 5 * W};
    case dvlpDashDotDot:
        // With L 96 the dash is 36 long, and the dots, each 12 long, start at 48 and at 48 + 24 =
        // 72.
        if (ByLength)
            return {{{0, RoundPatternLength(3.0 * L / 8)}, {RoundPatternLength(L / 2.0), RoundPatternLength(L / 8.0)},
                        {RoundPatternLength(L / 4.0), RoundPatternLength(L / 8.0)}},
                RoundPatternLength(L / 2.0) + 2 * RoundPatternLength(L / 4.0)};
        return {{{0, 2 * W}, {3 * W, W}, {2 * W, W}}, 7 * W};
    default: // dots
        return {{{0, W}}, 2 * W};
    }
}

} // namespace

void DVDrawLinePattern(
    TCanvas& Canvas, TColor Color, int Kind, int Base, int Y, int Right, int Left, int Width)
{
    if (Width <= 0 || Right <= Left)
        return;
    const int top = Y - Width / 2;
    Canvas.Save();
    // Segments and dots are cut at Right.
    Canvas.IntersectClipRect(QRect(Left, top, Right - Left, Width));
    Canvas.Pen.Style = TPenStyle::psInsideFrame;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    // Kinds outside the enum are drawn solid too, so PatternOf gets only patterned kinds.
    if (Kind == dvlpSolid || Kind < dvlpSolid || Kind > dvlpDashDotDot) {
        if (Width == 1) {
            Canvas.Pen.Color = Color;
            Canvas.Pen.Width = 1;
            Canvas.Pen.Style = TPenStyle::psSolid;
            Canvas.MoveTo(Left, Y);
            Canvas.LineTo(Right, Y);
        } else {
            Canvas.Brush.Color = Color;
            Canvas.Brush.Style = TBrushStyle::bsSolid;
            Canvas.FillRect(QRect(Left, top, Right - Left, Width));
        }
        Canvas.Restore();
        return;
    }
    Canvas.Brush.Color = Color;
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Pen.Style = TPenStyle::psClear;
    const bool byLength = Base > 0 && Kind != dvlpDots;
    // A Base of 72 at 120 pixels per inch gives 90. A small Base can round to 0, which the minimum
    // period below allows for.
    const int L = Base > 0 ? RoundPatternLength(double(Base) * Canvas.Font.PixelsPerInch() / 96) : 0;
    const TPattern pattern = PatternOf(Kind, L, Width, byLength);
    // At widths of 1 or 2 pixels the dots are drawn as small rectangles.
    const bool circles = Kind == dvlpDots && Width > 2;
    // A pattern of zero length would never advance.
    const int period = std::max(pattern.Period, 1);
    for (int start = Left; start < Right; start += period) {
        int x = start;
        for (const TStep& step : pattern.Steps) {
            x += step.Offset;
            if (x >= Right)
                break;
            // Rounding can shrink an element to nothing; its offset has already been added, so
            // later elements keep their places.
            if (step.Length <= 0)
                continue;
            if (circles)
                Canvas.Ellipse(QRect(x, top, step.Length, Width));
            else
                Canvas.FillRect(QRect(x, top, step.Length, Width));
        }
    }
    Canvas.Restore();
}
