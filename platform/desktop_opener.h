// Handing a file to the program the desktop opens its type with, and hearing when none took it.
#pragma once

#include <QString>

#include <functional>

// Asks the desktop's opener (xdg-open; the toolkit's desktop services where there is none) to
// open the file. False when it could not be handed over; otherwise OnEnded runs once the opener
// has ended (at once for the toolkit's services), and when the opener reports that no program
// took it (an exit code other than 0), OnFailure runs after it; both from the event loop, through
// the platform guard. An opener that starts the program itself ends only with the program.
bool OpenWithDesktop(const QString& FileName, std::function<void()> OnFailure, std::function<void()> OnEnded = {});
