#include "platform/app_identity.h"
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "platform/qt_desktop_services.h"
#include "platform/registry.h"
#include "ui/controls/readable_captions.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt prints its plugin messages and aborts with a core
// dump; one line that says what is missing serves the user better.
bool displayMissing()
{
#ifdef Q_OS_WIN
    return false;
#else
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (displayMissing()) {
        std::fputs("zorvane: no desktop to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // A Wayland compositor or a taskbar finds the desktop entry and its icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZORVANE_APP_ID));
    KeepCaptionsReadable(app);
    int status = 0;
    {
        QtDesktopServices services;
        Module1 pasted;
        Main window(services, pasted, SystemRegistry());
        window.show();
        status = app.exec();
    }
    // Qt 6.4's Wayland plugin can deadlock stopping its event threads in the
    // application's destructor, leaving a windowless process behind. With the
    // window gone it has nothing left to hand on (the compositor frees the
    // rest), so end here. On X11 the destructor gives the clipboard to a
    // clipboard manager: keep it there.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
