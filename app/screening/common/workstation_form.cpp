/*
 * Builds the two fonts and the frame of a fixed-size tool window. SetupToolWindow sets the size
 * before it centres, because CentreOnScreen works from the window's current width and height.
 */
#include "app/screening/common/workstation_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

QFont WorkstationFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

QFont ArialFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetupToolWindow(QWidget* window, const QString& caption, int width, int height)
{
    window->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(caption);
    window->setFont(WorkstationFont());
    window->setFixedSize(width, height);
    CentreOnScreen(window);
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all the window stays where it is.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // On an available area of 1920 x 1040 at 0,0 the centre is 959,519, so a 400 x 300 window gets
    // its corner at 759,369.
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}
