// Both windows as the program has them, Main with frmAbout as its child,
// over a fake desktop, for suites that change the desktop's font and
// palette: each test function opens them afresh and starts from the font and
// palette the run began with.
#pragma once

#include "fake_desktop_services.h"
#include "fake_registry.h"
#include "ui/about/about_window.h"
#include "ui/main/main_window.h"
#include "core/module1.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include <memory>

class DesktopWindows
{
protected:
    void rememberDesktop()
    {
        startFont = QApplication::font();
        startPalette = QApplication::palette();
    }
    void restoreDesktop()
    {
        QApplication::setFont(startFont);
        QApplication::setPalette(startPalette);
    }
    void open()
    {
        pasted = std::make_unique<Module1>();
        window = std::make_unique<Main>(services, *pasted, registry);
        about = new frmAbout(services, registry, window.get());
    }
    void close()
    {
        window.reset();
        pasted.reset();
        about = nullptr;
    }

    QFont startFont;
    QPalette startPalette;
    FakeDesktopServices services;
    FakeRegistry registry;
    std::unique_ptr<Module1> pasted;
    std::unique_ptr<Main> window;
    frmAbout *about = nullptr; // Main owns it
};
