// Screen and output-device resolutions, and scaling between them.
#pragma once

// Pixels per inch of the screen and of the output device, and the margins
// of the formatted area in device pixels.
struct TDVScreenAndDevice
{
    int ppixScreen = 0;
    int ppiyScreen = 0;
    int ppixDevice = 0;
    int ppiyDevice = 0;
    int LeftMargin = 0;
    int RightMargin = 0;
    // On paper, the width and height of a page's text area in device pixels: what holds the words
    // laid out for it. None (0) on screen, where a document grows to hold its words.
    int PageWidth = 0;
    int PageHeight = 0;
    // On paper, while a table asks whether its words fit a page: the minimum widths of documents
    // are those of their words, without the indents that give way to them on paper.
    bool WordsOnly = false;
};

// Number * Numerator / Denominator with a 64-bit intermediate, rounded half
// away from zero; -1 when Denominator is 0 or the result does not fit.
int MulDiv(int Number, int Numerator, int Denominator);

// Lengths read from files are limited to this many pixels either way, so that no sum of them
// overflows.
inline constexpr int DVMaxItemLength = 1000000;
int DVClampLength(int Value);
// A vertical length on the device (a gap, a line's height) as laid out: on paper no taller than
// the page's text area, beyond which it would end at the page break anyway; as it is on screen.
int DVWithinPageHeight(int Y, const TDVScreenAndDevice& sd);

int DVXToDevice(int X, const TDVScreenAndDevice& sd);
int DVYToDevice(int Y, const TDVScreenAndDevice& sd);
int DVXToScreen(int X, const TDVScreenAndDevice& sd);
int DVYToScreen(int Y, const TDVScreenAndDevice& sd);

// Left <= X < Left + Width and Top <= Y < Top + Height.
bool DVPointInRect(int X, int Y, int Left, int Top, int Width, int Height);

// Screen resolution used by the engine: the override when above 0 (tests
// fix it at 96), else the primary screen's.
void DVSetPixelsPerInchOverride(int Value);
int DVPixelsPerInchOverride();
int DVGetPixelsPerInch();

// Whether bitmaps are stretched with smoothing when drawn on a device.
void DVSetHalftoneStretching(bool Value);
bool DVHalftoneStretching();
