// frmAbout's desktop behaviour: the window follows the desktop's font,
// palette and style, sized for its owner's screen.
#include "ui/about/about_window.h"

#include "ui/controls/control_table.h"
#include "ui/controls/desktop_colours.h"
#include "ui/controls/focus_ring.h"
#include "ui/controls/line_control.h"
#include "ui/controls/table_layout.h"
#include "ui/controls/text_fit.h"
#include "ui/controls/twips.h"
#include "ui/controls/window_on_screen.h"

#include <QLabel>

// The table at the desktop's font and in its palette's colours; run again
// whenever the desktop changes either.
void frmAbout::followDesktop()
{
    const DesktopColours colours = ColoursFor(palette());
    for (QLabel *l : {lblDescription, lblTitle, lblDisclaimer})
        ControlTable::setTextColour(*l, colours.black);
    Line1[0]->setColour(colours.ruleLight);
    Line1[1]->setColour(colours.ruleShadow);
    focusRing->setColour(colours.focus);

    // Sized for its owner's screen and frame, where it is shown.
    const QWidget *owner = parentWidget();
    scale = FitWindow(*this, fixedTexts(), LargestScale(owner ? *owner : *this, ClientTwips));
    const TwipsScale twips(scale);
    PlaceAtScale(*this, ClientTwips, twips);
    placeUntabled(twips);
    focusRing->follow();
    KeepOnScreen(*this);
}

void frmAbout::changeEvent(QEvent *Event)
{
    QDialog::changeEvent(Event);
    if (IsDesktopChange(*Event))
        followDesktop();
}
