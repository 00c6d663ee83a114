// frmAbout's handlers, and the load that runs Form_Load at every showing.
#include "about_window.h"

#include "desktop_services.h"

#include <QLabel>
#include <QPushButton>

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
    cmdOK->setDefault(true);
    cmdOK->setFocus(Qt::OtherFocusReason);
    runHandler([this] { Form_Load(); });
}

void frmAbout::reject()
{
    cmdOK->click();
}

void frmAbout::Form_Load()
{
    setWindowTitle(u"About "_s + services.AppTitle());
    const AppVersionNumbers version = services.AppVersion();
    lblVersion->setText(u"Version "_s + QString::number(version.Major) + u'.' + QString::number(version.Minor)
                        + u'.' + QString::number(version.Revision));
    lblTitle->setText(services.AppTitle());
}

void frmAbout::cmdOK_Click()
{
    services.CloseWindow(*this);
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}
