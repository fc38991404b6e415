// Patterned horizontal lines: line items and custom underlines.
#pragma once

#include "platform/canvas.h"
#include "platform/colors.h"

// Kinds of DVDrawLinePattern.
enum TDVLinePatternKind {
    dvlpSolid = 0,
    dvlpDots = 1,
    dvlpDotsByLength = 2,
    dvlpDashes = 3,
    dvlpDashDot = 4,
    dvlpDashDotDot = 5
};

// Draws a band Width thick centred on Y (top Y - Width div 2) from Left to
// Right. With Base > 0 the pattern repeats every Base points at 96 pixels
// per inch (scaled to the font's resolution); with Base 0 its lengths
// follow Width. The canvas's pen and brush are left as they were.
void DVDrawLinePattern(
    TCanvas& Canvas, TColor Color, int Kind, int Base, int Y, int Right, int Left, int Width);
