// Placing a window's controls from their table at the scale the desktop's
// font asks for: each control carries its table place, in twips, as the
// property TwipsProperty.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QEvent;
class QWidget;
class TwipsScale;

inline constexpr char TwipsProperty[] = "Twips";

// The client area and every control that carries a table place.
void PlaceAtScale(QWidget &Window, QSize ClientTwips, const TwipsScale &Scale);

// The largest scale at which a window of ClientTwips, framed as Framed is,
// still fits the available area of Framed's screen; never below 1.
double LargestScale(const QWidget &Framed, QSize ClientTwips);

// Where Frame's top left goes so that it lies inside Room, as far as it fits.
QPoint PlacedInside(const QRect &Frame, const QRect &Room);

// Moves a shown window that a larger scale has pushed past its screen's
// available area back inside it, as far as it fits.
void KeepOnScreen(QWidget &Window);

// A change of the desktop's font, palette or style: the window follows it.
bool IsDesktopChange(const QEvent &Event);
