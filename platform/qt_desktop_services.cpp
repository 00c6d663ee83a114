#include "platform/qt_desktop_services.h"

#include "platform/app_identity.h"
#include "platform/file_attributes.h"
#include "platform/clipboard_reader.h"
#include "platform/placed_inside.h"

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
// by no more than that many calls (blocks of located names, in Generate).
constexpr qint64 MaxClockStride = 16;

// A message box centred over its owner at the size it shows at. QDialog
// centres it before QMessageBox sizes it to its text as it is shown, and on
// Windows that size differs, so the box sat off centre.
class CentredMessageBox final : public QMessageBox
{
public:
    explicit CentredMessageBox(const QString &Title)
        : QMessageBox(QMessageBox::NoIcon, Title, QString(), QMessageBox::Ok)
    { }

protected:
    void showEvent(QShowEvent *Event) override
    {
        QMessageBox::showEvent(Event);
        if (!parentWidget())
            return;
        const QWidget *owner = parentWidget()->window();
        const QRect outer = owner->frameGeometry();
        QRect frame = frameGeometry();
        // Before an X11 window manager has framed it, a move places its client:
        // centred on the owner's client, its frame lands centred on the owner's.
        if (frame.size() == size()) {
            frame = geometry();
            frame.moveCenter(owner->geometry().center());
            move(frame.topLeft());
            return;
        }
        frame.moveCenter(outer.center());
        const QScreen *on = owner->screen();
        move(on ? PlacedInside(frame, on->availableGeometry()) : frame.topLeft());
    }
};

} // namespace

QtDesktopServices::QtDesktopServices(std::chrono::nanoseconds PumpInterval)
    : pumpInterval(PumpInterval.count()), lastLook(-pumpInterval)
{
    clock.start();
    // Widgets need a QApplication; without one there is no box to make.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    makeBoxAhead.setSingleShot(true);
    makeBoxAhead.setInterval(MessageBoxAhead);
    QObject::connect(&makeBoxAhead, &QTimer::timeout, [this] {
        if (!readyBox && !ending)
            readyBox = makeMessageBox();
    });
    makeBoxAhead.start();
}

QtDesktopServices::~QtDesktopServices()
{
    // A widget outliving the application cannot be deleted any more.
    if (!QCoreApplication::instance())
        static_cast<void>(readyBox.release());
}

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

std::unique_ptr<QMessageBox> QtDesktopServices::makeMessageBox()
{
    std::unique_ptr<QMessageBox> box = std::make_unique<CentredMessageBox>(AppTitle());
    box->setTextFormat(Qt::PlainText);
    box->ensurePolished();
    return box;
}

void QtDesktopServices::ShowMessage(const QString &Text, QWidget &Owner)
{
    throwIfEnding();
    // The box made ahead, unless it is on show already (a message from
    // inside another) or not made yet.
    std::unique_ptr<QMessageBox> own;
    std::unique_ptr<QMessageBox> &held = readyBox && !readyBox->isVisible() ? readyBox : own;
    if (!held)
        held = makeMessageBox();
    QMessageBox *box = held.get();
    // Owned by the window that asks: centred over it, above it, with no
    // task-bar entry of its own; exec() makes it application modal. Given
    // back afterwards, for the next owner.
    const QPointer<QMessageBox> guard = box;
    box->setParent(&Owner, box->windowFlags());
    box->setText(Text);
    box->exec();
    if (guard)
        box->setParent(nullptr, box->windowFlags());
    else
        static_cast<void>(held.release()); // deleted along with its owner
    throwIfEnding();
}

void QtDesktopServices::PumpEvents()
{
    throwIfEnding();
    // A look with nothing waiting costs a few dozen blocks of located names,
    // a read of the clock less than one. So the clock is read only every few
    // calls: as many as took a sixteenth of the interval last time, and at
    // once again when calls slow down.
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
