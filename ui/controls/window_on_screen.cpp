#include "ui/controls/window_on_screen.h"

#include "ui/controls/twips.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

double LargestScale(const QWidget &Framed, QSize ClientTwips)
{
    const QScreen *on = Framed.screen();
    if (!on)
        return 1.0;
    // Before the window maps its frame is not known; a frame it has had stands in.
    const QWindow *handle = Framed.windowHandle();
    const QSize room = on->availableGeometry().size().shrunkBy(handle ? handle->frameMargins() : QMargins());
    const QSize design = TwipsScale().size(ClientTwips.width(), ClientTwips.height());
    return std::max(1.0,
                    std::min(double(room.width()) / design.width(), double(room.height()) / design.height()));
}

void KeepOnScreen(QWidget &Window)
{
    const QScreen *on = Window.screen();
    if (!Window.isVisible() || !on)
        return;
    const QRect frame = Window.frameGeometry();
    const QPoint inside = PlacedInside(frame, on->availableGeometry());
    if (inside != frame.topLeft())
        Window.move(inside);
}
