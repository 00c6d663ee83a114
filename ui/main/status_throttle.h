// Writes a fast-changing status text into a label at most once per screen
// frame. Generate reports a block of located names every few microseconds,
// but a repaint per block costs far more than the scan itself; the text in
// between is kept pending and written when a frame has passed or when the
// scan pauses (flush). A frame passes with the event loop, so between two
// blocks there is no clock to read.
#pragma once

#include <QString>
#include <QStringView>
#include <QTimer>

class QLabel;

class StatusThrottle
{
public:
    static constexpr int FrameMs = 16;

    explicit StatusThrottle(QLabel &Label);
    StatusThrottle(const StatusThrottle &) = delete;
    StatusThrottle &operator=(const StatusThrottle &) = delete;

    // The status becomes Head followed by Tail; it reaches the label now if
    // a frame has passed since the last write, else at the next one or at
    // flush(). Only views are kept, copied when written: Head and Tail must
    // stay alive until the next set(), flush() or discard().
    void set(QStringView Head, QStringView Tail);
    // Writes the pending text, if any.
    void flush();
    // Drops the pending text: the caller is about to write the label itself.
    void discard() { pending = false; }
    bool hasPending() const { return pending; }
    // What the passing of a frame does. The frame timer calls it; a test
    // calls it to pass a frame at once instead of waiting for one.
    void framePassed();

private:
    void write();

    QLabel &label;
    QStringView head;
    QStringView tail;
    bool pending = false;
    bool frameDue = true;
    QTimer frame;
};
