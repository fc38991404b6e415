// The sound output library of the program: started once, early and off the window's thread, without starting sound servers the program does not use.
#pragma once

// Starting the library lists every sound device of the machine, which takes a while (each sound
// server the system's sound configuration names is asked); the program does it once, at start-up,
// on a thread of its own. A sound server of a kind the program never plays through (JACK) is not
// started by that listing; one already running is only asked.

// Starts the library on a worker thread, unless it is started or starting already. The program
// calls it once its application object exists: the toolkit changes the environment while it
// starts, and the listing reads the environment.
void PrepareSoundLibrary();

// Waits until the library has started (starting it now when nothing did) and answers whether it
// could; call it off the window's thread.
bool WaitForSoundLibrary();

// Lets the started library go after it found no device to play through or could not open one:
// the next use starts it afresh and so finds a device or sound server that has come since. Only
// while no stream of the library is open.
void DiscardSoundLibrary();
