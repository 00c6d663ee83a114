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

// Keys to the window that has the X focus, waiting with events flowing (this
// process may be serving the clipboard meanwhile); false when xdotool fails.
inline bool pressKeys(const QStringList &Keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + Keys);
    return xdotool.waitForStarted()
        && QTest::qWaitFor([&xdotool] { return xdotool.state() == QProcess::NotRunning; }, 20000)
        && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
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
