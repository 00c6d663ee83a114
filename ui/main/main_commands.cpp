// The commands behind Paste, Generate, Copy 1 to Copy 5, Clear, Exit (and a
// close, which ends the program as Exit does) and About.
#include "ui/main/main_window.h"

#include "ui/about/about_window.h"
#include "platform/desktop_services.h"
#include "core/filter_builder.h"
#include "ui/controls/handler_guard.h"
#include "core/module1.h"
#include "ui/main/status_throttle.h"
#include "ui/controls/text_box.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString PasteFailed = u"Error in Paste:There may be too much data copied and not all may be shown"_s;
const QString PastedTruncated = u"Large amounts of text on Clipboard - shown truncated"_s;
const QString CapacityMessage = u"Hmmm, wants to fill more than available - ignoring the rest"_s;
constexpr QStringView LocatedPrefix = u"Located:";
const QString NextGenerate = u"Next - select 'Generate'"_s;
const QString NextCopy1 = u"Now select 'Copy 1'"_s;
const QString NextPaste = u"Next - select 'Paste'"_s;

QString locatedText(qint32 Count)
{
    return u"Located "_s + QString::number(Count) + u" files"_s;
}

// NextHoldsText: a next copy area exists and holds text.
QString copied(qint16 Index, bool NextHoldsText)
{
    QString message = u"Now Paste into a Watch Filter"_s;
    if (NextHoldsText)
        message += u" and then select 'Copy "_s + QString::number(Index + 2) + u"'"_s;
    return message;
}

// One Generate run. Everything it keeps lives here, on the run's own
// stack frame, so a nested Generate inside a pump is a run of its own.
class GenerateSink final : public FilterSink
{
public:
    GenerateSink(Main &Window, DesktopServices &Services, StatusThrottle &Status)
        : window(Window), services(Services), status(Status)
    { }

    void FilesLocated(qint32, QStringView Last) override
    {
        // Last points into the scanned text, which the run holds to its end.
        status.set(LocatedPrefix, Last);
        services.PumpEvents();
    }

    void FilterFinished(qint16 Slot, const QString &Filter) override
    {
        TextBox::of(*window.txtOut[Slot]).setText(Filter);
    }

    // The builder reports it once a scan: one box per run.
    void CapacityExceeded() override
    {
        status.flush();
        services.ShowMessage(CapacityMessage, window);
    }

private:
    Main &window;
    DesktopServices &services;
    StatusThrottle &status;
};

} // namespace

void Main::enterHandler()
{
    // A handler run from inside Generate's pump must find the latest located
    // name on the status line, and nothing pending may overwrite what it writes.
    if (scanStatus)
        scanStatus->flush();
}

void Main::cmdPaste_Click()
{
    lblFeedback->setText(QString());
    const bool failed = StretchFailed([this] {
        // The clipboard's text is dropped as soon as it is in the buffer.
        pasted.AppendPastedText(services.ClipboardGetText());
        TextBox::of(*txtIn).setText(pasted.GetPastedView());
        setStatus(pasted.IsPastedTruncated() ? PastedTruncated : QString());
    });
    // Shown once the failure is over: nothing of it is still being handled.
    if (failed) {
        services.ShowMessage(PasteFailed, *this);
        return;
    }
    txtIn->setFocus(Qt::OtherFocusReason);
    setFeedback(NextGenerate);
}

void Main::cmdGenerate_Click()
{
    lblFeedback->setText(QString());
    // The run's own reference to the text: the status line shows names in
    // it until the run ends, also after a Clear inside the pump.
    const QString scanned = pasted.GetPastedText();
    StatusThrottle status(*lblStatus);
    // This run's status line is the one handlers flush on entry until the
    // run ends, also by an exception; then the outer run's again.
    const QScopedValueRollback<StatusThrottle *> active(scanStatus, &status);
    GenerateSink sink(*this, services, status);
    qint32 located = 0;
    try {
        located = BuildFilters(scanned, sink);
    } catch (...) {
        // The scan ended early (Exit, a close, a failure): leave the name located last on show.
        status.flush();
        throw;
    }
    status.discard();
    setStatus(locatedText(located));
    setFeedback(NextCopy1);
}

void Main::cmdCopy_Click(qint16 Index)
{
    lblFeedback->setText(QString());
    services.ClipboardSetText(TextBox::of(*txtOut[Index]).text());
    setFeedback(copied(Index, Index < CopySlots - 1 && !txtOut[Index + 1]->document()->isEmpty()));
}

void Main::cmdClear_Click()
{
    TextBox::of(*txtIn).setText(QString());
    for (QPlainTextEdit *box : txtOut)
        TextBox::of(*box).setText(QString());
    pasted.ClearPastedText();
    txtIn->setFocus(Qt::OtherFocusReason);
    setFeedback(NextPaste);
}

void Main::cmdExit_Click()
{
    services.EndProgram();
}

void Main::closeEvent(QCloseEvent *Event)
{
    // Closing the window ends the program, also while Generate is pumping
    // events: its next pump sees the end and the scan stops.
    Event->accept();
    runHandler([this] { services.EndProgram(); });
}

void Main::cmdAbout_Click()
{
    // A child of this window: centred on it, above it, no task-bar button of
    // its own; ShowModal itself names no owner.
    if (!about)
        about = new frmAbout(services, registry, this);
    services.ShowModal(*about);
}

QStringList Main::GuidanceTexts()
{
    QStringList texts{NextGenerate, NextCopy1, NextPaste, copied(CopySlots - 1, false)};
    for (qint16 index = 0; index < CopySlots - 1; ++index)
        texts.append(copied(index, true));
    return texts;
}

QStringList Main::StatusTexts()
{
    return {PastedTruncated, locatedText(std::numeric_limits<qint32>::max())};
}
