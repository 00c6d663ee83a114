// The program's own desktop services, except that message boxes are recorded
// instead of shown: a real modal box would hold a test or a benchmark that has
// nobody to close it. Clipboard, event pump and the rest are the real ones.
#pragma once

#include "qt_desktop_services.h"

#include <QStringList>

class RecordingDesktopServices final : public DesktopServices
{
public:
    QStringList messages;

    QString ClipboardGetText() override { return real.ClipboardGetText(); }
    void ClipboardSetText(const QString &Text) override { real.ClipboardSetText(Text); }
    void ShowMessage(const QString &Text) override
    {
        if (real.IsEnding())
            throw ProgramEnding{};
        messages.append(Text);
    }
    void PumpEvents() override { real.PumpEvents(); }
    void ShowModal(QWidget &Window) override { real.ShowModal(Window); }
    void CloseWindow(QWidget &Window) override { real.CloseWindow(Window); }
    [[noreturn]] void EndProgram() override { real.EndProgram(); }
    bool IsEnding() const override { return real.IsEnding(); }
    QString AppTitle() override { return real.AppTitle(); }
    AppVersionNumbers AppVersion() override { return real.AppVersion(); }
    void LaunchProgram(const QString &Path) override { real.LaunchProgram(Path); }
    bool FileExists(const QString &Path) override { return real.FileExists(Path); }

private:
    QtDesktopServices real;
};
