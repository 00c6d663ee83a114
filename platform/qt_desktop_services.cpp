#include "platform/qt_desktop_services.h"

#include "platform/app_identity.h"
#include "platform/file_attributes.h"
#include "platform/clipboard_reader.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QScreen>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// At most this many calls between two reads of the clock, so a look is late
// by no more than that many located names.
constexpr qint64 MaxClockStride = 16;

// A message box centred over its owner at the size it shows at. QDialog
// centres it before QMessageBox sizes it to its text as it is shown, and on
// Windows that size differs, so the box sat off centre.
class OwnedMessageBox final : public QMessageBox
{
public:
    OwnedMessageBox(const QString &Title, const QString &Text, QWidget &Owner)
        : QMessageBox(QMessageBox::NoIcon, Title, Text, QMessageBox::Ok, &Owner)
    {
        setTextFormat(Qt::PlainText);
    }

protected:
    void showEvent(QShowEvent *Event) override
    {
        QMessageBox::showEvent(Event);
        const QWidget *owner = parentWidget()->window();
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        if (const QScreen *on = owner->screen()) {
            const QRect room = on->availableGeometry();
            frame.moveLeft(std::clamp(frame.left(), room.left(),
                                      std::max(room.left(), room.right() - frame.width() + 1)));
            frame.moveTop(std::clamp(frame.top(), room.top(),
                                     std::max(room.top(), room.bottom() - frame.height() + 1)));
        }
        move(frame.topLeft());
    }
};

} // namespace

QString QtDesktopServices::ClipboardGetText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard())
        return clipboard->text(QClipboard::Clipboard);
    if (std::optional<QString> text = ReadClipboardTextFromOwner())
        return *std::move(text);
    // Elsewhere the system keeps the clipboard: an empty list of formats is
    // an empty clipboard.
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data || data->formats().isEmpty())
        return {};
    // The two formats text() reads; hasText() would count a list of files too.
    const QString utf8 = u"text/plain;charset=utf-8"_s;
    const bool offersUtf8 = data->hasFormat(utf8);
    if (!offersUtf8 && !data->hasFormat(u"text/plain"_s))
        return {};
    // One request for the text: text() asks for the UTF-8 format and, when
    // that does not come, for plain text, each with a time-out of its own.
    // Null, not merely empty, when the offered text never arrived.
    QString text;
    if (offersUtf8) {
        const QByteArray bytes = data->data(utf8);
        if (!bytes.isNull())
            text = QString::fromUtf8(bytes);
    } else {
        text = data->text();
    }
    if (text.isNull())
        throw std::runtime_error("The clipboard's owner sent no text");
    return text;
}

void QtDesktopServices::ClipboardSetText(const QString &Text)
{
    // Empty, never null: where the clipboard stays in this process
    // (offscreen), a null text would read back as text that never arrived.
    QGuiApplication::clipboard()->setText(Text.isNull() ? u""_s : Text, QClipboard::Clipboard);
}

void QtDesktopServices::ShowMessage(const QString &Text, QWidget &Owner)
{
    throwIfEnding();
    // With its owner as parent the box stays above it and has no task-bar
    // entry of its own; exec() makes it application modal. Guarded, since
    // the owner deletes it along with itself.
    const QPointer<QMessageBox> box = new OwnedMessageBox(AppTitle(), Text, Owner);
    box->exec();
    delete box.data();
    throwIfEnding();
}

void QtDesktopServices::PumpEvents()
{
    throwIfEnding();
    // A look with nothing waiting costs a hundred located names, a read of the
    // clock one or two. So the clock is read only every few calls: as many as
    // took a sixteenth of the interval last time, and at once again when
    // calls slow down.
    if (--callsUntilClockRead > 0)
        return;
    const qint64 now = clock.nsecsElapsed();
    const qint64 sinceRead = std::max<qint64>(now - lastClockRead, 1);
    lastClockRead = now;
    clockStride = std::clamp<qint64>(clockStride * (pumpInterval / 16) / sinceRead, 1, MaxClockStride);
    callsUntilClockRead = clockStride;
    if (now - lastLook < pumpInterval)
        return;
    lastLook = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    throwIfEnding();
}

void QtDesktopServices::ShowModal(QDialog &Window)
{
    throwIfEnding();
    Window.exec();
    throwIfEnding();
}

void QtDesktopServices::CloseWindow(QDialog &Window)
{
    Window.done(QDialog::Accepted);
}

void QtDesktopServices::EndProgram()
{
    if (!ending) {
        ending = true;
        // exit() flags every running loop; the queued quit covers a loop that
        // starts before the handler stack has unwound.
        QCoreApplication::exit(0);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    throw ProgramEnding{};
}

bool QtDesktopServices::IsEnding() const
{
    return ending;
}

QString QtDesktopServices::AppTitle()
{
    return QStringLiteral(ZORVANE_APP_TITLE);
}

AppVersionNumbers QtDesktopServices::AppVersion()
{
    return {ZORVANE_VERSION_MAJOR, ZORVANE_VERSION_MINOR, ZORVANE_VERSION_REVISION};
}

void QtDesktopServices::LaunchProgram(const QString &Path)
{
    if (!QProcess::startDetached(Path, {}))
        throw std::runtime_error("The program could not be started");
}

bool QtDesktopServices::FileExists(const QString &Path)
{
    const QFileInfo info(Path);
    return info.isFile() && !info.isHidden() && !IsSystemFile(Path);
}

void QtDesktopServices::throwIfEnding() const
{
    if (ending)
        throw ProgramEnding{};
}
