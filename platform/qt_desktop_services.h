// The desktop services the program runs with: Qt's clipboard, message box,
// event loop and process launch.
#pragma once

#include "platform/desktop_services.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <memory>

class QMessageBox;

class QtDesktopServices final : public DesktopServices
{
public:
    // PumpEvents looks for events at most once a PumpInterval: far more often
    // than anyone can click or see, far less often than Generate locates
    // names. A test that wants a look at every call passes zero.
    static constexpr std::chrono::nanoseconds DefaultPumpInterval = std::chrono::milliseconds(1);
    // A message box is made ahead this long after start, when nobody waits
    // for it: making one takes milliseconds (its button's icon comes from the
    // icon theme), and the capacity message comes when the user waits.
    static constexpr std::chrono::milliseconds MessageBoxAhead{500};
    explicit QtDesktopServices(std::chrono::nanoseconds PumpInterval = DefaultPumpInterval);
    ~QtDesktopServices() override;
    QtDesktopServices(const QtDesktopServices &) = delete;
    QtDesktopServices &operator=(const QtDesktopServices &) = delete;

    QString ClipboardGetText() override;
    void ClipboardSetText(const QString &Text) override;
    void ShowMessage(const QString &Text, QWidget &Owner) override;
    void PumpEvents() override;
    void ShowModal(QDialog &Window) override;
    void CloseWindow(QDialog &Window) override;
    [[noreturn]] void EndProgram() override;
    bool IsEnding() const override;
    QString AppTitle() override;
    AppVersionNumbers AppVersion() override;
    void LaunchProgram(const QString &Path) override;
    bool FileExists(const QString &Path) override;

    // The box made ahead, or null: tests look at it.
    const QMessageBox *messageBoxAhead() const { return readyBox.get(); }

private:
    void throwIfEnding() const;
    std::unique_ptr<QMessageBox> makeMessageBox();

    bool ending = false;
    // Nanoseconds on clock.
    qint64 pumpInterval;
    qint64 lastLook;
    qint64 lastClockRead = 0;
    QElapsedTimer clock;
    // Calls to PumpEvents between two reads of the clock, and those left.
    qint64 clockStride = 1;
    qint64 callsUntilClockRead = 0;
    std::unique_ptr<QMessageBox> readyBox;
    QTimer makeBoxAhead;
};
