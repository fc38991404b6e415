/*
 * Sends each beep to the installed sink, or to QApplication while the sink is empty, and swaps
 * sinks on request.
 */
#include "platform/beep.h"

#include <QApplication>

#include <utility>

namespace {

std::function<void()>& BeepSink()
{
    static std::function<void()> sink;
    return sink;
}

} // namespace

void SystemBeep()
{
    if (BeepSink())
        BeepSink()();
    else
        QApplication::beep();
}

std::function<void()> SetBeepSink(std::function<void()> sink)
{
    return std::exchange(BeepSink(), std::move(sink));
}
