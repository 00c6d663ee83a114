// The real program under Xvfb, watched from outside as a user's desktop
// would see it: its window maps titled "Zorvane" at 680 x 504, and Esc or
// a close from the title bar ends the process, also in the middle of a
// Generate scan. This process owns the clipboard the program pastes from.
#include "xprobe.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void start_mapsTitledFixedWindowCentredWithIcon();
    void esc_endsWithStatusZero();
    void close_endsWithStatusZero();
    void closeDuringScan_endsWithoutMessage_data();
    void closeDuringScan_endsWithoutMessage();

private:
    // Types Keys into the focused window; waits while serving the clipboard.
    void type(const QStringList &Keys);
    void verifyEndsWithStatusZero();

    std::unique_ptr<XProbe> x;
    std::unique_ptr<QProcess> program;
    xcb_window_t window = 0;
};

void TestApp::init()
{
    x = std::make_unique<XProbe>();
    QVERIFY(x->connected());
    program = std::make_unique<QProcess>();
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    // In the sanitizer build the exit status also says whether anything leaked.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LSAN_OPTIONS"_s, u"print_suppressions=0:suppressions="_s + QStringLiteral(LSAN_SUPPRESSIONS));
    program->setProcessEnvironment(env);
    program->start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program->waitForStarted());
    window = x->waitForMapped("Zorvane", 30s);
    QVERIFY2(window, "no mapped window titled Zorvane");
}

void TestApp::cleanup()
{
    if (program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
    x.reset();
}

void TestApp::type(const QStringList &Keys)
{
    x->focus(window);
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, QStringList{u"key"_s, u"--delay"_s, u"20"_s} + Keys);
    QVERIFY(xdotool.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 20000);
    QCOMPARE(xdotool.exitCode(), 0);
}

void TestApp::verifyEndsWithStatusZero()
{
    // Waiting with events flowing: the program may still be reading our clipboard.
    QTRY_VERIFY_WITH_TIMEOUT(program->state() == QProcess::NotRunning, 20000);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

void TestApp::start_mapsTitledFixedWindowCentredWithIcon()
{
    QCOMPARE(x->title(window), "Zorvane");
    const XProbe::Geometry g = x->geometry(window);
    QCOMPARE(g.width, 680);
    QCOMPARE(g.height, 504);
    // No window manager draws a frame here, so the client area itself is centred.
    const XProbe::Geometry s = x->screen();
    QVERIFY(qAbs(g.x - (s.width - g.width) / 2) <= 1);
    QVERIFY(qAbs(g.y - (s.height - g.height) / 2) <= 1);

    const auto icons = x->iconSizes(window);
    QVERIFY(std::find(icons.begin(), icons.end(), std::pair(16, 16)) != icons.end());
    QVERIFY(std::find(icons.begin(), icons.end(), std::pair(32, 32)) != icons.end());
}

void TestApp::esc_endsWithStatusZero()
{
    type({u"Escape"_s});
    verifyEndsWithStatusZero();
}

void TestApp::close_endsWithStatusZero()
{
    x->requestClose(window);
    verifyEndsWithStatusZero();
}

void TestApp::closeDuringScan_endsWithoutMessage_data()
{
    QTest::addColumn<bool>("close");
    // Without the close the same keys reach the capacity message, so with it
    // the close did land in the middle of the scan.
    QTest::newRow("no close: the scan reaches its message") << false;
    QTest::newRow("close during the scan") << true;
}

void TestApp::closeDuringScan_endsWithoutMessage()
{
    QFETCH(bool, close);
    // Short names: some 24000 pumps before the five copy areas are full.
    QString list;
    for (int i = 0; i < 40000; ++i)
        list += u"x.jpg\n"_s;
    QGuiApplication::clipboard()->setText(list);

    // Paste (Enter in the paste area), then Tab to Generate and press it.
    type({u"Return"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"space"_s});
    if (!close) {
        const xcb_window_t box = x->waitForMapped("Zorvane", 30s, window);
        QVERIFY2(box, "the scan never showed its capacity message");
        return;
    }
    x->requestClose(window);
    verifyEndsWithStatusZero();
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
