// Everything the windows take from the toolkit and the operating system.
// The windows get one DesktopServices in their constructor; the program
// passes QtDesktopServices, tests a fake. PumpEvents, ShowMessage and
// ShowModal run other handlers inside the caller, and EndProgram unwinds
// them all: docs/design/handlers.md.
#pragma once

#include <QString>

class QDialog;
class QWidget;

struct AppVersionNumbers
{
    qint16 Major = 0;
    qint16 Minor = 0;
    qint16 Revision = 0;
};

// Thrown out of PumpEvents, ShowMessage and ShowModal once EndProgram has
// been called, so that no program code runs after it. The windows' handler
// guard swallows it. Deliberately not a std::exception.
struct ProgramEnding
{
};

class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // Empty text when the clipboard holds none. Throws std::runtime_error when
    // it cannot be read: its owner offers text and none arrives, or never answers.
    virtual QString ClipboardGetText() = 0;
    virtual void ClipboardSetText(const QString &Text) = 0;
    // Modal, one OK button, no icon, AppTitle as caption; owned by Owner,
    // the window that asks, and centred over it.
    virtual void ShowMessage(const QString &Text, QWidget &Owner) = 0;
    // Handles pending window events until none is left.
    virtual void PumpEvents() = 0;
    // Shows Window (a dialog) modally with no owner; returns once CloseWindow unloads it.
    virtual void ShowModal(QDialog &Window) = 0;
    virtual void CloseWindow(QDialog &Window) = 0;
    // Ends the program: the event loop returns and the toolkit shuts down
    // in order. Throws ProgramEnding, so nothing after the call runs.
    [[noreturn]] virtual void EndProgram() = 0;
    virtual bool IsEnding() const = 0;
    virtual QString AppTitle() = 0;
    virtual AppVersionNumbers AppVersion() = 0;
    // Starts the program at Path itself (never through a shell), detached.
    // Throws std::runtime_error when it cannot be started.
    virtual void LaunchProgram(const QString &Path) = 0;
    // Yes only for an ordinary file: not a directory, hidden or system file.
    virtual bool FileExists(const QString &Path) = 0;
};
