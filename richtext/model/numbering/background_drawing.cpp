// Drawing and printing a document's background: the colour, and the picture laid out by its style.
#include "richtext/model/numbering/background.h"

#include "platform/canvas.h"
#include "richtext/model/drawing/device_drawing.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/screen_and_device.h"

#include <QPainter>

namespace {

long long FloorDiv(long long a, long long b)
{
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Calls Put with the corner of every tile of a grid of Width by Height tiles whose corner lies at
// Origin, for the tiles that meet Part.
template <typename TPut> void ForEachTile(QPoint Origin, int Width, int Height, const QRect& Part, TPut Put)
{
    if (Width <= 0 || Height <= 0 || Part.isEmpty())
        return;
    const long long firstCol = FloorDiv(Part.left() - (long long)Origin.x(), Width);
    const long long lastCol = FloorDiv(Part.right() - (long long)Origin.x(), Width);
    const long long firstRow = FloorDiv(Part.top() - (long long)Origin.y(), Height);
    const long long lastRow = FloorDiv(Part.bottom() - (long long)Origin.y(), Height);
    for (long long row = firstRow; row <= lastRow; ++row)
        for (long long col = firstCol; col <= lastCol; ++col)
            Put(int(Origin.x() + col * Width), int(Origin.y() + row * Height));
}

// Where a picture of w by h lies in an area of Width by Height for the styles that place it once,
// relative to the area's corner.
QPoint PlacedAt(TBackgroundStyle Style, int Width, int Height, int w, int h)
{
    switch (Style) {
    case bsCentered: return {(Width - w) / 2, (Height - h) / 2};
    case bsTopRight: return {Width - w, 0};
    case bsBottomLeft: return {0, Height - h};
    case bsBottomRight: return {Width - w, Height - h};
    default: return {0, 0};
    }
}

bool PlacedOnce(TBackgroundStyle Style)
{
    return Style >= bsCentered && Style <= bsBottomRight;
}

void FillWith(TCanvas& Canvas, const QRect& Rect, TColor Color)
{
    const TBrush saved = Canvas.Brush;
    Canvas.Brush.Color = Color;
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.FillRect(Rect);
    Canvas.Brush = saved;
}

} // namespace

void TDVBackground::Draw(TCanvas& Canvas, QRect Rect, int HOffs, int VOffs, int Left, int Top, int Width, int Height,
    TColor Color, bool Clipping, bool PrintSimulation)
{
    const TDVGraphic* picture = FImageCopy ? FImageCopy.get() : FImage.get();
    const bool placed = Style != bsNoBitmap && picture && !picture->Empty();
    if (Clipping) {
        Canvas.Save();
        Canvas.IntersectClipRect(Rect);
    }
    const bool covered = placed && !DVIsGraphicTransparent(*picture) && !PlacedOnce(Style);
    if (Color != clNone && !covered)
        FillWith(Canvas, Rect, Color);
    const QImage image = placed ? picture->ToImage() : QImage();
    if (!image.isNull()) {
        const int w = image.width(), h = image.height();
        // A negative size draws the picture at its own.
        const auto put = [&](int x, int y, int width, int height) {
            if (PrintSimulation)
                DVPictureToDevice(Canvas, x, y, width, height, nullptr, image, false);
            else if (width < 0)
                Canvas.Draw(x, y, image);
            else
                Canvas.StretchDraw(QRect(x, y, width, height), image);
        };
        switch (Style) {
        case bsStretched:
            put(Left, Top, Width, Height);
            break;
        case bsTiled:
        case bsTiledAndScrolled: {
            // Fixed tiles start at the area's corner; scrolled ones move with the text.
            const bool scrolled = Style == bsTiledAndScrolled;
            const QPoint origin(Left - (scrolled ? HOffs : 0), Top - (scrolled ? VOffs : 0));
            ForEachTile(origin, w, h, Rect, [&](int x, int y) { put(x, y, -1, -1); });
            break;
        }
        default: {
            const QPoint at = PlacedAt(Style, Width, Height, w, h);
            put(Left + at.x(), Top + at.y(), -1, -1);
            break;
        }
        }
    }
    if (Clipping)
        Canvas.Restore();
}

void TDVBackground::Print(TCanvas& Canvas, const QRect& ARect, const QRect& AFullRect, const TDVScreenAndDevice& sad,
    TColor Color, bool, const void*, TCustomDVData* PrintingDVData, int ItemBackgroundLayer)
{
    if (ARect.isEmpty())
        return;
    const TDVGraphic* picture = FImage.get();
    const bool hasPicture = picture && !picture->Empty();
    Canvas.Save();
    Canvas.IntersectClipRect(ARect);
    if (Color != clNone && (!hasPicture || Style == bsNoBitmap || PlacedOnce(Style)))
        FillWith(Canvas, ARect, Color);
    // The picture is printed through a bitmap of its screen size: on the colour when one is given;
    // a picture that may be transparent and has no colour lies over what the printed document
    // draws behind each placement.
    const int w = hasPicture ? DVXToDevice(picture->Width(), sad) : 0;
    const int h = hasPicture ? DVYToDevice(picture->Height(), sad) : 0;
    if (Style != bsNoBitmap && w > 0 && h > 0) {
        const QImage image = picture->ToImage();
        const bool behind = Color == clNone && DVIsGraphicTransparent(*picture);
        QImage work(picture->Width(), picture->Height(), QImage::Format_ARGB32_Premultiplied);
        const auto prepare = [&](int x, int y) {
            work.fill(Color == clNone ? QColor(Qt::transparent) : ToQColor(Color));
            if (behind && PrintingDVData)
                PrintingDVData->DrawBackToBitmap(DVXToScreen(x, sad), DVYToScreen(y, sad), work, sad, ItemBackgroundLayer, false);
            QPainter painter(&work);
            painter.drawImage(0, 0, image);
        };
        if (!behind)
            prepare(0, 0);
        // Device coordinates; the canvas clip cuts what lies outside the printed part.
        const auto print = [&](int x, int y, int width, int height) {
            if (!QRect(x, y, width, height).intersects(ARect))
                return;
            if (behind)
                prepare(x, y);
            DVPictureToDevice(Canvas, x, y, width, height, nullptr, work, false);
        };
        switch (Style) {
        case bsStretched:
            print(AFullRect.left(), AFullRect.top(), AFullRect.width(), AFullRect.height());
            break;
        case bsTiled:
        case bsTiledAndScrolled:
            ForEachTile(AFullRect.topLeft(), w, h, ARect, [&](int x, int y) { print(x, y, w, h); });
            break;
        default: {
            const QPoint at = PlacedAt(Style, AFullRect.width(), AFullRect.height(), w, h);
            print(AFullRect.left() + at.x(), AFullRect.top() + at.y(), w, h);
            break;
        }
        }
    }
    Canvas.Restore();
}
