// The control description of Main: every control's name, text, place,
// size and tooltip, in twips as designed, 15 twips to a pixel.
#include "ui/main/main_window.h"

#include "ui/controls/announcer.h"
#include "ui/controls/control_table.h"
#include "ui/controls/focus_ring.h"
#include "platform/desktop_services.h"
#include "ui/controls/handler_guard.h"
#include "ui/controls/program_icon.h"
#include "platform/registry.h"
#include "ui/controls/text_box.h"
#include "ui/controls/text_fit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// In tab order.
constexpr ControlRow txtInRow{u"txtIn", u"", 120, 240, 9975, 2775, u"The 'Paste area'"};
constexpr ControlRow cmdPasteRow{u"cmdPaste",
                                 u"Paste",
                                 120,
                                 6600,
                                 975,
                                 375,
                                 u"Copies the contents of the Clipboard into the 'Paste area'"};
constexpr ControlRow cmdClearRow{u"cmdClear", u"Clear", 120, 7080, 975, 375, u"Clears the 'Paste area'"};
constexpr ControlRow cmdGenerateRow{
    u"cmdGenerate",
    u"Generate",
    1200,
    6600,
    975,
    375,
    u"Analyses the 'Paste area' and copies the generated filter(s) to the 'Copy areas'"};
constexpr ControlRow cmdCopyRows[Main::CopySlots]{
    {u"cmdCopy", u"Copy 1", 120, 6120, 975, 375, u"Copies a filter to the Clipboard"},
    {u"cmdCopy", u"Copy 2", 2160, 6120, 975, 375, u"Copies a filter to the Clipboard"},
    {u"cmdCopy", u"Copy 3", 4200, 6120, 975, 375, u"Copies a filter to the Clipboard"},
    {u"cmdCopy", u"Copy 4", 6240, 6120, 975, 375, u"Copies a filter to the Clipboard"},
    {u"cmdCopy", u"Copy 5", 8280, 6120, 975, 375, u"Copies a filter to the Clipboard"},
};
constexpr ControlRow cmdAboutRow{u"cmdAbout", u"About", 9120, 6600, 975, 375, u"Shows a basic About window"};
constexpr ControlRow cmdExitRow{u"cmdExit", u"E&xit", 9120, 7080, 975, 375, u"Ends the application"};
// The guidance and status lines wrap, and two lines of the default font
// (14 pixels each) do not fit in 375 twips: they reach down to the client
// area's bottom edge, 480 twips, where no other control stands.
constexpr ControlRow lblStatusRow{u"lblStatus", u"Status:", 5280, 7080, 3735, 480, u"Status information"};
constexpr ControlRow label1Row{u"Label1", u"Paste Area", 120, 0, 2655, 255, nullptr};
constexpr ControlRow txtOutRows[Main::CopySlots]{
    {u"txtOut", u"", 120, 3120, 1800, 2895, u"The 'Copy area'"},
    {u"txtOut", u"", 2160, 3120, 1800, 2895, u"The 'Copy area'"},
    {u"txtOut", u"", 4200, 3120, 1800, 2895, u"The 'Copy area'"},
    {u"txtOut", u"", 6240, 3120, 1800, 2895, u"The 'Copy area'"},
    {u"txtOut", u"", 8280, 3120, 1800, 2895, u"The 'Copy area'"},
};
constexpr ControlRow lblFeedbackRow{u"lblFeedback",         u"Start with 'Paste'", 1200, 7080, 3735, 480,
                                    u"Feedback information"};

QPlainTextEdit *textBox(QWidget &Parent, const ControlRow &Row, int Index = -1)
{
    auto *box = new QPlainTextEdit(&Parent);
    ControlTable::place(*box, Row, Index);
    TextBox::setUp(*box);
    return box;
}

// Outside a dialog no button presses itself on Enter: the keyboard roles do.
QPushButton *button(QWidget &Parent, const ControlRow &Row, int Index = -1)
{
    QPushButton *b = ControlTable::button(Parent, Row, Index);
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget &Parent, const ControlRow &Row)
{
    return ControlTable::label(Parent, Row, QString::fromUtf16(Row.text));
}

} // namespace

Main::Main(DesktopServices &Services, Module1 &Pasted, QWidget *Parent)
    : Main(Services, Pasted, SystemRegistry(), Parent)
{ }

Main::Main(DesktopServices &Services, Module1 &Pasted, Registry &Keys, QWidget *Parent)
    : QWidget(Parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services(Services), pasted(Pasted), registry(Keys)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(Services.AppTitle());
    setWindowIcon(ProgramIcon());
    setAccessibleName(Services.AppTitle());
    buildControls();
    describeForScreenReaders();
    connectHandlers();
    installKeyboard();
    followDesktop();

    centreOnScreen();
    txtIn->setFocus(Qt::OtherFocusReason);
}

Main::~Main() = default;

void Main::buildControls()
{
    txtIn = textBox(*this, txtInRow);
    cmdPaste = button(*this, cmdPasteRow);
    cmdPaste->setDefault(true);
    cmdClear = button(*this, cmdClearRow);
    cmdGenerate = button(*this, cmdGenerateRow);
    for (int i = 0; i < CopySlots; ++i)
        cmdCopy[i] = button(*this, cmdCopyRows[i], i);
    cmdAbout = button(*this, cmdAboutRow);
    cmdExit = button(*this, cmdExitRow);
    lblStatus = label(*this, lblStatusRow);
    Label1 = label(*this, label1Row);
    for (int i = 0; i < CopySlots; ++i)
        txtOut[i] = textBox(*this, txtOutRows[i], i);
    lblFeedback = label(*this, lblFeedbackRow);
    focusRing = new FocusRing(*this);

    // Tab order follows the table; labels never take the focus.
    QList<QWidget *> order{txtIn, cmdPaste, cmdClear, cmdGenerate};
    order.append(QList<QWidget *>(cmdCopy.begin(), cmdCopy.end()));
    order.append({cmdAbout, cmdExit});
    order.append(QList<QWidget *>(txtOut.begin(), txtOut.end()));
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void Main::connectHandlers()
{
    const auto bind = [this](QPushButton *Button, std::function<void()> Handler) {
        connect(Button, &QPushButton::clicked, this, [this, Handler] { runHandler(Handler); });
    };
    bind(cmdPaste, [this] { cmdPaste_Click(); });
    bind(cmdClear, [this] { cmdClear_Click(); });
    bind(cmdGenerate, [this] { cmdGenerate_Click(); });
    bind(cmdAbout, [this] { cmdAbout_Click(); });
    bind(cmdExit, [this] { cmdExit_Click(); });
    for (int i = 0; i < CopySlots; ++i) {
        const auto index = static_cast<qint16>(i);
        bind(cmdCopy[i], [this, index] { cmdCopy_Click(index); });
    }
}

void Main::runHandler(const std::function<void()> &Handler)
{
    RunGuarded(services, *this, [this, &Handler] {
        enterHandler();
        Handler();
    });
    announceLines();
}

void Main::setFeedback(const QString &Text)
{
    lblFeedback->setText(Text);
    ControlTable::setTextColour(*lblFeedback, feedbackBlue);
    feedbackNotice->set(Text);
}

void Main::setStatus(const QString &Text)
{
    lblStatus->setText(Text);
    statusNotice->set(Text);
}

QList<FixedText> Main::fixedTexts() const
{
    QList<FixedText> texts;
    for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        texts.append({b, {b->text()}});
    texts.append({Label1, {Label1->text()}});
    texts.append({lblFeedback, QStringList{QString::fromUtf16(lblFeedbackRow.text)} + GuidanceTexts()});
    texts.append({lblStatus, QStringList{QString::fromUtf16(lblStatusRow.text)} + StatusTexts()});
    return texts;
}
