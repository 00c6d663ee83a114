// Runs a button handler so that no failure escapes into the event loop:
// ProgramEnding (the program is on its way out) is swallowed, any other
// failure is shown in one message box and the program goes on. Once the
// program is ending the handler does not start at all. What runs inside
// what, and why every slot comes here: docs/design/handlers.md.
#pragma once

#include <functional>

class DesktopServices;
class QWidget;

// Window is the handler's own, the owner of the failure's message.
void RunGuarded(DesktopServices &Services, QWidget &Window, const std::function<void()> &Handler);

// Runs one guarded stretch inside a handler (Paste's, System Info's): true
// when anything in it failed. The program's end is no failure of the
// stretch: it goes on out to the handler's guard.
bool StretchFailed(const std::function<void()> &Stretch);
