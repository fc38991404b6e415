// Device-dependent drawing helpers: canvas resolutions, outline metrics, stretched bitmaps, text widths.
#pragma once

#include "platform/text/text_backend.h"
#include "richtext/model/items/item_options.h"
#include "richtext/model/drawing/screen_and_device.h"

#include "platform/canvas.h"

#include <QImage>
#include <QRect>

#include <optional>

// Device resolution from the canvas, screen resolution of the engine.
void DVInitScreenAndDevice(TDVScreenAndDevice& sd, const TCanvas& Canvas);
// A device rectangle in screen pixels, each side by its axis.
QRect DVRectToScreen(const QRect& Rect, const TDVScreenAndDevice& sd);
// Metrics of the canvas font that carry its own sub- and superscript
// sizes; none when the font has no such table.
std::optional<TTextMetrics> DVGetOutlineTextMetrics(const TCanvas& Canvas);

// Width in pixels of raw item text in the canvas font; zero-width
// characters (U+200B, U+2060) take no room. ANSI text is read in the code
// page of the font's charset.
int DVUTextWidth(const TDVRawByteString& s, const TCanvas& Canvas, TDVItemOptions Options);

// Stretches a bitmap into (X, Y, Width, Height): with smoothing, or pixel
// by pixel.
void DVStretchDrawBitmapHalftone(TCanvas& Canvas, int X, int Y, const QImage& Bitmap, int Height, int Width);
void DVStretchDrawBitmapDIB(TCanvas& Canvas, int X, int Y, const QImage& Bitmap, int Height, int Width);
// Draws a bitmap at (X, Y); a negative Width or Height means the bitmap's
// own; with sd both are scaled from screen to device. ByCanvas draws
// through the canvas's own stretching, otherwise the halftone setting
// chooses between the two routines above.
void DVPictureToDevice(TCanvas& Canvas, int X, int Y, int Width, int Height, const TDVScreenAndDevice* sd,
    const QImage& Bitmap, bool ByCanvas);
