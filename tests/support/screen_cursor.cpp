/*
 * Copies the cursor image that XFixes reports over a short-lived X connection into a QImage, which
 * stays null when the display, the extension or the image is not to be had.
 */
#include "screen_cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

QImage CursorOnScreen()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    QImage picture;
    int eventBase = 0;
    int errorBase = 0;
    if (XFixesQueryExtension(display, &eventBase, &errorBase)) {
        if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
            picture = QImage(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
            // XFixes keeps each 32-bit pixel in an unsigned long, which can be 64 bits wide, so
            // pixels are narrowed one by one.
            for (int y = 0; y < cursor->height; ++y)
                for (int x = 0; x < cursor->width; ++x)
                    picture.setPixel(x, y, static_cast<QRgb>(cursor->pixels[y * cursor->width + x]));
            XFree(cursor);
        }
    }
    XCloseDisplay(display);
    return picture;
}
