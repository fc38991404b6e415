// Work that keeps the user waiting, done off the window's thread under the busy cursor while the windows go on painting; the busy cursor shown at once.
#pragma once

#include <Qt>

#include <functional>

// A busy cursor over every window of the program from its making until Release() or the end of
// its life, on the screen before the making returns: everything the windows have pending reaches
// the screen first (a menu just chosen from is gone), then the cursor.
class TBusyCursor
{
public:
    explicit TBusyCursor(Qt::CursorShape Shape = Qt::WaitCursor);
    ~TBusyCursor() { Release(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

    // Gives the cursor back (once; later calls do nothing).
    void Release();

private:
    bool FHeld = true;
};

// Runs work on a thread of its own and returns when it is done, rethrowing what it threw. First
// the busy cursor shows (TBusyCursor); while the work runs, the window's thread serves its
// events (paints, timers, the program's own calls, a window the program closes), also after the
// program has asked its event loops to end, but the user's keys and clicks and requests to close a
// window are dropped: the program is busy. Work must not touch windows.
void RunBusy(const std::function<void()>& work);
