// What the program writes into a text box, and the text it reads back for
// Copy. QPlainTextEdit alone falls short here:
// - Its document keeps no exact text: U+2029, U+FDD0 and U+FDD1 start a new
//   block on the way in, and toPlainText() turns U+00A0 into a space and
//   U+2028 into a line feed on the way out. So the text the program wrote is
//   kept beside the document, and each of the user's edits is applied to it
//   as it happens.
// - Shaping takes half the layout time of a 32000-character filter line
//   (about 11 ms shaped, 6 unshaped) and for many texts changes nothing that
//   is drawn. It is skipped only for a text the font draws the same without
//   it: ASCII whose every pair of characters the font draws the same
//   unshaped, learned pair by pair (camera names and the benchmark's
//   p123.jpg are such texts; DejaVu Sans kerns "re", "ro" and "y." and joins
//   "fi", so many ordinary names are shaped). It is turned back on at the
//   user's first edit. What a filter costs in the window: bench_ui_commands,
//   docs/benchmarks.md.
// - A block's layout drops its shaped glyphs as soon as it is laid out, so
//   the cursor's place (asked for after every write) and each paint shape
//   the line again. A block longer than 256 characters that the program
//   writes keeps them (about 25 bytes a character, some 4 MB for five full
//   copy areas); a new font or an edit lays it out afresh.
// - The toolkit paints every glyph of a line, in view or not. A long line
//   the box shows alone, without focus, selection or right-to-left text, is
//   painted by the stretch in view (ui/controls/long_line_painter.h), pixel
//   for pixel as the toolkit would: Generate with five filters is 4 to 6 ms
//   shorter (docs/benchmarks.md).
// - The layout of each filter written, 1.3 to 1.7 ms a filter (character
//   attributes, shaping, the line's glyph walk), is what the scroll range,
//   the cursor, a click's place and screen readers read. A long line that
//   nobody can tell from its head is written as its head first and whole
//   once the program is idle or the box is used (ui/controls/idle_tail.h):
//   Generate no longer waits for it.
#pragma once

#include <QObject>
#include <QString>

class IdleTail;
class QPlainTextEdit;

// The length past which a block the program writes keeps its shapes (and
// the long-line painter may draw it by the stretch in view).
constexpr int LongBlock = 256;

class TextBox final : public QObject
{
    Q_OBJECT

public:
    // Watches Box for as long as Box lives: Box is its parent.
    explicit TextBox(QPlainTextEdit &Box);
    // The one attached to Box.
    static TextBox &of(const QPlainTextEdit &Box);
    // Makes Box a text box as the program's windows have them: lines that
    // scroll sideways, not wrap, both scroll bars always on, Tab moving the
    // focus on; and attaches its TextBox.
    static void setUp(QPlainTextEdit &Box);

    // The program's write: Box shows Text, and text() gives it back whole.
    void setText(const QString &Text);
    // The text the program wrote, with the user's edits since; a line break
    // the user typed is a line feed.
    const QString &text() const { return exact; }
    // Whether the box shows a head whose rest is written once the program is idle.
    bool restWaits() const;

private:
    void show(const QString &Shown);
    void applyEdit(int Position, int Removed, int Added);
    void keepShapes(int Position);
    bool shaped() const;
    void setShaped(bool Shaped);

    QPlainTextEdit &box;
    IdleTail *tail = nullptr;
    QString exact;
    bool writing = false;
    bool shapeWritten = true; // whether the text the program wrote last is shaped
    bool editedUnshaped = false;
};
