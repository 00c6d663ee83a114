#include "app_identity.h"
#include "main_window.h"
#include "module1.h"
#include "qt_desktop_services.h"
#include "registry.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A Wayland compositor or a taskbar finds the desktop entry and its icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZORVANE_APP_ID));
    QtDesktopServices services;
    Module1 pasted;
    Main window(services, pasted, SystemRegistry());
    window.show();
    return app.exec();
}
