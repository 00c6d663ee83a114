// Puts texts on the clipboard from another process: one
// zorvane_clipboard_helper in feed mode for the whole run, told a file per
// text. offer() does not wait, so the clipboard changes at its own moment;
// offerAndWait() returns once the helper owns the clipboard with the text.
#pragma once

#include "clipboard_notice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class ClipboardFeeder
{
public:
    explicit ClipboardFeeder(const QString &Helper) : helper(Helper) { }
    ~ClipboardFeeder() { stop(); }
    ClipboardFeeder(const ClipboardFeeder &) = delete;
    ClipboardFeeder &operator=(const ClipboardFeeder &) = delete;

    bool start()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(helper, {QStringLiteral("feed")});
        return dir.isValid() && process.waitForStarted(WaitMs);
    }

    void offer(const QString &Text)
    {
        const QString path = dir.filePath(QString::number(next++));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Text.toUtf8()) < 0)
            return;
        file.close();
        process.write(QFile::encodeName(path) + '\n');
        ++offered;
    }

    bool offerAndWait(const QString &Text)
    {
        ClipboardNotice notice;
        offer(Text);
        return QTest::qWaitFor([this] { return readies() >= offered; }, WaitMs) && notice.wait(WaitMs);
    }

    // Reads the clipboard from yet another process while this one keeps
    // serving its own events.
    QString read()
    {
        QProcess reader;
        reader.start(helper, {QStringLiteral("get")});
        if (!QTest::qWaitFor([&reader] { return reader.state() == QProcess::NotRunning; }, WaitMs)) {
            reader.kill();
            reader.waitForFinished();
            return QStringLiteral("<reader timed out>");
        }
        return QString::fromUtf8(reader.readAllStandardOutput());
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        if (!process.waitForFinished(WaitMs)) {
            process.kill();
            process.waitForFinished();
        }
    }

private:
    static constexpr int WaitMs = 30000;

    int readies()
    {
        while (process.canReadLine())
            if (process.readLine().trimmed() == "ready")
                ++ready;
        return ready;
    }

    QString helper;
    QProcess process;
    QTemporaryDir dir;
    int next = 0;
    int offered = 0;
    int ready = 0;
};
