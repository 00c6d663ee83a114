#include "ui/controls/announcer.h"

#include "ui/controls/accessible_role.h"

Announcer::Announcer(QWidget &Window) : QWidget(&Window)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(QRect());
    SetAccessibleRole(*this, QAccessible::Notification);
    hide();
}

void Announcer::set(const QString &Text)
{
    pending = Text;
}

void Announcer::flush()
{
    if (pending.isEmpty())
        return;
    // A screen reader says a notification when it is shown, reading its name then.
    hide();
    setAccessibleName(pending);
    pending.clear();
    show();
}
