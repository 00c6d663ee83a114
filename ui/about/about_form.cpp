// The control description of frmAbout: every control's name, design-time
// text, place and size in twips as designed (15 twips to a pixel), in the
// order the window declares them, with the tab order and the two lines of
// the etched rule.
#include "ui/about/about_window.h"

#include "platform/app_identity.h"
#include "ui/controls/control_table.h"
#include "ui/controls/focus_ring.h"
#include "platform/desktop_services.h"
#include "ui/controls/handler_guard.h"
#include "ui/controls/line_control.h"
#include "ui/controls/program_icon.h"
#include "ui/controls/text_fit.h"
#include "ui/controls/twips.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int IconPixels = 32;

// In declaration order. The description and the disclaimer come from the build.
constexpr ControlRow picIconRow{u"picIcon", u"", 240, 240, 540, 540, nullptr, 1};
constexpr ControlRow cmdOKRow{u"cmdOK", u"OK", 4245, 2625, 1260, 345, nullptr, 0};
constexpr ControlRow cmdSysInfoRow{u"cmdSysInfo", u"&System Info...", 4260, 3075, 1245, 345, nullptr, 2};
constexpr ControlRow lblDescriptionRow{u"lblDescription", u"", 1050, 1125, 3885, 1170, nullptr, 3};
constexpr ControlRow lblTitleRow{u"lblTitle", u"Application Title", 1050, 240, 3885, 480, nullptr, 5};
constexpr ControlRow lblVersionRow{u"lblVersion", u"Version", 1050, 780, 3885, 225, nullptr, 6};
constexpr ControlRow lblDisclaimerRow{u"lblDisclaimer", u"", 255, 2625, 3870, 825, nullptr, 4};

struct LineRow
{
    int x1, y, x2; // twips; y is the line's top edge
    int widthPixels;
    QColor colour;
};

// The etched rule: a grey line with a white one a pixel lower and further right.
const LineRow Line1Rows[2]{
    {105, 2460, 5654, 2, QColor(255, 255, 255)},
    {90, 2445, 5654, 1, QColor(128, 128, 128)},
};

// From the pixel of its start through the pixel its end point falls in.
QRect pixels(const LineRow &Row, const TwipsScale &Scale)
{
    const int left = Scale.pixel(Row.x1);
    const int width = std::max(1, static_cast<int>(std::lround(Row.widthPixels * Scale.factor())));
    return {left, Scale.pixel(Row.y), Scale.pixel(Row.x2) - left + 1, width};
}

QString disclaimer()
{
    return u"One day I'll write some help. I sometimes bother to read mail at "_s
        + QStringLiteral(ZORVANE_CONTACT_ADDRESS) + u" but don't hold your breath."_s;
}

// The 16-colour image with its mask, in a picture box that has sized itself
// to it: the image inside a 2-pixel sunken edge. On a HiDPI screen the same
// 32 pixels take the icon's larger drawing, not the small image blown up.
QLabel *pictureBox(QWidget &Parent, const ControlRow &Row)
{
    auto *box = new QLabel(&Parent);
    ControlTable::place(*box, Row);
    box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    box->setAlignment(Qt::AlignCenter);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

LineControl *line(QWidget &Parent, int Index)
{
    const LineRow &row = Line1Rows[Index];
    auto *l = new LineControl(Parent, row.colour);
    l->setObjectName(QStringLiteral("Line1"));
    l->setProperty("Index", Index);
    l->setGeometry(pixels(row, TwipsScale()));
    return l;
}

} // namespace

frmAbout::frmAbout(DesktopServices &Services, Registry &Keys, QWidget *Parent)
    : QDialog(Parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services(Services), registry(Keys)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About MyApp"));
    setModal(true);
    setSizeGripEnabled(false);
    buildControls();
    connectHandlers();
    followDesktop();
}

frmAbout::~frmAbout() = default;

void frmAbout::buildControls()
{
    // Created in declaration order: a later control lies above an earlier one.
    picIcon = pictureBox(*this, picIconRow);
    picIcon->setAccessibleName(services.AppTitle());
    cmdOK = ControlTable::button(*this, cmdOKRow);
    cmdSysInfo = ControlTable::button(*this, cmdSysInfoRow);
    Line1[1] = line(*this, 1);
    lblDescription = ControlTable::label(*this, lblDescriptionRow, QStringLiteral(ZORVANE_APP_DESCRIPTION));
    lblTitle = ControlTable::label(*this, lblTitleRow, QString::fromUtf16(lblTitleRow.text));
    Line1[0] = line(*this, 0);
    lblVersion = ControlTable::label(*this, lblVersionRow, QString::fromUtf16(lblVersionRow.text));
    lblDisclaimer = ControlTable::label(*this, lblDisclaimerRow, disclaimer());
    focusRing = new FocusRing(*this);

    // Enter presses OK unless another button has the focus; Esc is reject().
    cmdOK->setDefault(true);

    // Of the tab indexes only the buttons' take the focus: OK, then System Info.
    setTabOrder(cmdOK, cmdSysInfo);
}

QList<FixedText> frmAbout::fixedTexts() const
{
    return {
        {cmdOK, {cmdOK->text()}},
        {cmdSysInfo, {cmdSysInfo->text()}},
        {lblTitle, {services.AppTitle()}},
        {lblVersion, {VersionCaption(services.AppVersion())}},
        {lblDescription, {lblDescription->text()}},
        {lblDisclaimer, {lblDisclaimer->text()}},
    };
}

// The etched rule and the icon's image at Twips: what the table's rows do
// not place.
void frmAbout::placeUntabled(const TwipsScale &Twips)
{
    for (int i = 0; i < Line1.size(); ++i)
        Line1[i]->setGeometry(pixels(Line1Rows[i], Twips));
    // The grey line reaches down to the white one: a groove with no gap.
    QRect shadow = Line1[1]->geometry();
    shadow.setBottom(std::max(shadow.bottom(), Line1[0]->geometry().top() - 1));
    Line1[1]->setGeometry(shadow);

    const int icon = static_cast<int>(std::lround(IconPixels * Twips.factor()));
    picIcon->setPixmap(ProgramIcon().pixmap(QSize(icon, icon), devicePixelRatio()));
}

void frmAbout::connectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, [this] { runHandler([this] { cmdOK_Click(); }); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { runHandler([this] { cmdSysInfo_Click(); }); });
}

void frmAbout::runHandler(const std::function<void()> &Handler)
{
    RunGuarded(services, *this, Handler);
}
