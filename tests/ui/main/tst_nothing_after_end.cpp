// Once Exit or a close has begun the end, nothing more of the program runs,
// with the real desktop services: a Copy 1 click queued behind it in the same
// pass of the event loop does not write the clipboard, and a Generate scan
// stops in the pump in which the end began, without handling one more name.
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "platform/qt_desktop_services.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

enum class End { Exit, Close };

// A click as the window system delivers it: queued, handled at the next pass.
void postClick(QWidget &Button)
{
    const QPointF at = QRectF(Button.rect()).center();
    const QPointF global = Button.mapToGlobal(at);
    QCoreApplication::postEvent(&Button,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&Button,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                Qt::NoButton, Qt::NoModifier));
}

void postEnd(Main &Window, End How)
{
    if (How == End::Exit)
        postClick(*Window.cmdExit);
    else // the close box: the window system's close event, queued
        QCoreApplication::postEvent(Window.windowHandle(), new QCloseEvent);
}

// The event loop returns with status 0 once the handlers have unwound.
int runLoop()
{
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
    return QApplication::exec();
}

struct Fixture
{
    // A look for events at every pump: the end arrives at a known name.
    QtDesktopServices services{std::chrono::nanoseconds::zero()};
    Module1 pasted;
    Main window{services, pasted};

    Fixture()
    {
        window.show();
        window.txtOut[0]->setPlainText(u"Subject: a.jpg"_s);
        QGuiApplication::clipboard()->setText(u"before"_s);
    }
};

} // namespace

class TestNothingAfterEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyQueuedBehindTheEnd_doesNotRun_data();
    void copyQueuedBehindTheEnd_doesNotRun();
    void copyQueuedBehindTheEndInsideAScan_doesNotRun_data();
    void copyQueuedBehindTheEndInsideAScan_doesNotRun();
    void endDuringScan_handlesNoFurtherName_data();
    void endDuringScan_handlesNoFurtherName();
};

void TestNothingAfterEnd::copyQueuedBehindTheEnd_doesNotRun_data()
{
    QTest::addColumn<End>("end");
    QTest::newRow("exit") << End::Exit;
    QTest::newRow("close") << End::Close;
}

void TestNothingAfterEnd::copyQueuedBehindTheEnd_doesNotRun()
{
    QFETCH(End, end);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    postEnd(f.window, end);
    postClick(*f.window.cmdCopy[0]);
    QCOMPARE(runLoop(), 0);

    QVERIFY(f.services.IsEnding());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    QCOMPARE(f.window.lblFeedback->text(), u"Start with 'Paste'"_s);
}

void TestNothingAfterEnd::copyQueuedBehindTheEndInsideAScan_doesNotRun_data()
{
    copyQueuedBehindTheEnd_doesNotRun_data();
}

void TestNothingAfterEnd::copyQueuedBehindTheEndInsideAScan_doesNotRun()
{
    QFETCH(End, end);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QString names;
    for (int i = 0; i < 48; ++i)
        names += u"n"_s + QString::number(i) + u".jpg "_s;
    f.pasted.AppendPastedText(names);

    // Both wait for the scan's first pump, after its first block of sixteen names.
    postEnd(f.window, end);
    postClick(*f.window.cmdCopy[0]);
    f.window.cmdGenerate->click();

    QVERIFY(f.services.IsEnding());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    QCOMPARE(f.window.lblFeedback->text(), QString());
    QCOMPARE(f.window.lblStatus->text(), u"Located:n15.jpg"_s);
    QCOMPARE(runLoop(), 0);
}

void TestNothingAfterEnd::endDuringScan_handlesNoFurtherName_data()
{
    copyQueuedBehindTheEnd_doesNotRun_data();
}

void TestNothingAfterEnd::endDuringScan_handlesNoFurtherName()
{
    QFETCH(End, end);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QString names;
    for (int i = 0; i < 1000; ++i)
        names += u"n"_s + QString::number(i) + u".jpg "_s;
    f.pasted.AppendPastedText(names);

    // Posted in the scan's third pump, the end arrives in its fourth, after
    // the fourth block of sixteen names.
    int pumps = 0;
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, &f.window, [&] {
        if (++pumps == 3) {
            ticks.stop();
            postEnd(f.window, end);
        }
    });
    ticks.start();
    f.window.cmdGenerate->click();

    QVERIFY(f.services.IsEnding());
    QCOMPARE(f.window.lblStatus->text(), u"Located:n63.jpg"_s);
    QCOMPARE(f.window.txtOut[0]->toPlainText(), u"Subject: a.jpg"_s);
    QCOMPARE(runLoop(), 0);
}

QTEST_MAIN(TestNothingAfterEnd)
#include "tst_nothing_after_end.moc"
