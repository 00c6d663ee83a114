// What both windows do when the desktop's font, palette or style changes,
// in the one order that works: the colours first, then the scale the fixed
// texts need within the room of SizedFor's screen, the table placed at it,
// the focus ring moved onto its control's new box, and last the window kept
// on its screen.
#pragma once

#include <QList>
#include <QSize>

#include <functional>

class FocusRing;
class QEvent;
class QWidget;
class TwipsScale;
struct DesktopColours;
struct FixedText;

// Recolour gives the window's controls the palette's colours (the ring's
// own is set here); PlaceUntabled places at the new scale what the table's
// rows do not. Returns the new scale.
double FollowDesktop(QWidget &Window, QSize ClientTwips, const QList<FixedText> &Texts, FocusRing &Ring,
                     const QWidget &SizedFor, const std::function<void(const DesktopColours &)> &Recolour,
                     const std::function<void(const TwipsScale &)> &PlaceUntabled = {});

// A change of the desktop's font, palette or style: the window follows it.
bool IsDesktopChange(const QEvent &Event);
