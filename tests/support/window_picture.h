// Pictures of windows as a user sees them: a window together with a popup of it (a dropped-down list, a tip).
#pragma once

#include <QImage>

class QWidget;

// Window's picture with popup drawn where it lies on the screen over and around it; the area
// around the window that the popup does not cover is white.
QImage GrabWithPopup(QWidget& window, QWidget& popup);
