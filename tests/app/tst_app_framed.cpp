// The real program under a reparenting window manager (openbox, started
// here on the private Xvfb): the frame the window manager puts around the
// window, measured from outside, is centred on the screen.
#include "program_under_test.h"
#include "xprobe.h"

#include <QCoreApplication>
#include <QPointF>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestAppFramed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void start_frameCentredOnScreen();

private:
    std::unique_ptr<XProbe> x;
    QProcess windowManager;
    QProcess program;
};

void TestAppFramed::initTestCase()
{
    x = std::make_unique<XProbe>();
    QVERIFY(x->connected());
    windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager.start(u"openbox"_s, {u"--sm-disable"_s});
    QVERIFY2(windowManager.waitForStarted(), "openbox did not start");
    // A window manager that runs names itself on the root window.
    QTRY_VERIFY_WITH_TIMEOUT(!x->property32(x->rootWindow(), "_NET_SUPPORTING_WM_CHECK").empty(), 20000);
}

void TestAppFramed::cleanupTestCase()
{
    for (QProcess *p : {&program, &windowManager}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished();
        }
    }
}

void TestAppFramed::start_frameCentredOnScreen()
{
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setProcessEnvironment(programEnvironment());
    program.start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    const xcb_window_t window = x->waitForMapped("Zorvane", 30s);
    QVERIFY2(window, "no mapped window titled Zorvane");

    const XProbe::Geometry client = x->geometry(window);
    QCOMPARE(client.width, 680);
    QCOMPARE(client.height, 504);
    const XProbe::Geometry screen = x->screen();
    // How far the frame's centre lies from the screen's, in pixels.
    const auto offCentre = [&] {
        const XProbe::Geometry f = x->frameGeometry(window);
        return QPointF(f.x + f.width / 2.0 - screen.width / 2.0, f.y + f.height / 2.0 - screen.height / 2.0);
    };
    const auto centred = [&] {
        const QPointF off = offCentre();
        return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
    };
    // The window manager frames the window after it maps; the program then
    // centres the frame.
    QTRY_VERIFY_WITH_TIMEOUT(x->frameGeometry(window).height > client.height, 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(
        centred(), qPrintable(u"frame off centre by %1, %2"_s.arg(offCentre().x()).arg(offCentre().y())),
        5000);
    // A wait that proves an absence: the frame does not move again.
    QTest::qWait(300);
    QVERIFY2(centred(), "the frame moved off centre");

    x->requestClose(window);
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 20000);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestAppFramed)
#include "tst_app_framed.moc"
