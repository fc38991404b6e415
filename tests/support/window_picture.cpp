/*
 * Paints a window and its popup into one image, placed as they lie on the screen and enlarged to
 * hold both.
 */
#include "window_picture.h"

#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QWidget>

QImage GrabWithPopup(QWidget& window, QWidget& popup)
{
    const QPoint origin = window.mapToGlobal(QPoint());
    const QRect placed(popup.mapToGlobal(QPoint()) - origin, popup.size());
    // A popup of 100x60 at (-20, 80) on a 200x100 window gives a 220x140 picture, with the window
    // drawn at (20, 0) and the popup at (0, 80).
    const QRect whole = QRect(QPoint(), window.size()).united(placed);
    QImage picture(whole.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(-whole.topLeft(), window.grab());
    painter.drawPixmap(placed.topLeft() - whole.topLeft(), popup.grab());
    return picture;
}
