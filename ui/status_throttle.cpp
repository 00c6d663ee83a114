#include "status_throttle.h"

#include <QLabel>

void StatusThrottle::set(QStringView Head, QStringView Tail)
{
    // Reuses the buffer's capacity; it is only copied again after a write.
    text.truncate(0);
    text.append(Head);
    text.append(Tail);
    pending = true;
    if (!lastWrite.isValid() || lastWrite.elapsed() >= FrameMs)
        write();
}

void StatusThrottle::flush()
{
    if (pending)
        write();
}

void StatusThrottle::write()
{
    label.setText(text);
    pending = false;
    lastWrite.start();
}
