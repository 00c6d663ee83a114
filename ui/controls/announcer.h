// Tells a screen reader a text without moving the focus, as a notification:
// a widget of no size, shown anew with each text, that Qt's bridge reports
// as a notification being shown. Qt 6.4 has no announcement event
// of its own, and screen readers pass over a label's changed text.
// The text waits until flush(), so that a command's focus change, which
// cuts speech short, comes before it.
#pragma once

#include <QString>
#include <QWidget>

class Announcer final : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget &Window);

    // Text is said at the next flush(); a later set() before it replaces
    // it, and empty text says nothing.
    void set(const QString &Text);
    void flush();
    // Forgets a text not yet said.
    void discard() { pending.clear(); }

private:
    QString pending;
};
