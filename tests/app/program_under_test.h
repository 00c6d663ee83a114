// What the tests that start the real program share: its environment, and
// keys typed into it by xdotool.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

// The test's own environment; in the sanitizer build the leak check leaves
// out the toolkit's own leaks at exit (lsan.supp).
inline QProcessEnvironment programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("print_suppressions=0:suppressions=") + QStringLiteral(LSAN_SUPPRESSIONS));
    return env;
}

#ifdef ZORVANE_BINARY
// Starts the program with that environment, its output on the test's own;
// false when it does not start.
inline bool startProgram(QProcess &Program)
{
    Program.setProcessChannelMode(QProcess::ForwardedChannels);
    Program.setProcessEnvironment(programEnvironment());
    Program.start(QStringLiteral(ZORVANE_BINARY), {});
    return Program.waitForStarted();
}
#endif

// Keys to the window that has the X focus; false when xdotool fails. By
// default events flow while it types (this process may be serving the
// clipboard meanwhile); with HoldEvents none do, so what this process owns
// waits until every key is typed.
enum class WhileTyping { ServeEvents, HoldEvents };
inline bool pressKeys(const QStringList &Keys, WhileTyping Events = WhileTyping::ServeEvents)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + Keys);
    bool ended = false;
    if (Events == WhileTyping::HoldEvents)
        ended = xdotool.waitForFinished(20000);
    else
        ended = xdotool.waitForStarted()
            && QTest::qWaitFor([&xdotool] { return xdotool.state() == QProcess::NotRunning; }, 20000);
    return ended && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// Some 1500 camera names, IMG_20231224_000000.jpg on: two filters' worth,
// and after Copy 1 the guidance line wraps to a second line.
inline QStringList cameraNames()
{
    QStringList names;
    for (int i = 0; i < 1500; ++i)
        names.append(QStringLiteral("IMG_20231224_%1.jpg").arg(i, 6, 10, QChar(u'0')));
    return names;
}

// Names one a line, as a list copied from a Windows program has them.
inline QString wantedList(const QStringList &Names = cameraNames())
{
    return Names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// From the paste area, where the focus is at start: Enter pastes, three
// Tabs reach Generate and Space presses it.
inline QStringList pasteAndGenerateKeys()
{
    return {QStringLiteral("Return"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
            QStringLiteral("space")};
}

// From Generate, one Tab on: Copy 1.
inline QStringList copyOneKeys()
{
    return {QStringLiteral("Tab"), QStringLiteral("space")};
}
