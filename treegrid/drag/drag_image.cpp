#include "treegrid/drag/drag_image.h"

#include <algorithm>
#include <cmath>

void BuildDragAlpha(QImage& image, TColor colorKey, int transparency)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const double size = std::max(width, height);
    const TColor key = colorKey == clNone ? clNone : ColorToRGB(colorKey);
    const QRgb keyRgb = key == clNone ? 0 : qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            int alpha = 0;
            if (key == clNone || (pixel & 0xFFFFFF) != (keyRgb & 0xFFFFFF)) {
                const double dx = (x - width / 2) / size;
                const double dy = (y - height / 2) / size;
                const double bell = std::nearbyint(255 * std::exp(-8 * std::sqrt(dx * dx + dy * dy)));
                alpha = static_cast<int>(bell) * transparency / 255;
            }
            line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), alpha);
        }
    }
}
