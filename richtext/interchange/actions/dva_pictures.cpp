/*
 * Draws each picture with QPainter from shapes whose positions are mostly fractions of the
 * requested size, so no image files are needed. One switch picks the drawing, and three helpers
 * supply the sheets, arrows and text lines that several pictures share. The helpers leave their
 * pen and brush set on the painter, so drawing that follows must set its own. The icon function
 * collects the same picture at three sizes.
 */
#include "richtext/interchange/actions/dva_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A sheet of paper with lines of text (Lines rows) in a rectangle.
void DrawSheet(QPainter& p, const QRectF& r, int Lines)
{
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(90, 110, 160), 1));
    // Two pixels stay free at top and bottom and the rest is split evenly: a height of 14 with 4
    // lines gives a step of 2, so lines lie 4, 6, 8 and 10 below the top.
    const qreal step = (r.height() - 4) / (Lines + 1);
    for (int i = 1; i <= Lines; ++i) {
        const qreal y = r.top() + 2 + i * step;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

// A triangle pointing left or right, with a bar before it for the first and last pages.
void DrawArrow(QPainter& p, int s, bool Right, bool Bar)
{
    // At size 16, m is 4 and mid is 8: the right arrow runs from x 5 to its tip at 12, and its bar
    // fills x 12 to 14, touching the tip. The left arrow mirrors this, with its bar at x 2 to 4.
    const qreal m = s * 0.25, mid = s / 2.0;
    QPainterPath path;
    if (Right) {
        path.moveTo(m + 1, m);
        path.lineTo(s - m, mid);
        path.lineTo(m + 1, s - m);
    } else {
        path.moveTo(s - m - 1, m);
        path.lineTo(m, mid);
        path.lineTo(s - m - 1, s - m);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 70, 140));
    p.drawPath(path);
    if (Bar)
        p.drawRect(QRectF(Right ? s - m : m - 2, m, 2, s - 2 * m));
}

// Lines of text aligned left, centred or right.
void DrawAlignment(QPainter& p, int s, int Align)
{
    p.setPen(QPen(QColor(30, 30, 30), std::max(1, s / 16)));
    // The uneven lengths make the alignment visible. At size 16 they are 12, 8, 12 and 6; the line
    // of 8 starts at x 2 when left, 4 when centred and 6 when right.
    const int widths[] = {s * 3 / 4, s / 2, s * 3 / 4, s * 3 / 8};
    for (int i = 0; i < 4; ++i) {
        const int y = s / 5 + i * s / 5;
        const int w = widths[i];
        const int x = Align == 0 ? s / 8 : Align == 1 ? (s - w) / 2 : s - s / 8 - w;
        p.drawLine(x, y, x + w, y);
    }
}

} // namespace

QImage DVAPicture(TDVAPicture Picture, int Size)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int s = Size;
    switch (Picture) {
    case dvapFirst: DrawArrow(p, s, false, true); break;
    case dvapPrior: DrawArrow(p, s, false, false); break;
    case dvapNext: DrawArrow(p, s, true, false); break;
    case dvapLast: DrawArrow(p, s, true, true); break;
    case dvapPageWidth:
        DrawSheet(p, QRectF(1.5, s * 0.2, s - 3, s * 0.6), 2);
        break;
    case dvapFullPage:
        DrawSheet(p, QRectF(s * 0.25, 1.5, s * 0.5, s - 3), 4);
        break;
    // The printer body comes first so that the two sheets, painted later, lie over it.
    case dvapPrint:
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(1.5, s * 0.4, s - 3, s * 0.35), 2, 2);
        DrawSheet(p, QRectF(s * 0.25, 1.5, s * 0.5, s * 0.4), 1);
        DrawSheet(p, QRectF(s * 0.25, s * 0.65, s * 0.5, s * 0.3), 1);
        break;
    case dvapPageSetup:
        DrawSheet(p, QRectF(s * 0.15, 1.5, s * 0.6, s - 3), 4);
        p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DotLine));
        // DrawSheet leaves a white brush, which would paint over the text lines inside this frame.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(s * 0.25, s * 0.15, s * 0.4, s * 0.7));
        break;
    case dvapPortrait: DrawSheet(p, QRectF(s * 0.2, s * 0.05, s * 0.6, s * 0.9), 6); break;
    case dvapLandscape: DrawSheet(p, QRectF(s * 0.05, s * 0.2, s * 0.9, s * 0.6), 4); break;
    case dvapAlignLeft: DrawAlignment(p, s, 0); break;
    case dvapAlignCenter: DrawAlignment(p, s, 1); break;
    case dvapAlignRight: DrawAlignment(p, s, 2); break;
    }
    return image;
}

QIcon DVAIcon(TDVAPicture Picture)
{
    QIcon icon;
    // Each size is drawn afresh, so the icon need not scale a picture when one of these sizes is
    // asked for.
    for (int size : {16, 24, 32})
        icon.addPixmap(QPixmap::fromImage(DVAPicture(Picture, size)));
    return icon;
}
