// Main's desktop behaviour: the window follows the desktop's font,
// palette and style, and is centred on its screen, the client area before
// it maps and the frame once a window manager has framed it.
#include "ui/main/main_window.h"

#include "ui/controls/control_table.h"
#include "ui/controls/desktop_colours.h"
#include "ui/controls/follow_desktop.h"
#include "ui/controls/text_fit.h"

#include <QLabel>
#include <QScreen>

// The table at the desktop's font and in its palette's colours; run again
// whenever the desktop changes either. Texts, focus and copy areas stay.
void Main::followDesktop()
{
    scale = FollowDesktop(*this, ClientTwips, fixedTexts(), *focusRing, *this,
                          [this](const DesktopColours &Colours) {
                              feedbackBlue = Colours.blue;
                              ControlTable::setTextColour(*lblFeedback, feedbackBlue);
                          });
}

void Main::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (IsDesktopChange(*Event))
        followDesktop();
}

// Before the window is shown its frame is not known, so the client area is
// centred; once a window manager has framed it, the frame is centred instead.
void Main::centreOnScreen()
{
    const QScreen *on = screen();
    if (!on)
        return;
    QRect outer = frameGeometry();
    outer.moveCenter(on->availableGeometry().center());
    move(outer.topLeft());
}

void Main::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    // The frame arrives with the first move after the window maps; from
    // then on it counts against the screen's room.
    if (frameCentred || frameGeometry().size() == size())
        return;
    frameCentred = true;
    followDesktop();
    centreOnScreen();
}
