// A clipboard_helper process that owns the clipboard until it is stopped.
// Waiting keeps this process's events going: whoever owned the clipboard
// before may be asked for it meanwhile.
#pragma once

#include <QProcess>
#include <QTest>

class ClipboardOwner
{
public:
    ClipboardOwner(const QString &Helper, int WaitMs) : helper(Helper), waitMs(WaitMs) {}
    ~ClipboardOwner() { stop(); }
    ClipboardOwner(const ClipboardOwner &) = delete;
    ClipboardOwner &operator=(const ClipboardOwner &) = delete;

    // Puts the text of the file at Path, Repeat times over, on the clipboard.
    bool start(const QString &Path, int Repeat = 1)
    {
        process.start(helper, {QStringLiteral("set"), Path, QString::number(Repeat)});
        return process.waitForStarted(waitMs)
               && QTest::qWaitFor(
                   [this] {
                       return process.canReadLine() || process.state() == QProcess::NotRunning;
                   },
                   waitMs)
               && process.readLine().trimmed() == "ready";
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

private:
    QString helper;
    int waitMs;
    QProcess process;
};
