// The scale a window takes from the desktop's font: the smallest, from 1
// up, at which every fixed text is whole in its control and keeps at least
// the room it has there at the font the tables were made for (DejaVu Sans
// 9 at 96 dpi). At that font the scale is exactly 1.
#pragma once

#include <QList>
#include <QStringList>

class QFont;
class QWidget;

// The control's box is its table place (table_layout.h).
struct FixedText
{
    const QWidget *control; // a button (one line) or a word-wrapping label
    QStringList texts; // every text it ever shows
};

QFont DesignFont();

// Largest caps the scale (the screen's room); it is never below 1.
double FittingScale(const QList<FixedText> &Texts, double Largest);
