#include "ui/controls/handler_guard.h"

#include "platform/desktop_services.h"

#include <QString>

#include <exception>
#include <new>

namespace {

void report(DesktopServices &Services, QWidget &Window, const QString &Text)
{
    try {
        Services.ShowMessage(Text, Window);
    } catch (...) {
        // Nothing more can be shown; the program goes on.
    }
}

} // namespace

bool StretchFailed(const std::function<void()> &Stretch)
{
    try {
        Stretch();
        return false;
    } catch (const ProgramEnding &) {
        throw;
    } catch (...) {
        return true;
    }
}

void RunGuarded(DesktopServices &Services, QWidget &Window, const std::function<void()> &Handler)
{
    // A click queued behind Exit or a close still arrives in the same pass
    // of the event loop; once the end has begun no handler may start.
    if (Services.IsEnding())
        return;
    try {
        Handler();
    } catch (const ProgramEnding &) {
    } catch (const std::bad_alloc &) {
        report(Services, Window, QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        report(Services, Window, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(Services, Window, QStringLiteral("Unexpected error"));
    }
}
