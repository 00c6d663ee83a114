// EndProgram from inside a handler: the event loop returns normally and
// nothing of the program's may open a window or pump on the way out.
#include "platform/qt_desktop_services.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestEndProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endProgram_loopReturnsAndLaterCallsAreRefused();
};

void TestEndProgram::endProgram_loopReturnsAndLaterCallsAreRefused()
{
    QtDesktopServices services;
    QWidget window;
    window.show();
    bool threw = false, messageRefused = false, pumpRefused = false, modalRefused = false;
    bool boxOpened = false;
    QDialog dialog;
    QTimer::singleShot(0, this, [&] {
        try {
            services.EndProgram();
        } catch (const ProgramEnding &) {
            threw = true;
        }
        // What a guard or a sink might still try on the way out.
        QTimer::singleShot(0, this, [&] {
            boxOpened = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr;
        });
        try {
            services.ShowMessage(u"too late"_s, window);
        } catch (const ProgramEnding &) {
            messageRefused = true;
        }
        try {
            services.PumpEvents();
        } catch (const ProgramEnding &) {
            pumpRefused = true;
        }
        try {
            services.ShowModal(dialog);
        } catch (const ProgramEnding &) {
            modalRefused = true;
        }
    });
    // A loop that never ends would hang here; this ends it with a failure code.
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(99); });

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(services.IsEnding());
    QVERIFY(threw);
    QVERIFY(messageRefused);
    QVERIFY(pumpRefused);
    QVERIFY(modalRefused);
    QVERIFY(!boxOpened);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestEndProgram)
#include "tst_end_program.moc"
