// The desktop services the program runs with: Qt's clipboard, message box,
// event loop and process launch.
#pragma once

#include "desktop_services.h"

class QtDesktopServices final : public DesktopServices
{
public:
    QString ClipboardGetText() override;
    void ClipboardSetText(const QString &Text) override;
    void ShowMessage(const QString &Text) override;
    void PumpEvents() override;
    void ShowModal(QWidget &Window) override;
    void CloseWindow(QWidget &Window) override;
    [[noreturn]] void EndProgram() override;
    bool IsEnding() const override;
    QString AppTitle() override;
    AppVersionNumbers AppVersion() override;
    void LaunchProgram(const QString &Path) override;
    bool FileExists(const QString &Path) override;

private:
    void throwIfEnding() const;

    bool ending = false;
};
