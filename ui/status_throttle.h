// Writes a fast-changing status text into a label at most once per screen
// frame. Generate reports every located name, but a repaint per name costs
// far more than the scan itself; the text in between is kept pending and
// written when a frame has passed or when the scan pauses (flush).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringView>

class QLabel;

class StatusThrottle
{
public:
    static constexpr qint64 FrameMs = 16;

    explicit StatusThrottle(QLabel &Label) : label(Label) {}
    StatusThrottle(const StatusThrottle &) = delete;
    StatusThrottle &operator=(const StatusThrottle &) = delete;

    // The status becomes Head followed by Tail; it reaches the label now if
    // a frame has passed since the last write, else at the next one or at flush().
    void set(QStringView Head, QStringView Tail);
    // Writes the pending text, if any.
    void flush();
    // Drops the pending text: the caller is about to write the label itself.
    void discard() { pending = false; }
    bool hasPending() const { return pending; }

private:
    void write();

    QLabel &label;
    QString text;
    bool pending = false;
    QElapsedTimer lastWrite;
};
