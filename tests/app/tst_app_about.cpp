// The real program's About window under Xvfb, watched from outside: About
// maps a window titled "About Zorvane" of 382 x 237, transient for the main
// window and modal over it; Esc and the close box close it and the main
// window takes keys again; System Info starts the program that PATH holds, or says it cannot.
#include "pixels.h"
#include "program_under_test.h"
#include "xprobe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestAppAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void about_mapsModalDialogOverMainAndEscClosesIt();
    void sysInfo_startsTheProgramOnPath();
    void sysInfo_withoutProgramShowsTheMessage();

private:
    void start();
    void type(xcb_window_t Window, const QStringList &Keys);
    xcb_window_t openAbout();

    std::unique_ptr<XProbe> x;
    std::unique_ptr<QProcess> program;
    QTemporaryDir tools;
    xcb_window_t window = 0;
};

void TestAppAbout::initTestCase()
{
    // One connection for the whole run: Xvfb resets, and refuses clients for
    // a moment, whenever its last client leaves.
    x = std::make_unique<XProbe>();
    QVERIFY(x->connected());
}

void TestAppAbout::init()
{
    QVERIFY(tools.isValid());
}

void TestAppAbout::start()
{
    program = std::make_unique<QProcess>();
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = programEnvironment();
    // PATH holds the test's own tools only: nothing installed here may answer System Info.
    env.insert(u"PATH"_s, tools.path());
    program->setProcessEnvironment(env);
    program->start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program->waitForStarted());
    window = x->waitForMapped("Zorvane", 30s);
    QVERIFY2(window, "no mapped window titled Zorvane");
}

void TestAppAbout::cleanup()
{
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    program.reset();
    for (const QString &name : QDir(tools.path()).entryList(QDir::Files))
        QFile::remove(tools.path() + u'/' + name);
}

void TestAppAbout::type(xcb_window_t Window, const QStringList &Keys)
{
    x->focus(Window);
    QVERIFY2(pressKeys(Keys), "xdotool failed");
}

xcb_window_t TestAppAbout::openAbout()
{
    // From the paste area, nine Tabs reach About.
    QStringList keys(9, u"Tab"_s);
    keys.append(u"space"_s);
    type(window, keys);
    return x->waitForMapped("About Zorvane", 20s);
}

void TestAppAbout::about_mapsModalDialogOverMainAndEscClosesIt()
{
    start();
    const xcb_window_t about = openAbout();
    QVERIFY2(about, "no mapped window titled About Zorvane");
    QCOMPARE(x->title(about), "About Zorvane");
    const XProbe::Geometry g = x->geometry(about);
    QCOMPARE(g.width, 382);
    QCOMPARE(g.height, 237);
    const XProbe::Geometry m = x->geometry(window);
    QVERIFY2(qAbs(g.x - (m.x + (m.width - g.width) / 2)) <= 1, "not centred on the main window");
    QVERIFY2(qAbs(g.y - (m.y + (m.height - g.height) / 2)) <= 1, "not centred on the main window");

    // Fixed size, a dialog for the main window, modal: no task-bar button of its own.
    const std::vector<uint32_t> size = x->property32(about, "WM_NORMAL_HINTS");
    QVERIFY(size.size() >= 9);
    QCOMPARE(std::vector<uint32_t>(size.begin() + 5, size.begin() + 9),
             (std::vector<uint32_t>{382, 237, 382, 237}));
    QCOMPARE(x->property32(about, "WM_TRANSIENT_FOR"), std::vector<uint32_t>{window});
    // Qt adds the normal type after the dialog type, for window managers that know no dialogs.
    const std::vector<uint32_t> kinds = x->property32(about, "_NET_WM_WINDOW_TYPE");
    QVERIFY(!kinds.empty());
    QCOMPARE(kinds.front(), x->atom("_NET_WM_WINDOW_TYPE_DIALOG"));
    const std::vector<uint32_t> state = x->property32(about, "_NET_WM_STATE");
    QVERIFY(std::find(state.begin(), state.end(), x->atom("_NET_WM_STATE_MODAL")) != state.end());
    const std::vector<uint32_t> motif = x->property32(about, "_MOTIF_WM_HINTS");
    QVERIFY(motif.size() >= 3);
    constexpr uint32_t FuncAll = 1, FuncMinimize = 8, FuncMaximize = 16, FuncClose = 32;
    QVERIFY(!(motif[1] & (FuncAll | FuncMinimize | FuncMaximize)));
    QVERIFY(motif[1] & FuncClose);

    // Esc in the main window would end the program: while About is up it does
    // nothing. With no window manager Qt may hand the focus straight back to
    // its dialog; then the key goes there and closes it, which is right too.
    x->focus(window);
    // Either answer is right: what counts is where the focus settles, two
    // reads 100 ms apart agreeing.
    const auto settled
        = Pixels::steady([this] { return x->focused(); }, [](xcb_window_t) { return true; }, 100);
    QVERIFY2(settled, "the focus never settled");
    const bool mainHasFocus = *settled == window;
    qInfo("the main window %s the focus", mainHasFocus ? "kept" : "handed About");
    QVERIFY2(pressKeys({u"Escape"_s}), "xdotool failed");
    // A wait that proves an absence: the program does not end.
    QTest::qWait(500);
    QCOMPARE(program->state(), QProcess::Running);
    if (mainHasFocus) {
        QVERIFY(x->mapped(about));
        type(about, {u"Escape"_s});
    }
    QTRY_VERIFY_WITH_TIMEOUT(!x->mapped(about), 10000);
    QCOMPARE(program->state(), QProcess::Running);

    // Opened again, it closes from the title bar's close box too.
    type(window, {u"space"_s}); // the focus is back on About
    const xcb_window_t again = x->waitForMapped("About Zorvane", 20s);
    QVERIFY2(again, "About did not open a second time");
    x->requestClose(again);
    QTRY_VERIFY_WITH_TIMEOUT(!x->mapped(again), 10000);
    QCOMPARE(program->state(), QProcess::Running);

    // The main window takes keys again: its Esc ends the program.
    type(window, {u"Escape"_s});
    QTRY_VERIFY_WITH_TIMEOUT(program->state() == QProcess::NotRunning, 20000);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

void TestAppAbout::sysInfo_startsTheProgramOnPath()
{
    QFile tool(tools.path() + u"/kinfocenter"_s);
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\necho started > \"$0.started\"\n");
    tool.close();
    QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    start();
    const xcb_window_t about = openAbout();
    QVERIFY(about);
    type(about, {u"alt+s"_s});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tool.fileName() + u".started"_s), 10000);
    // A wait that proves an absence: About stays and no message box comes.
    QTest::qWait(300);
    QVERIFY(x->mapped(about));
    QVERIFY(!x->waitForMapped("Zorvane", 0ms, window)); // no message box
}

void TestAppAbout::sysInfo_withoutProgramShowsTheMessage()
{
    start();
    const xcb_window_t about = openAbout();
    QVERIFY(about);
    type(about, {u"alt+s"_s});
    const xcb_window_t box = x->waitForMapped("Zorvane", 10s, window);
    QVERIFY2(box, "no message box");
    type(box, {u"Return"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!x->mapped(box), 10000);
    QVERIFY(x->mapped(about));
    type(about, {u"Return"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!x->mapped(about), 10000);
    QCOMPARE(program->state(), QProcess::Running);
}

QTEST_MAIN(TestAppAbout)
#include "tst_app_about.moc"
