// Holding this whole test process for a while (SIGSTOP, then SIGCONT from a helper process), as a busy machine or a debugger holds a program.
#pragma once

#include <QTemporaryDir>

// A hold of this process for Ms milliseconds, ended by a helper process of its own: the helper
// stops the process (Start) or waits until the process has stopped itself (StopHere), lets
// Ms milliseconds pass and continues it.
class TProcessHold
{
public:
    explicit TProcessHold(int Ms) : FMs(Ms) {}
    TProcessHold(const TProcessHold&) = delete;
    TProcessHold& operator=(const TProcessHold&) = delete;

    // Has the process stopped a moment later; returns at once. False when the helper did not start.
    bool Start();
    // Stops the process now and returns once it goes on again. False when the helper did not start
    // (the process is not stopped then).
    bool StopHere();
    // Whether the hold is over: the process was stopped and goes on again.
    bool IsOver() const;

private:
    bool StartHelper(bool isStopping);

    int FMs;
    QTemporaryDir FDir;
};
