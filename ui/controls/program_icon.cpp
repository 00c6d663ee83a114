#include "ui/controls/program_icon.h"

// The 2-colour image first: of two images of one size Qt shows the one
// added last, and the 16-colour one should be it. The large images serve
// HiDPI screens and large taskbar icons, which would otherwise blow up a
// small one.
QIcon ProgramIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon/zorvane_32x32_2.xpm"));
    icon.addFile(QStringLiteral(":/icon/zorvane_32x32_16.xpm"));
    icon.addFile(QStringLiteral(":/icon/zorvane_16x16_16.xpm"));
    icon.addFile(QStringLiteral(":/icon/zorvane_48.png"));
    icon.addFile(QStringLiteral(":/icon/zorvane_64.png"));
    icon.addFile(QStringLiteral(":/icon/zorvane_128.png"));
    return icon;
}
