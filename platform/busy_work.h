// Work that keeps the user waiting, done off the window's thread under the busy cursor while the windows go on painting.
#pragma once

#include <functional>

// Runs work on a thread of its own and returns when it is done, rethrowing what it threw. First
// the busy cursor is set and everything the windows have pending reaches the screen (a menu just
// chosen from is gone, the cursor shows); while the work runs, the window's thread serves its
// events (paints, timers, the program's own calls, a window the program closes), also after the
// program has asked its event loops to end, but the user's keys and clicks and requests to close a
// window are dropped: the program is busy. Work must not touch windows.
void RunBusy(const std::function<void()>& work);
