// Placing a window on its screen: how far the desktop's font may grow it
// before it outgrows the screen, and keeping it inside the screen's room.
#pragma once

#include "platform/placed_inside.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The largest scale at which a window of ClientTwips, framed as Framed is,
// still fits the available area of Framed's screen; never below 1.
double LargestScale(const QWidget &Framed, QSize ClientTwips);

// Moves a shown window that a larger scale has pushed past its screen's
// available area back inside it, as far as it fits.
void KeepOnScreen(QWidget &Window);
