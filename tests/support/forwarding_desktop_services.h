// Desktop services that pass every call on to other ones: a test derives
// from it and overrides only the calls it records or changes.
#pragma once

#include "platform/desktop_services.h"

class ForwardingDesktopServices : public DesktopServices
{
public:
    explicit ForwardingDesktopServices(DesktopServices &Real) : real(Real) { }

    QString ClipboardGetText() override { return real.ClipboardGetText(); }
    void ClipboardSetText(const QString &Text) override { real.ClipboardSetText(Text); }
    void ShowMessage(const QString &Text, QWidget &Owner) override { real.ShowMessage(Text, Owner); }
    void PumpEvents() override { real.PumpEvents(); }
    void ShowModal(QDialog &Window) override { real.ShowModal(Window); }
    void CloseWindow(QDialog &Window) override { real.CloseWindow(Window); }
    [[noreturn]] void EndProgram() override
    {
        real.EndProgram();
        throw ProgramEnding{}; // not reached: the other one throws it already
    }
    bool IsEnding() const override { return real.IsEnding(); }
    QString AppTitle() override { return real.AppTitle(); }
    AppVersionNumbers AppVersion() override { return real.AppVersion(); }
    void LaunchProgram(const QString &Path) override { real.LaunchProgram(Path); }
    bool FileExists(const QString &Path) override { return real.FileExists(Path); }

protected:
    DesktopServices &real;
};
