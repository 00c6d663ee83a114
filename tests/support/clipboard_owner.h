// A clipboard_helper process that owns the clipboard until it is stopped.
// Waiting keeps this process's events going: whoever owned the clipboard
// before may be asked for it meanwhile.
#pragma once

#include "clipboard_notice.h"

#include <QProcess>
#include <QTest>

class ClipboardOwner
{
public:
    ClipboardOwner(const QString &Helper, int WaitMs) : helper(Helper), waitMs(WaitMs) { }
    ~ClipboardOwner() { stop(); }
    ClipboardOwner(const ClipboardOwner &) = delete;
    ClipboardOwner &operator=(const ClipboardOwner &) = delete;

    // Puts the text of the file at Path, Repeat times over, on the clipboard;
    // Mode and DelayMs make a faulty owner (see tools/clipboard_helper/clipboard_helper.cpp).
    bool start(const QString &Path, int Repeat = 1, const QString &Mode = QStringLiteral("serve"),
               int DelayMs = 0)
    {
        ClipboardNotice notice;
        process.start(helper,
                      {QStringLiteral("set"), Path, QString::number(Repeat), Mode, QString::number(DelayMs)});
        return process.waitForStarted(waitMs)
            && QTest::qWaitFor(
                   [this] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
                   waitMs)
            && process.readLine().trimmed() == "ready" && notice.wait(waitMs);
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        if (!QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, waitMs)) {
            process.kill();
            process.waitForFinished();
        }
    }

    // What it printed after "ready", once stopped (see tools/clipboard_helper/clipboard_helper.cpp).
    QString report()
    {
        stop();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

private:
    QString helper;
    int waitMs;
    QProcess process;
};
