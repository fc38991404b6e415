// Measuring Unicode item text where zero-width characters take no room: extents, caret positions, ranges.
#pragma once

#include "platform/canvas.h"
#include "richtext/model/items/item_options.h"

#include <QSize>
#include <QString>
#include <QStringView>
#include <QVector>

#include <vector>

// Widths the canvas font gives U+200B and U+2060.
int DVUZeroWidthSpaceWidth(const TCanvas& Canvas);
int DVUWordJoinerWidth(const TCanvas& Canvas);
// The extent of UTF-16 text with every U+200B and U+2060 taking no width.
QSize DVUGetTextExtentW(const TCanvas& Canvas, QStringView Text);
// How many characters fit in MaxExtent (Fit) and, when Extents is given, the cumulative extent
// after each character, zero-width characters taking no room. Raw text is ANSI or (dvioUnicode)
// UTF-16; the answer is the extent of the whole text as measured. Buffers grow with the text.
QSize DVUGetTextExtentEx(const TCanvas& Canvas, QStringView Text, QVector<int>* Extents, int& Fit, int MaxExtent);
// The same for a string at hand, measured without a copy.
QSize DVUGetTextExtentEx(const TCanvas& Canvas, const QString& Text, QVector<int>* Extents, int& Fit, int MaxExtent);
QSize DVUGetTextExtentExRaw(const TCanvas& Canvas, const TDVRawByteString& s, int MaxExtent,
    TDVItemOptions Options, QVector<int>* Extents, int& Fit);

// The characters of raw item text laid out on a canvas (its font, direction and character extra):
// display order, advance per display position (zero-width characters 0) and direction per character.
struct TDVCharPlacement
{
    QString Text;
    std::vector<int> DisplayToChar; // display position -> character index, -1 for none
    std::vector<int> Advances;      // per display position
    std::vector<bool> RightToLeft;  // per character
    TTextRunLayout Run;
    int Width = 0;
    int Height = 0;
};
// Usable when the height is above 0 and the width is within 1 pixel of ExpectedWidth (not tested
// when ExpectedWidth is negative).
bool DVUGetCharPlacement(const TCanvas& Canvas, const TDVRawByteString& s, TDVItemOptions Options,
    int ExpectedWidth, TDVCharPlacement& Placement);

// Whether raw item text holds a right-to-left character: its characters are then not drawn in
// their logical order, and places in it come from their placement, not from extents.
bool DVUHasRightToLeftChars(const TCanvas& Canvas, const TDVRawByteString& s, TDVItemOptions Options);

// Caret positions before every character and after the last (characters + 1 entries).
bool DVUGetCharPositions(const TCanvas& Canvas, const TDVRawByteString& s, std::vector<int>& Positions,
    int ExpectedWidth, TDVItemOptions Options);
// Left and right of the characters First .. First + Count - 1 (1-based), left <= right.
bool DVUGetRangeCoords(const TCanvas& Canvas, const TDVRawByteString& s, int First, int& Left, int& Right,
    int ExpectedWidth, TDVItemOptions Options, int Count);
// Advances in display order and the number of glyph clusters of the text, fitted to ExpectedWidth.
bool DVUGetGlyphPlacement(const TCanvas& Canvas, const TDVRawByteString& s, std::vector<int>& Advances,
    int& GlyphCount, int ExpectedWidth, TDVItemOptions Options);

// Draws characters First .. Last (1-based) of the text laid out from X on DrawCanvas as measured on
// MeasureCanvas, each run of them with its background, clipped to Y .. Y + Height.
bool DVUDrawCharRangeBiDi(int X, int Y, int ExpectedWidth, TDVItemOptions Options, int First, int Last,
    const TCanvas& MeasureCanvas, TCanvas& DrawCanvas, const TDVRawByteString& s, int Height);
// DVUDrawCharRangeBiDi when Use is set; otherwise false without drawing.
bool DVUDrawTextBiDi(int X, int Y, int ExpectedWidth, bool Use, TDVItemOptions Options, int First, int Last,
    const TCanvas& MeasureCanvas, TCanvas& DrawCanvas, const TDVRawByteString& s, int Height);
