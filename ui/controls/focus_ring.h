// The ring that shows which control has the keyboard focus: a band in the
// palette's focus colour around the focused control, a pixel of the window
// apart from its frame, so that the window is all the ring is seen against
// and nothing of the control is covered. The styles' own focus marks are
// too faint on dark palettes, and Fusion draws the default button's
// outline as it draws focus. A QFocusFrame, never given a widget, so that
// the accessibility tree leaves it out as it leaves out Qt's own.
#pragma once

#include <QColor>
#include <QFocusFrame>

class FocusRing final : public QFocusFrame
{
    Q_OBJECT

public:
    // Rings whichever of Window's direct children has the focus.
    explicit FocusRing(QWidget &Window);

    void setColour(const QColor &Colour);
    // After the controls have moved or the focus has changed.
    void follow();

    static constexpr int Gap = 1; // the window between the frame and the band
    static constexpr int Width = 2; // the band
    // How far the ring reaches out of the control's box; the tables leave
    // at least this much between controls and to the window's edges.
    static constexpr int Reach = Gap + Width;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QWidget &window;
    QColor colour;
};
