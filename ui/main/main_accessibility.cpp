// What Main tells a screen reader beyond what Qt gives: the window as a
// frame and the status line as a status bar, names that tell the copy
// areas apart, the paste area tied to its caption, and the guidance and
// status lines said after each command. Nothing of it is drawn.
#include "ui/main/main_window.h"

#include "ui/controls/accessible_role.h"
#include "ui/controls/announcer.h"
#include "ui/controls/text_box.h"
#include "platform/desktop_services.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// How many names a copy area's filter holds, not its text: a focused
// filter would otherwise be read out whole, 32000 characters of it.
QString namesHeld(const QString &Filter)
{
    if (Filter.isEmpty())
        return u"Empty"_s;
    const qsizetype names = Filter.count(u" | "_s) + 1;
    return QString::number(names) + (names == 1 ? u" name"_s : u" names"_s);
}

void describeCopyArea(QPlainTextEdit &Box)
{
    const QString held = namesHeld(TextBox::of(Box).text());
    if (Box.accessibleDescription() != held)
        Box.setAccessibleDescription(held);
}

} // namespace

void Main::describeForScreenReaders()
{
    SetAccessibleRole(*this, QAccessible::Window);
    SetStatusBar(*lblStatus);
    // The caption names the paste area; the tooltip stays its description.
    Label1->setBuddy(txtIn);
    txtIn->setAccessibleName(Label1->text());
    for (int i = 0; i < CopySlots; ++i) {
        QPlainTextEdit *box = txtOut[i];
        box->setAccessibleName(u"Copy area "_s + QString::number(i + 1));
        describeCopyArea(*box);
        connect(box->document(), &QTextDocument::contentsChanged, box, [box] { describeCopyArea(*box); });
    }
    statusNotice = new Announcer(*this);
    feedbackNotice = new Announcer(*this);
}

void Main::announceLines()
{
    if (services.IsEnding()) {
        statusNotice->discard();
        feedbackNotice->discard();
        return;
    }
    // The status first: the guidance names the next step, said last.
    statusNotice->flush();
    feedbackNotice->flush();
}
