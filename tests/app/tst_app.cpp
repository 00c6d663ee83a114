// The real program under Xvfb, watched from outside as a user's desktop
// would see it: its window maps titled "Zorvane" at 680 x 504, and Esc or
// a close from the title bar ends the process, also in the middle of a
// Generate scan. This process owns the clipboard the program pastes from.
#include "program_under_test.h"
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
    void start_tellsTheWindowManagerCloseBoxOnlyFixedSizeTaskbar();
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
    // In the sanitizer build the exit status also says whether anything leaked.
    QVERIFY(startProgram(*program));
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
    QVERIFY2(pressKeys(Keys), "xdotool failed");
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

void TestApp::start_tellsTheWindowManagerCloseBoxOnlyFixedSizeTaskbar()
{
    // WM_NORMAL_HINTS: flags, x, y, width, height, min width/height, max width/height.
    const std::vector<uint32_t> size = x->property32(window, "WM_NORMAL_HINTS");
    QVERIFY(size.size() >= 9);
    constexpr uint32_t MinSize = 16, MaxSize = 32;
    QVERIFY((size[0] & MinSize) && (size[0] & MaxSize));
    QCOMPARE(std::vector<uint32_t>(size.begin() + 5, size.begin() + 9),
             (std::vector<uint32_t>{680, 504, 680, 504}));

    // _MOTIF_WM_HINTS: flags, functions, decorations.
    const std::vector<uint32_t> motif = x->property32(window, "_MOTIF_WM_HINTS");
    QVERIFY(motif.size() >= 3);
    constexpr uint32_t HasFunctions = 1, HasDecorations = 2;
    constexpr uint32_t FuncAll = 1, FuncMinimize = 8, FuncMaximize = 16, FuncClose = 32;
    constexpr uint32_t DecorAll = 1, DecorTitle = 8, DecorMenu = 16, DecorMinimize = 32, DecorMaximize = 64;
    QVERIFY((motif[0] & HasFunctions) && (motif[0] & HasDecorations));
    QVERIFY(!(motif[1] & (FuncAll | FuncMinimize | FuncMaximize)));
    QVERIFY(motif[1] & FuncClose);
    QVERIFY(!(motif[2] & (DecorAll | DecorMinimize | DecorMaximize)));
    QVERIFY((motif[2] & DecorTitle) && (motif[2] & DecorMenu));

    // An ordinary window of its own gets a taskbar button.
    QCOMPARE(x->property32(window, "_NET_WM_WINDOW_TYPE"),
             std::vector<uint32_t>{x->atom("_NET_WM_WINDOW_TYPE_NORMAL")});
    QVERIFY(x->property32(window, "WM_TRANSIENT_FOR").empty());
    const std::vector<uint32_t> state = x->property32(window, "_NET_WM_STATE");
    QVERIFY(std::find(state.begin(), state.end(), x->atom("_NET_WM_STATE_SKIP_TASKBAR")) == state.end());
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
    // The scan reaches its message within milliseconds, and a close sent
    // once the keys are typed landed after it now and then, when the
    // toolkit ignores it under the message. So the keys are typed while
    // this process holds the clipboard back: Paste waits for it, the keys
    // and then the close queue up behind, and Generate finds the close at
    // its first look for events.
    x->focus(window);
    QVERIFY2(pressKeys(pasteAndGenerateKeys(), WhileTyping::HoldEvents), "xdotool failed");
    if (!close) {
        xcb_window_t box = 0; // looked for with the clipboard served between looks
        QTRY_VERIFY2_WITH_TIMEOUT((box = x->waitForMapped("Zorvane", 10ms, window)) != 0,
                                  "the scan never showed its capacity message", 30000);
        return;
    }
    x->requestClose(window);
    verifyEndsWithStatusZero();
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
