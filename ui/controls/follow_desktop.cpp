#include "ui/controls/follow_desktop.h"

#include "ui/controls/desktop_colours.h"
#include "ui/controls/focus_ring.h"
#include "ui/controls/table_layout.h"
#include "ui/controls/text_fit.h"
#include "ui/controls/twips.h"
#include "ui/controls/window_on_screen.h"

#include <QEvent>
#include <QWidget>

double FollowDesktop(QWidget &Window, QSize ClientTwips, const QList<FixedText> &Texts, FocusRing &Ring,
                     const QWidget &SizedFor, const std::function<void(const DesktopColours &)> &Recolour,
                     const std::function<void(const TwipsScale &)> &PlaceUntabled)
{
    const DesktopColours colours = ColoursFor(Window.palette());
    Recolour(colours);
    Ring.setColour(colours.focus);

    const double scale = FitWindow(Window, Texts, LargestScale(SizedFor, ClientTwips));
    const TwipsScale twips(scale);
    PlaceAtScale(Window, ClientTwips, twips);
    if (PlaceUntabled)
        PlaceUntabled(twips);
    Ring.follow();
    KeepOnScreen(Window);
    return scale;
}

bool IsDesktopChange(const QEvent &Event)
{
    switch (Event.type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        return true;
    default:
        return false;
    }
}
