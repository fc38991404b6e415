/*
 * Keeps equally sized ARGB cells addressed by index, cuts them from single images or strips, and
 * paints them through a canvas plain, greyed, tinted or with an overlay cell on top. Changes to
 * the cells or their size run the registered listeners, and destruction runs their destroyed
 * callbacks. Overlay slots hold cell indexes rather than images, so a slot is resolved only when
 * it is drawn.
 */
#include "platform/image_list.h"

#include "platform/canvas.h"

#include <algorithm>
#include <cstddef>
#include <utility>


TImageList::TImageList(int width, int height)
    : FWidth(width)
    , FHeight(height)
{
}

void TImageList::SetSize(int width, int height)
{
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    // Cells of the old size are dropped, not rescaled, so the images must be added again.
    FImages.clear();
    Changed();
}

int TImageList::AddMasked(const QImage& image, TColor maskColor)
{
    // Starts transparent, so a smaller image leaves a clear margin at the right and bottom; a
    // larger one is cropped.
    QImage cell(FWidth, FHeight, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    const TColor mask = maskColor == clNone ? clNone : ColorToRGB(maskColor);
    const QRgb maskRgb = mask == clNone ? 0 : qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < std::min(FHeight, src.height()); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < std::min(FWidth, src.width()); ++x) {
            const QRgb p = in[x];
            // Alpha is left out of the comparison, so a half-transparent pixel in the mask colour
            // is cleared too. With clNone every pixel is copied as it is.
            if (mask != clNone && (p & 0xFFFFFF) == (maskRgb & 0xFFFFFF))
                out[x] = 0;
            else
                out[x] = p;
        }
    }
    FImages.append(cell);
    Changed();
    return Count() - 1;
}

int TImageList::AddStrip(const QImage& strip, TColor maskColor)
{
    if (strip.isNull())
        return 0;
    // An empty list takes square cells from the strip's height: a strip of 64 by 16 gives four
    // cells of 16 by 16. A filled list keeps its size, and a remainder narrower than a cell is
    // ignored.
    if (FImages.isEmpty() && (FWidth != strip.height() || FHeight != strip.height())) {
        FWidth = strip.height();
        FHeight = strip.height();
    }
    const int n = FWidth > 0 ? strip.width() / FWidth : 0;
    // Listeners run once for each cell, through AddMasked.
    for (int i = 0; i < n; ++i)
        AddMasked(strip.copy(i * FWidth, 0, FWidth, FHeight), maskColor);
    return n;
}

void TImageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FImages.remove(index);
    Changed();
}

void TImageList::Clear()
{
    if (FImages.isEmpty())
        return;
    FImages.clear();
    Changed();
}

// An index out of range gives a null image, which the drawing methods take as nothing to draw.
QImage TImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return QImage();
    return FImages[index];
}

void TImageList::SetOverlay(int slot, int imageIndex)
{
    if (slot >= 0 && slot < OverlayCount)
        FOverlays[static_cast<std::size_t>(slot)] = imageIndex;
}

int TImageList::Overlay(int slot) const
{
    return slot >= 0 && slot < OverlayCount ? FOverlays[static_cast<std::size_t>(slot)] : -1;
}

QImage TImageList::DisabledImage(const QImage& image)
{
    // Grey, lightened towards the button face, keeping the shape.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const TColor face = ColorToRGB(clBtnFace);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const int grey = qGray(p);
            // Halfway between the grey and the face colour: grey 100 with a face component of 240
            // gives 170.
            const int r = (grey + GetRValue(face)) / 2;
            const int g = (grey + GetGValue(face)) / 2;
            const int b = (grey + GetBValue(face)) / 2;
            row[x] = qRgba(r, g, b, qAlpha(p));
        }
    }
    return out;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const
{
    const QImage img = Image(index);
    if (img.isNull())
        return;
    canvas.Draw(x, y, enabled ? img : DisabledImage(img));
}

void TImageList::DrawBlended(TCanvas& canvas, int x, int y, int index, TColor blendColor, bool enabled) const
{
    QImage img = Image(index);
    if (img.isNull())
        return;
    if (!enabled)
        img = DisabledImage(img);
    if (blendColor != clNone) {
        const TColor c = ColorToRGB(blendColor == clDefault ? clHighlight : blendColor);
        for (int row = 0; row < img.height(); ++row) {
            // The non-const scanLine detaches the shared pixels first, so the tint does not reach
            // the stored cell.
            QRgb* p = reinterpret_cast<QRgb*>(img.scanLine(row));
            for (int col = 0; col < img.width(); ++col) {
                const QRgb v = p[col];
                p[col] = qRgba((qRed(v) + GetRValue(c)) / 2, (qGreen(v) + GetGValue(c)) / 2,
                               (qBlue(v) + GetBValue(c)) / 2, qAlpha(v));
            }
        }
    }
    canvas.Draw(x, y, img);
}

void TImageList::DrawOverlay(TCanvas& canvas, int x, int y, int index, int overlaySlot, bool enabled) const
{
    Draw(canvas, x, y, index, enabled);
    const int overlay = Overlay(overlaySlot);
    // Overlay answers -1 for a slot out of range, and then only the base image is drawn.
    if (overlay >= 0)
        Draw(canvas, x, y, overlay, enabled);
}

TImageList::~TImageList()
{
    // Moved out first, so a callback that calls RemoveChangeListener does not alter the container
    // being walked.
    const auto listeners = std::move(FListeners);
    for (const auto& [id, listener] : listeners)
        if (listener.Destroyed)
            listener.Destroyed();
}

// The id is what RemoveChangeListener needs; either callback may be empty and is then skipped.
int TImageList::AddChangeListener(std::function<void()> listener, std::function<void()> destroyed)
{
    const int id = FNextListener++;
    FListeners[id] = TListener{std::move(listener), std::move(destroyed)};
    return id;
}

void TImageList::RemoveChangeListener(int id)
{
    FListeners.erase(id);
}

void TImageList::Changed()
{
    // Walks a copy, so listeners may add or remove entries while it runs; one removed during the
    // round is still called in it.
    const auto listeners = FListeners;
    for (const auto& [id, listener] : listeners)
        if (listener.Changed)
            listener.Changed();
}
