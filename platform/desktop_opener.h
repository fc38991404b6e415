// Handing a file to the program the desktop opens its type with, and hearing when none took it.
#pragma once

#include <QString>

#include <functional>

// Asks the desktop's opener (xdg-open; the toolkit's desktop services where there is none) to
// open the file. False when it could not be handed over; when the opener reports later that no
// program took it (an exit code other than 0), OnFailure runs from the event loop, through the
// platform guard.
bool OpenWithDesktop(const QString& FileName, std::function<void()> OnFailure);
