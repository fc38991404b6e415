/*
 * Converts sizes between screen and device pixels, measures item text and draws images on a
 * canvas. DVPictureToDevice first settles the size and then picks the canvas's own stretching or
 * one of the two stretch routines, which differ only in the smoothing they ask of the painter.
 */
#include "richtext/model/drawing/device_drawing.h"

#include "richtext/model/text/charsets.h"
#include "richtext/model/text/unicode_text.h"

#include <QChar>
#include <QPainter>
#include <QString>

void DVInitScreenAndDevice(TDVScreenAndDevice& sd, const TCanvas& Canvas)
{
    sd.ppixDevice = Canvas.PixelsPerInchX();
    sd.ppiyDevice = Canvas.PixelsPerInchY();
    sd.ppixScreen = sd.ppiyScreen = DVGetPixelsPerInch();
}

QRect DVRectToScreen(const QRect& Rect, const TDVScreenAndDevice& sd)
{
    const int left = DVXToScreen(Rect.left(), sd);
    const int top = DVYToScreen(Rect.top(), sd);
    // The far edges are left plus width and top plus height, since QRect::right() and bottom() lie
    // one pixel short. Converting edges instead of sizes lets rectangles that touch on the device
    // still touch on the screen.
    const int right = DVXToScreen(Rect.left() + Rect.width(), sd);
    const int bottom = DVYToScreen(Rect.top() + Rect.height(), sd);
    return QRect(left, top, right - left, bottom - top);
}

std::optional<TTextMetrics> DVGetOutlineTextMetrics(const TCanvas& Canvas)
{
    TTextMetrics m = Canvas.TextMetrics();
    if (!m.HasScriptMetrics)
        return std::nullopt;
    return m;
}

int DVUTextWidth(const TDVRawByteString& s, const TCanvas& Canvas, TDVItemOptions Options)
{
    QString w = Options.Contains(dvioUnicode)
        ? DVURawToWide(s)
        : DVUItemTextToWide(s, false, DVUCharsetToCodePage(Canvas.Font.Charset()));
    w.remove(QChar(0x200B)).remove(QChar(0x2060));
    return Canvas.TextWidth(w);
}

namespace {

void Stretch(TCanvas& Canvas, int X, int Y, const QImage& Bitmap, int Height, int Width, bool Smooth)
{
    QPainter* p = Canvas.Handle();
    if (p == nullptr || Bitmap.isNull() || Width <= 0 || Height <= 0)
        return;
    // The painter is shared with other drawing, so its smoothing hint is put back afterwards.
    const bool wasSmooth = p->testRenderHint(QPainter::SmoothPixmapTransform);
    p->setRenderHint(QPainter::SmoothPixmapTransform, Smooth);
    p->drawImage(QRect(X, Y, Width, Height), Bitmap);
    p->setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
}

} // namespace

void DVStretchDrawBitmapHalftone(TCanvas& Canvas, int X, int Y, const QImage& Bitmap, int Height, int Width)
{
    Stretch(Canvas, X, Y, Bitmap, Height, Width, true);
}

void DVStretchDrawBitmapDIB(TCanvas& Canvas, int X, int Y, const QImage& Bitmap, int Height, int Width)
{
    Stretch(Canvas, X, Y, Bitmap, Height, Width, false);
}

void DVPictureToDevice(TCanvas& Canvas, int X, int Y, int Width, int Height, const TDVScreenAndDevice* sd,
    const QImage& Bitmap, bool ByCanvas)
{
    if (Width < 0)
        Width = Bitmap.width();
    if (Height < 0)
        Height = Bitmap.height();
    if (sd != nullptr) {
        // Runs after the defaults are filled in, so the bitmap's own size counts as screen pixels:
        // at 96 screen and 600 device pixels per inch, a width of 96 becomes 600. X and Y are not
        // scaled and must be device coordinates already.
        Width = DVXToDevice(Width, *sd);
        Height = DVYToDevice(Height, *sd);
    }
    if (ByCanvas) {
        Canvas.StretchDraw(QRect(X, Y, Width, Height), Bitmap);
    } else if (DVHalftoneStretching()) {
        // These routines take Height before Width, the reverse of this one, and the compiler
        // cannot notice a swap.
        DVStretchDrawBitmapHalftone(Canvas, X, Y, Bitmap, Height, Width);
    } else {
        DVStretchDrawBitmapDIB(Canvas, X, Y, Bitmap, Height, Width);
    }
}
