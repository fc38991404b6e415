// The pointer's picture as an X server shows it, read through a connection of its own.
#pragma once

#include <QImage>

// The cursor the X server of $DISPLAY shows at the pointer now, as that server has it (what the
// program asked and has not yet sent does not count); a null picture without such a server.
QImage CursorOnScreen();
