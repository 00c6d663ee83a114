// What the monkey checks: between rounds, what any handler may leave; at
// the end, a clean pass against the plain model, then Esc.
#include "monkey.h"
#include "program_texts.h"

#include "clipboard_feeder.h"
#include "counting_services.h"
#include "filter_model.h"
#include "settled_text_boxes.h"
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "ui/controls/text_box.h"
#include "watchdog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The text the clean pass pastes: three filters and a part, names with a
// TAB, upper case, look-alikes and a bare last name; line feeds only, since
// the paste area shows a CR as a line break of its own.
QString knownText()
{
    QString text;
    for (int i = 0; i < 6000; ++i) {
        text += u"Wanted_"_s + QString::number(i) + (i % 7 == 0 ? u"\tcopy"_s : QString())
            + (i % 5 == 0 ? u".PNG"_s : u".JPG"_s) + (i % 3 ? u" "_s : u"\n"_s);
    }
    return text + u"Last.JPG"_s;
}

} // namespace

// What must hold whenever no handler runs, whatever came before.
void Monkey::checkAtRest()
{
    static const QRegularExpression located(u"^Located [0-9]+ files$"_s);
    static const QStringList guidance{
        ProgramText::AtStart,          ProgramText::AfterPaste,       ProgramText::AfterGenerate,
        ProgramText::AfterClear,       ProgramText::AfterCopy,        ProgramText::AfterCopyThen(2),
        ProgramText::AfterCopyThen(3), ProgramText::AfterCopyThen(4), ProgramText::AfterCopyThen(5)};
    const QString feedback = window.lblFeedback->text();
    if (!guidance.contains(feedback))
        fail(u"guidance line reads \"%1\""_s.arg(feedback));
    if (window.lblFeedback->palette().color(QPalette::WindowText) != QColor(0, 0, 255))
        fail(u"guidance line is not blue"_s);
    const QString status = window.lblStatus->text();
    if (status != ProgramText::StatusAtStart && !status.isEmpty() && status != ProgramText::Truncated
        && !located.match(status).hasMatch())
        fail(u"status line reads \"%1\" with no handler running"_s.arg(status.left(80)));
    for (QPlainTextEdit *box : window.txtOut) {
        const QString &text = TextBox::of(*box).text();
        if (!text.isEmpty() && !text.startsWith(FilterModel::Prefix))
            fail(u"a copy area holds \"%1\""_s.arg(text.left(80)));
    }
    if (TextBox::of(*window.txtIn).text() != pasted.GetPastedView())
        fail(u"the paste area does not hold the buffer's first 32000 characters"_s);
    for (const QString &m : std::as_const(services.messages)) {
        if (m == ProgramText::PasteFailed && services.readsFailedInFlux > 0) {
            --services.readsFailedInFlux;
            ++pastesInFlux;
            ++messages;
            continue;
        }
        if (m != ProgramText::Capacity && m != ProgramText::SysInfoUnavailable)
            fail(u"unexpected message \"%1\""_s.arg(m));
        ++messages;
        sysInfoMessages += m == ProgramText::SysInfoUnavailable;
    }
    services.messages.clear();
    services.readsFailedInFlux = 0;
}

void Monkey::cleanPass()
{
    ++round;
    std::printf("clean pass (round %d)\n", round);
    watchdog.arm(round, envInt("ZORVANE_MONKEY_DEADLINE", 60));
    click(window.cmdClear);
    if (!window.txtIn->toPlainText().isEmpty() || !pasted.GetPastedText().isEmpty())
        fail(u"Clear left the paste area or the buffer filled"_s);

    const QString text = knownText();
    const QString lower = FilterModel::lowered(text);
    std::vector<FilterModel::Report> reports;
    const qint32 count = FilterModel::buildFilters(lower, reports);
    QStringList filters(Main::CopySlots);
    for (const FilterModel::Report &r : reports) {
        if (r.kind == FilterModel::Report::Finished)
            filters[r.slot] = r.text;
        if (r.kind == FilterModel::Report::Capacity)
            fail(u"the clean pass's text must fit the copy areas"_s);
    }
    if (!feeder.offerAndWait(text))
        fail(u"the clipboard helper did not take the known text"_s);

    click(window.cmdPaste);
    if (window.txtIn->toPlainText() != lower.left(FilterModel::ViewLimit))
        fail(u"after Paste the paste area is not the text's first 32000 characters"_s);
    if (window.lblStatus->text() != ProgramText::Truncated)
        fail(u"after Paste the status line reads \"%1\""_s.arg(window.lblStatus->text()));
    if (window.lblFeedback->text() != ProgramText::AfterPaste)
        fail(u"after Paste the guidance line reads \"%1\""_s.arg(window.lblFeedback->text()));

    click(window.cmdGenerate);
    for (int i = 0; i < Main::CopySlots; ++i) {
        if (TextBox::of(*window.txtOut[i]).text() != filters[i])
            fail(u"copy area %1 is not the model's filter"_s.arg(i + 1));
    }
    // What each box shows, once the long lines are written whole.
    if (!SettleTextBoxes())
        fail(u"a long line was not written whole once the program was idle"_s);
    for (int i = 0; i < Main::CopySlots; ++i) {
        if (window.txtOut[i]->toPlainText() != filters[i])
            fail(u"copy area %1 does not show the model's filter"_s.arg(i + 1));
    }
    if (window.lblStatus->text() != ProgramText::Located(count))
        fail(u"status line reads \"%1\", the model says %2 files"_s.arg(window.lblStatus->text()).arg(count));
    if (window.txtIn->toPlainText() != lower.left(FilterModel::ViewLimit))
        fail(u"Generate changed the paste area"_s);
    if (window.lblFeedback->text() != ProgramText::AfterGenerate)
        fail(u"guidance line reads \"%1\""_s.arg(window.lblFeedback->text()));
    checkAtRest();

    // And the filter leaves whole through the real clipboard.
    click(window.cmdCopy[0]);
    if (feeder.read() != filters[0])
        fail(u"Copy 1 did not put the first filter on the clipboard"_s);
    cleanPassDone = true;
    std::printf("clean pass: %d names, %lld filters, as the model says\n", count,
                qlonglong(filters.size() - filters.count(QString())));

    // Esc, once the window is active as a click into it would make it.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        fail(u"the main window did not become active"_s);
    QTimer::singleShot(10000, this, [this] {
        fail(u"Esc did not end the program"_s);
        QCoreApplication::exit(3);
    });
    key(Qt::Key_Escape);
}
