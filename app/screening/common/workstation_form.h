// Shared look of the workstation's small windows: tool windows of a fixed client size, centred, in the program's font.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The workstation's dialog font ("MS Sans Serif", 11 pixels, with look-alikes where it is missing).
QFont WorkstationFont();
// "Arial" at the given pixel size, bold when asked (with a metric-compatible look-alike).
QFont ArialFont(int pixelSize, bool bold);

// Makes window a tool window with the caption and a fixed client area of width x height,
// in the workstation font.
void SetupToolWindow(QWidget* window, const QString& caption, int width, int height);
// Centres window on the screen it is on (the primary one before it is shown).
void CentreOnScreen(QWidget* window);
