// frmAbout's handlers, and the load that runs Form_Load at every showing.
#include "ui/about/about_window.h"

#include "platform/desktop_services.h"
#include "ui/controls/window_on_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

void frmAbout::setVisible(bool Visible)
{
    // Loaded afresh at every showing, before anything of it is on the screen.
    if (Visible && !isVisible())
        load();
    QDialog::setVisible(Visible);
}

void frmAbout::load()
{
    centreOnOwner();
    cmdOK->setDefault(true);
    cmdOK->setFocus(Qt::OtherFocusReason);
    runHandler([this] { Form_Load(); });
    // A screen reader passes over labels of fewer than three words when it
    // reads the window out: the title and the version reach it this way.
    setAccessibleDescription(lblTitle->text() + u", "_s + lblVersion->text());
}

void frmAbout::centreOnOwner()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    // The dialog's own frame is not known before it maps: the owner's stands in for it.
    const QWindow *ownerWindow = owner->windowHandle();
    const QMargins frame = ownerWindow ? ownerWindow->frameMargins() : QMargins();
    const QSize outer = size().grownBy(frame);
    const QRect placed(owner->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2),
                       outer);
    const QScreen *screen = owner->screen();
    move(screen ? PlacedInside(placed, screen->availableGeometry()) : placed.topLeft());
}

void frmAbout::reject()
{
    cmdOK->click();
}

void frmAbout::Form_Load()
{
    setWindowTitle(u"About "_s + services.AppTitle());
    lblVersion->setText(VersionCaption(services.AppVersion()));
    lblTitle->setText(services.AppTitle());
}

QString frmAbout::VersionCaption(const AppVersionNumbers &Version)
{
    return u"Version "_s + QString::number(Version.Major) + u'.' + QString::number(Version.Minor) + u'.'
        + QString::number(Version.Revision);
}

void frmAbout::cmdOK_Click()
{
    services.CloseWindow(*this);
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}
