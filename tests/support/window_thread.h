// Running a piece of a test on the window's thread from another thread, as a worker asks that thread for something.
#pragma once

#include <functional>

// Runs action on the window's (the application's) thread and waits for it, a minute at most, for
// a thread that something holds; at once when called there. False when it did not run in time.
bool RunOnWindowThread(const std::function<void()>& action);
