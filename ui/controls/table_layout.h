// Placing a window's controls from their table at the scale the desktop's
// font asks for: each control carries its table place, in twips, as the
// property TwipsProperty.
#pragma once

#include <QSize>

class QWidget;
class TwipsScale;

inline constexpr char TwipsProperty[] = "Twips";

// The client area and every control that carries a table place.
void PlaceAtScale(QWidget &Window, QSize ClientTwips, const TwipsScale &Scale);
