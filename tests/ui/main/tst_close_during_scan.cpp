// A close from the title bar in the middle of a Generate scan, with the
// real desktop services: the scan stops at its next pump, the capacity
// message that was still to come never opens, and the event loop returns.
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "platform/qt_desktop_services.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Notes every message box that shows and closes it, so a fault cannot hang the test.
class MessageBoxWatch : public QObject
{
public:
    int shown = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(Watched)) {
                ++shown;
                QTimer::singleShot(0, box, &QMessageBox::reject);
            }
        }
        return false;
    }
};

} // namespace

class TestCloseDuringScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void close_stopsTheScanOpensNoMessageAndEndsTheLoop();
};

void TestCloseDuringScan::close_stopsTheScanOpensNoMessageAndEndsTheLoop()
{
    QtDesktopServices services;
    Module1 pasted;
    Main window(services, pasted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MessageBoxWatch boxes;
    qApp->installEventFilter(&boxes);

    // More names than the five copy areas hold: a capacity message would follow.
    QString list;
    for (int i = 0; i < 40000; ++i)
        list += u"x.jpg\n"_s;
    QGuiApplication::clipboard()->setText(list);
    window.cmdPaste->click();
    QCOMPARE(pasted.GetPastedText(), list);

    // Runs in the scan's first pump.
    QTimer::singleShot(0, &window, [&] { window.close(); });
    window.cmdGenerate->click();

    QVERIFY(services.IsEnding());
    QVERIFY(!window.isVisible());
    QCOMPARE(boxes.shown, 0);
    QVERIFY2(window.lblStatus->text().startsWith(u"Located:"_s),
             qPrintable(u"the scan went on to its end: "_s + window.lblStatus->text()));

    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(boxes.shown, 0);
}

QTEST_MAIN(TestCloseDuringScan)
#include "tst_close_during_scan.moc"
