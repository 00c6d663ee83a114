#include "qt_desktop_services.h"

#include "app_identity.h"
#include "file_attributes.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <stdexcept>

QString QtDesktopServices::ClipboardGetText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void QtDesktopServices::ClipboardSetText(const QString &Text)
{
    QGuiApplication::clipboard()->setText(Text, QClipboard::Clipboard);
}

void QtDesktopServices::ShowMessage(const QString &Text)
{
    throwIfEnding();
    QMessageBox box(QMessageBox::NoIcon, AppTitle(), Text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    throwIfEnding();
}

void QtDesktopServices::PumpEvents()
{
    throwIfEnding();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    throwIfEnding();
}

void QtDesktopServices::ShowModal(QWidget &Window)
{
    throwIfEnding();
    auto *dialog = qobject_cast<QDialog *>(&Window);
    if (!dialog)
        throw std::logic_error("Only a dialog can be shown modally");
    dialog->exec();
    throwIfEnding();
}

void QtDesktopServices::CloseWindow(QWidget &Window)
{
    auto *dialog = qobject_cast<QDialog *>(&Window);
    if (!dialog)
        throw std::logic_error("Only a dialog can be closed from its modal showing");
    dialog->done(QDialog::Accepted);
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
