// Writes a long line into a text box in two steps. A box shows a few dozen
// characters of a 32000-character filter, yet the toolkit lays the whole
// line out when it is written: 1.3 to 3 ms a filter (character attributes,
// shaping, the glyph walk), most of what Generate costs once the scan is
// fast. So a line that nobody can tell from its head is written as its
// head first, and whole once the program is idle:
// - the head is long enough to fill the box, and to leave the horizontal
//   scroll bar's slider at its least length, as the whole line does (the
//   scroll bar is drawn the same; otherwise the line is written whole at once);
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
    // WriteWhole writes the whole text into Box; Box is the parent.
    IdleTail(QPlainTextEdit &Box, std::function<void()> WriteWhole);
    ~IdleTail() override;

    // How much of Text to write now: all of it, or a head (then call wait()).
    qsizetype headLength(const QString &Text) const;
    // The head is written: the rest waits, or is written at once when the
    // scroll bar would tell.
    void wait();
    // Nothing waits any more (the program writes anew).
    void cancel();
    // Writes the rest now, if it waits.
    void finish();
    bool waiting() const { return rest; }
    // Whether any box of the program still waits for the rest of a line.
    static bool anyWaiting();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool sliderAtLeast() const;

    QPlainTextEdit &box;
    std::function<void()> writeWhole;
    bool rest = false;
};
