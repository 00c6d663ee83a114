// Main: the start-up window. Its controls are built from a fixed table in
// main_form.cpp; its keyboard roles live in main_keyboard.cpp, how it
// follows the desktop in main_desktop.cpp and the button commands in
// main_commands.cpp. It keeps no data of its own: the
// pasted text is in Module1, the filters are the copy areas' texts.
#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

#include "ui/controls/control_array.h"
#include "core/filter_builder.h"

#include <functional>

class Announcer;
class DesktopServices;
class FocusRing;
class Module1;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Registry;
class StatusThrottle;
class frmAbout;
struct FixedText;

class Main : public QWidget
{
    Q_OBJECT

public:
    // One copy area and one Copy button for each of the builder's slots.
    static constexpr int CopySlots = FilterSlots;

    // Without a registry of its own the About window reads SystemRegistry().
    Main(DesktopServices &Services, Module1 &Pasted, QWidget *Parent = nullptr);
    Main(DesktopServices &Services, Module1 &Pasted, Registry &Keys, QWidget *Parent = nullptr);
    ~Main() override;

    QPlainTextEdit *txtIn = nullptr;
    QPushButton *cmdPaste = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdGenerate = nullptr;
    ControlArray<QPushButton, CopySlots> cmdCopy;
    QPushButton *cmdAbout = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *Label1 = nullptr;
    ControlArray<QPlainTextEdit, CopySlots> txtOut;
    QLabel *lblFeedback = nullptr;
    FocusRing *focusRing = nullptr;
    // What a screen reader is told of the two lines after each command.
    Announcer *statusNotice = nullptr;
    Announcer *feedbackNotice = nullptr;

    void cmdPaste_Click();
    void cmdGenerate_Click();
    void cmdCopy_Click(qint16 Index);
    void cmdClear_Click();
    void cmdAbout_Click();
    void cmdExit_Click();

    // Every text the commands write into the guidance and the status line.
    static QStringList GuidanceTexts();
    static QStringList StatusTexts();

    // How much the desktop's font has grown the window over its table.
    double windowScale() const { return scale; }

protected:
    void changeEvent(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;

private:
    static constexpr QSize ClientTwips{10200, 7560};

    void buildControls();
    void connectHandlers();
    void installKeyboard();
    void describeForScreenReaders();
    // A command's final texts of the two lines, also told to a screen reader.
    void setFeedback(const QString &Text);
    void setStatus(const QString &Text);
    // Once a command has ended: what it left on the two lines is said.
    void announceLines();
    void centreOnScreen();
    void followDesktop();
    QList<FixedText> fixedTexts() const;
    // Every button handler and a close run through here, guarded.
    void runHandler(const std::function<void()> &Handler);
    // Flushes the status line of a Generate whose pump the handler runs in.
    void enterHandler();

    StatusThrottle *scanStatus = nullptr; // the innermost running Generate's
    bool frameCentred = false;
    double scale = 1.0;
    QColor feedbackBlue;

    DesktopServices &services;
    Module1 &pasted;
    Registry &registry;
    frmAbout *about = nullptr; // created at the first About, kept for the run
};
