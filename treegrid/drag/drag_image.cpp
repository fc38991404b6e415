/*
 * Holds the picture of a drag, gives it an alpha channel of its own and, when the system does not
 * draw it, shows it in a borderless window that follows the pointer. PrepareDrag stores the
 * picture and sets the states that showing, moving and hiding test; EndDrag undoes this and also
 * runs at the start of PrepareDrag and in the destructor, so a drag does not inherit the previous
 * window. Colour key, fade and pre-blend bias go into the stored picture, so they must be set
 * before PrepareDrag.
 */
#include "treegrid/drag/drag_image.h"

#include "treegrid/tree_routines.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// The states compared as a whole. disSystemSupport is among them so that a picture the system
// draws matches neither the visible nor the ready-to-show combination.
constexpr TLTDragImageStates kDragImageStates{disHidden, disInDrag, disPrepared, disSystemSupport};

int ClampBias(int value) { return std::clamp(value, -128, 127); }

} // namespace

TLTDragImage::TLTDragImage() = default;

TLTDragImage::~TLTDragImage() { EndDrag(); }

void TLTDragImage::SetTransparency(TLTTransparency value) { FTransparency = std::clamp(value, 0, 255); }

void TLTDragImage::SetPreBlendBias(TLTBias value) { FPreBlendBias = ClampBias(value); }

void TLTDragImage::SetPostBlendBias(TLTBias value) { FPostBlendBias = ClampBias(value); }

void TLTDragImage::PrepareDrag(const QImage& dragImage, QPoint imagePosition, QPoint hotSpot,
                               const QMimeData* dataObject)
{
    EndDrag();
    // Recorded even for a null picture. EndDrag leaves this flag alone, so it holds until the next
    // PrepareDrag.
    FStates.Set(disSystemSupport, dataObject != nullptr);
    if (dragImage.isNull())
        return;
    // ARGB32 stores one QRgb per pixel, which the scan-line casts in BuildAlphaChannel rely on.
    const QImage source = dragImage.convertToFormat(QImage::Format_ARGB32);
    FLastPosition = hotSpot;
    if (FPreBlendBias != 0) {
        FDragImage = QImage(source.size(), QImage::Format_ARGB32);
        FDragImage.fill(0);
        BlendBitmapRect(&source, &FDragImage, source.rect(), QPoint(0, 0), brmConstant, 255, FPreBlendBias);
    } else {
        FDragImage = source;
    }
    // The key is matched against the unbiased source, because the bias may already have shifted
    // the key colour in FDragImage.
    BuildAlphaChannel(source);
    FImagePosition = imagePosition;
    FStates += TLTDragImageStates{disHidden, disInDrag, disPrepared};
}

void TLTDragImage::BuildAlphaChannel(const QImage& source)
{
    const int width = FDragImage.width();
    const int height = FDragImage.height();
    // The longer side scales both axes, which keeps the fade circular; as a double it also keeps
    // the divisions below from truncating.
    const double size = std::max(width, height);
    const TColor key = FColorKey == clNone ? clNone : ColorToRGB(FColorKey);
    const QRgb keyRgb = key == clNone ? 0 : qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(FDragImage.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int alpha = 255;
            if (key != clNone && (in[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF)) {
                alpha = 0;
            } else if (FFade) {
                // A bell curve: opaque in the centre, fading towards the borders.
                const double dx = (x - width / 2) / size;
                const double dy = (y - height / 2) / size;
                // In a 100 x 100 picture the centre pixel gets 255, x = 75 on the middle row gets
                // 255 * exp(-2), rounded to 35, and x = 0 there gets 5.
                alpha = static_cast<int>(std::nearbyint(255 * std::exp(-8 * std::sqrt(dx * dx + dy * dy))));
            }
            line[x] = (line[x] & 0xFFFFFF) | (static_cast<QRgb>(alpha) << 24);
        }
    }
}

QImage TLTDragImage::BlendedImage() const
{
    if (FDragImage.isNull())
        return {};
    // The copy shares its pixels until scanLine detaches it, so the prepared picture stays
    // unchanged and can be blended again.
    QImage image = FDragImage;
    // Faded or keyed pictures blend each pixel by the transparency times its own alpha, others by the
    // transparency alone.
    const bool perPixel = FFade || FColorKey != clNone;
    // Without the clamp a channel would wrap: 250 with a bias of 20 is 270, which qRgba would cut
    // to 14.
    const auto channel = [&](int c) { return std::clamp(c + FPostBlendBias, 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // At transparency 128 an opaque pixel gets 128 * 255 >> 8 = 127 and a keyed one stays
            // at 0.
            const int alpha = perPixel ? (FTransparency * qAlpha(p)) >> 8 : FTransparency;
            line[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), alpha);
        }
    }
    return image;
}

bool TLTDragImage::IsVisible() const
{
    return FStates * kDragImageStates == TLTDragImageStates{disInDrag, disPrepared};
}

void TLTDragImage::ShowDragImage()
{
    if (FStates * kDragImageStates != TLTDragImageStates{disHidden, disInDrag, disPrepared})
        return;
    FStates -= TLTDragImageStates(disHidden);
    // Built at the first showing and reused after a hide, so the blending is done once per drag.
    if (!FWindow) {
        FWindow = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint
                                                        | Qt::WindowTransparentForInput);
        FWindow->setAttribute(Qt::WA_TranslucentBackground);
        FWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
        FWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        FWindow->setPixmap(QPixmap::fromImage(BlendedImage()));
        FWindow->resize(FDragImage.size());
    }
    FWindow->move(FImagePosition);
    FWindow->show();
}

void TLTDragImage::HideDragImage()
{
    if (!IsVisible())
        return;
    FStates += TLTDragImageStates(disHidden);
    if (FWindow)
        FWindow->hide();
}

QPoint TLTDragImage::RestrictedDelta(QPoint p) const
{
    const int dx = FRestriction == dmrVerticalOnly ? 0 : FLastPosition.x() - p.x();
    const int dy = FRestriction == dmrHorizontalOnly ? 0 : FLastPosition.y() - p.y();
    return QPoint(dx, dy);
}

bool TLTDragImage::WillMove(QPoint p) const
{
    return IsVisible() && !RestrictedDelta(p).isNull();
}

bool TLTDragImage::DragTo(QPoint p, bool forceRepaint)
{
    const QPoint delta = RestrictedDelta(p);
    const bool result = !delta.isNull() || forceRepaint;
    if (result && IsVisible()) {
        // The delta is last minus new, hence the subtraction: from (100, 100) to (110, 95) it is
        // (-10, 5), and the picture moves 10 right and 5 up.
        FImagePosition -= delta;
        if (FWindow)
            FWindow->move(FImagePosition);
    }
    // Both axes are stored, so movement along a restricted axis is dropped and does not add up.
    FLastPosition = p;
    return result;
}

QRect TLTDragImage::GetDragImageRect() const
{
    return IsVisible() ? QRect(FImagePosition, FDragImage.size()) : QRect();
}

void TLTDragImage::EndDrag()
{
    // Must come before the states are cleared, since hiding tests them through IsVisible. It sets
    // disHidden, which the next line removes again.
    HideDragImage();
    FStates -= TLTDragImageStates{disInDrag, disPrepared, disHidden};
    FDragImage = QImage();
    FWindow.reset();
}
