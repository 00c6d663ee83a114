// The commands behind Paste, Generate, Copy 1 to Copy 5 and Clear.
#include "main_window.h"

#include "desktop_services.h"
#include "filter_builder.h"
#include "module1.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

const QString PasteFailed = QStringLiteral(
    "Error in Paste:There may be too much data copied and not all may be shown");
const QString CapacityMessage = QStringLiteral(
    "Hmmm, wants to fill more than available - ignoring the rest");

class GenerateSink final : public FilterSink
{
public:
    GenerateSink(Main &Window, DesktopServices &Services) : window(Window), services(Services) {}

    void FileLocated(QStringView Name) override
    {
        QString status = QStringLiteral("Located:");
        status.append(Name);
        window.lblStatus->setText(status);
        services.PumpEvents();
    }

    void FilterFinished(qint16 Slot, const QString &Filter) override
    {
        window.txtOut.at(Slot)->setPlainText(Filter);
    }

    void CapacityExceeded() override { services.ShowMessage(CapacityMessage); }

private:
    Main &window;
    DesktopServices &services;
};

} // namespace

void Main::cmdPaste_Click()
{
    lblFeedback->setText(QString());
    try {
        pasted.AppendPastedText(services.ClipboardGetText());
        txtIn->setPlainText(pasted.GetPastedView());
        lblStatus->setText(pasted.IsPastedTruncated()
                               ? QStringLiteral("Large amounts of text on Clipboard - shown truncated")
                               : QString());
    } catch (const ProgramEnding &) {
        throw;
    } catch (...) {
        services.ShowMessage(PasteFailed);
        return;
    }
    txtIn->setFocus(Qt::OtherFocusReason);
    setFeedback(QStringLiteral("Next - select 'Generate'"));
}

void Main::cmdGenerate_Click()
{
    lblFeedback->setText(QString());
    GenerateSink sink(*this, services);
    const qint32 located = BuildFilters(pasted.GetPastedText(), sink);
    lblStatus->setText(QStringLiteral("Located %1 files").arg(located));
    setFeedback(QStringLiteral("Now select 'Copy 1'"));
}

void Main::cmdCopy_Click(qint16 Index)
{
    lblFeedback->setText(QString());
    QString message = QStringLiteral("Now Paste into a Watch Filter");
    services.ClipboardSetText(txtOut.at(Index)->toPlainText());
    if (Index < CopySlots - 1 && !txtOut.at(Index + 1)->toPlainText().isEmpty())
        message += QStringLiteral(" and then select 'Copy %1'").arg(Index + 2);
    setFeedback(message);
}

void Main::cmdClear_Click()
{
    txtIn->setPlainText(QString());
    for (QPlainTextEdit *box : txtOut)
        box->setPlainText(QString());
    pasted.ClearPastedText();
    txtIn->setFocus(Qt::OtherFocusReason);
    setFeedback(QStringLiteral("Next - select 'Paste'"));
}

void Main::cmdAbout_Click()
{
    // The About window comes with its own change.
}
