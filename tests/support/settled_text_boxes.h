// Lets the event loop run, waiting at its outer level as the program's
// does, until every long line written by its head is written whole.
#pragma once

#include "ui/controls/idle_tail.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

inline bool SettleTextBoxes(int TimeoutMs = 5000)
{
    const QDeadlineTimer deadline(TimeoutMs);
    QEventLoop loop;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!IdleTail::anyWaiting() || deadline.hasExpired())
            loop.quit();
    });
    look.start();
    loop.exec();
    return !IdleTail::anyWaiting();
}
