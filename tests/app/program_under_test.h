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
