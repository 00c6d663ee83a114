// frmAbout: the modal About window that Main's About button opens. Its
// controls are built from a fixed table in about_form.cpp, how it follows
// the desktop is in about_desktop.cpp, its handlers live in
// about_commands.cpp and the system-information launcher behind
// System Info (StartSysInfo, GetKeyValue) in about_sysinfo.cpp. Showing it
// loads it: Form_Load runs before it becomes visible, every time.
#pragma once

#include <QDialog>
#include <QSize>

#include "ui/controls/control_array.h"

#include <functional>

class DesktopServices;
class FocusRing;
class LineControl;
class QLabel;
class QPushButton;
class Registry;
class TwipsScale;
struct AppVersionNumbers;
struct FixedText;

class frmAbout : public QDialog
{
    Q_OBJECT

public:
    // Parent is the window it is centred on and stays above, with no
    // task-bar button of its own.
    frmAbout(DesktopServices &Services, Registry &Keys, QWidget *Parent);
    ~frmAbout() override;

    QLabel *picIcon = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDisclaimer = nullptr;
    ControlArray<LineControl, 2> Line1;
    FocusRing *focusRing = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    void StartSysInfo();
    bool GetKeyValue(const qint32 &KeyRoot, QString &KeyName, QString &SubKeyRef, QString &KeyVal);

    void setVisible(bool Visible) override;

    // "Version 1.0.3": what Form_Load writes into lblVersion.
    static QString VersionCaption(const AppVersionNumbers &Version);
    // How much the desktop's font has grown the window over its table.
    double windowScale() const { return scale; }

public Q_SLOTS:
    // Esc and the title bar's close box: what the cancel button does.
    void reject() override;

protected:
    void changeEvent(QEvent *Event) override;

private:
    static constexpr QSize ClientTwips{5730, 3555};

    void buildControls();
    void followDesktop();
    void placeUntabled(const TwipsScale &Twips);
    QList<FixedText> fixedTexts() const;
    void connectHandlers();
    void load();
    void centreOnOwner();
    void runHandler(const std::function<void()> &Handler);

    DesktopServices &services;
    Registry &registry;
    double scale = 1.0;
};
