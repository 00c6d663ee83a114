// Runs a button handler so that no failure escapes into the event loop:
// ProgramEnding (the program is on its way out) is swallowed, any other
// failure is shown in one message box and the program goes on. Once the
// program is ending the handler does not start at all.
#pragma once

#include <functional>

class DesktopServices;

void RunGuarded(DesktopServices &Services, const std::function<void()> &Handler);
