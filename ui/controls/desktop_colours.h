// The colours the tables name, as the desktop's palette lets them be read.
// On a light window background they are the tables' own; where black text
// would be hard to read (WCAG 2 contrast below 4.5:1, a dark palette) the
// palette's text colour, a lighter blue and the palette's shades stand in.
// The etched rule stays a groove and the focus ring stays visible on any
// palette: where the tables' or the palette's colours fall short, a shade
// of the window's own colour that reaches the contrast stands in.
#pragma once

#include <QColor>

class QPalette;

double ContrastRatio(const QColor &A, const QColor &B);

struct DesktopColours
{
    QColor black; // the About window's "black text"
    QColor blue; // the guidance line
    QColor ruleShadow; // the etched rule's grey line, darker than the window
    QColor ruleLight; // and its white one, lighter
    QColor focus; // the ring around the control with the keyboard focus
};

DesktopColours ColoursFor(const QPalette &Palette);
