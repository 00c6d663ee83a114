// Paints a text box's one long line by the stretch in view. The toolkit
// draws every glyph of a line however little of it shows: some 5 ms for
// the five copy areas' 32000-character filters at each repaint. While the
// box shows one long block, kept shaped, without focus, cursor, selection,
// formats or a drag over it, and its text runs left to right only, this draws the glyph
// runs of the characters in view (and a font height either side, for glyphs
// that reach past their advance) at the places the toolkit's own paint
// gives them; anything else is left to the toolkit. The layout, the scroll
// range, the cursor and the text stay the toolkit's.
#pragma once

#include <QObject>

class QPlainTextEdit;
class QRect;

class LongLinePainter final : public QObject
{
    Q_OBJECT

public:
    // Paints Box's viewport for as long as Box lives: Box is its parent.
    explicit LongLinePainter(QPlainTextEdit &Box);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool paint(const QRect &Area);

    QPlainTextEdit &box;
    bool dragOver = false;
};
