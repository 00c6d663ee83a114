// The scale a window takes from the desktop's font: the smallest, from 1
// up, at which every fixed text is whole in its control and keeps at least
// the room it has there at the font the tables were made for (DejaVu Sans
// 9 at 96 dpi), and above that font a button's caption some air on each
// side. At that font the scale is exactly 1. Where the screen caps the
// scale below that, the texts take a smaller font that fits.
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

// Font where Texts fit at Scale; else the largest size, in quarter points,
// at which they do.
QFont FittingFont(const QList<FixedText> &Texts, const QFont &Font, double Scale);

// Fits a window's texts: its scale for them, capped at Largest, and where
// the cap leaves them too little room, its controls take the font that
// fits (FittingFont); else the window's own.
double FitWindow(QWidget &Window, const QList<FixedText> &Texts, double Largest);
