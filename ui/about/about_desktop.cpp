// frmAbout's desktop behaviour: the window follows the desktop's font,
// palette and style, sized for its owner's screen.
#include "ui/about/about_window.h"

#include "ui/controls/control_table.h"
#include "ui/controls/desktop_colours.h"
#include "ui/controls/follow_desktop.h"
#include "ui/controls/line_control.h"
#include "ui/controls/text_fit.h"

#include <QLabel>

// The table at the desktop's font and in its palette's colours; run again
// whenever the desktop changes either.
void frmAbout::followDesktop()
{
    // Sized for its owner's screen and frame, where it is shown.
    const QWidget *owner = parentWidget();
    scale = FollowDesktop(
        *this, ClientTwips, fixedTexts(), *focusRing, owner ? *owner : *this,
        [this](const DesktopColours &Colours) {
            for (QLabel *l : {lblDescription, lblTitle, lblDisclaimer})
                ControlTable::setTextColour(*l, Colours.black);
            Line1[0]->setColour(Colours.ruleLight);
            Line1[1]->setColour(Colours.ruleShadow);
        },
        [this](const TwipsScale &Twips) { placeUntabled(Twips); });
}

void frmAbout::changeEvent(QEvent *Event)
{
    QDialog::changeEvent(Event);
    if (IsDesktopChange(*Event))
        followDesktop();
}
