// Writes a long line into a text box in two steps. A box shows a few dozen
// characters of a 32000-character filter, yet the toolkit lays the whole
// line out when it is written: 1.3 to 3 ms a filter (character attributes,
// shaping, the glyph walk), most of what Generate costs once the scan is
// fast. So a line that nobody can tell from its head is written as its
// head first, and whole once the program is idle:
// - the head fills the box and leaves the horizontal scroll bar's slider at
//   its least length, as the whole line does, so the bar is drawn the same
//   (the shortest of 128, 512, 2048... characters that does; a head costs
//   mostly by its length, shaping above all);
// - the text runs left to right alone, on one line;
// - the box has no focus, and no screen reader is listening.
// The rest follows a frame after the event loop first waits with no
// window open over the program's, one box a time; at once when the box
// is about to be used (focus, a click, the wheel, a drag) or laid out
// anew (a resize, a new font or style). The text the program reads back
// (TextBox::text()) is whole from the start.
#pragma once

#include <QObject>

#include <functional>

class QPlainTextEdit;
class QString;

class IdleTail final : public QObject
{
    Q_OBJECT

public:
    // Show puts a text into Box's document; Box is the parent.
    IdleTail(QPlainTextEdit &Box, std::function<void(const QString &)> Show);
    ~IdleTail() override;

    // Shows Text: whole, or a head whose rest waits.
    void write(const QString &Text);
    // Nothing waits any more (the program writes anew, or the user edits).
    void cancel();
    // Writes the rest now, if it waits.
    void finish();
    bool waiting() const { return !whole.isNull(); }
    // Whether any box of the program still waits for the rest of a line.
    static bool anyWaiting();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool mayWait(const QString &Text) const;
    bool headWillDo() const;

    QPlainTextEdit &box;
    std::function<void(const QString &)> show;
    QString whole; // null while nothing waits
};
