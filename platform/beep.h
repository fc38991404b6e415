// The system's warning sound, replaceable by a sink so tests can count beeps and never sound.
#pragma once

#include <functional>

// Sounds the warning beep (the application's beep unless a sink is set).
void SystemBeep();
// Puts a sink in place (an empty one restores the default) and answers the one it replaces.
std::function<void()> SetBeepSink(std::function<void()> sink);
