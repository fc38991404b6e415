// Whether the program is on its way out, which long loops of its own ask so as to stop early.
#pragma once

// True once the program was told to leave its event loops (QCoreApplication::exit or quit, the
// last window closed) or its application object is going or gone.
bool ApplicationEnding();
