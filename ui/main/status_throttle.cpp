#include "ui/main/status_throttle.h"

#include <QLabel>

StatusThrottle::StatusThrottle(QLabel &Label) : label(Label)
{
    frame.setTimerType(Qt::PreciseTimer);
    frame.setInterval(FrameMs);
    QObject::connect(&frame, &QTimer::timeout, &Label, [this] { framePassed(); });
}

void StatusThrottle::set(QStringView Head, QStringView Tail)
{
    // A block of names comes every few microseconds, a frame's write some
    // sixty times a second: only the write copies.
    head = Head;
    tail = Tail;
    pending = true;
    if (frameDue)
        write();
}

void StatusThrottle::flush()
{
    if (pending)
        write();
}

void StatusThrottle::write()
{
    pending = false;
    QString text = head.toString();
    text += tail;
    label.setText(text);
    frameDue = false;
    // Frames keep their own beat from the first write on: a late write does
    // not put the next frame off.
    if (!frame.isActive())
        frame.start();
}

// The name located last reaches the screen at every frame, also while the
// names come slower than frames.
void StatusThrottle::framePassed()
{
    if (pending)
        write();
    else
        frameDue = true;
}
