// The real program as a native Wayland client, under the headless sway
// that run_under_sway.sh starts: its window maps with the application id
// at its fixed size, Paste reads the Wayland clipboard, Copy 1 puts the
// filter back on it, and Esc ends the program with status 0. Keys come
// from wtype's virtual keyboard, the clipboard from wl-copy and wl-paste.
#include "program_under_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray run(const QString &Program, const QStringList &Args)
{
    QProcess p;
    p.start(Program, Args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The window of sway's tree that this process shows, or an empty object.
QJsonObject findWindow(const QJsonObject &Node, qint64 Pid)
{
    if (Node.value(u"pid"_s).toInteger() == Pid)
        return Node;
    for (const char16_t *children : {u"nodes", u"floating_nodes"}) {
        for (const QJsonValue child : Node.value(QString::fromUtf16(children)).toArray()) {
            const QJsonObject found = findWindow(child.toObject(), Pid);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

} // namespace

class TestAppWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void start_mapsWithAppIdAtFixedSize();
    void pasteThenCopy1_roundTripThroughTheWaylandClipboard();
    void esc_endsWithStatusZero();
    void closeFromTheCompositor_endsWithStatusZero();

private:
    QJsonObject window() const;
    void type(const QStringList &Keys);
    void offerWantedList();
    void verifyEndsWithStatusZero();

    std::unique_ptr<QProcess> program;
    std::unique_ptr<QProcess> clipboardOwner;
};

void TestAppWayland::init()
{
    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run under run_under_sway.sh");
    program = std::make_unique<QProcess>();
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = programEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    env.remove(u"DISPLAY"_s);
    program->setProcessEnvironment(env);
    program->start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program->waitForStarted());
    // Mapped and focused: new windows take the focus in sway.
    QTRY_VERIFY_WITH_TIMEOUT(window().value(u"focused"_s).toBool(), 20000);
}

void TestAppWayland::cleanup()
{
    for (auto *p : {program.get(), clipboardOwner.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
    }
    program.reset();
    clipboardOwner.reset();
}

QJsonObject TestAppWayland::window() const
{
    const QJsonDocument tree = QJsonDocument::fromJson(run(u"swaymsg"_s, {u"-r"_s, u"-t"_s, u"get_tree"_s}));
    return findWindow(tree.object(), program->processId());
}

// One wtype call for the whole sequence: each call makes a new virtual
// keyboard, and the first pause lets the program take its keymap.
void TestAppWayland::type(const QStringList &Keys)
{
    QStringList args{u"-s"_s, u"300"_s};
    for (const QString &key : Keys)
        args << u"-k"_s << key << u"-s"_s << u"150"_s;
    QProcess wtype;
    wtype.start(u"wtype"_s, args);
    QVERIFY(wtype.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(wtype.state() == QProcess::NotRunning, 20000);
    QCOMPARE(wtype.exitCode(), 0);
}

void TestAppWayland::start_mapsWithAppIdAtFixedSize()
{
    const QJsonObject node = window();
    // The desktop file name: what the compositor finds the entry and icon by.
    QCOMPARE(node.value(u"app_id"_s).toString(), QStringLiteral(ZORVANE_APP_ID));
    QCOMPARE(node.value(u"shell"_s).toString(), u"xdg_shell"_s); // native, not Xwayland
    QCOMPARE(node.value(u"name"_s).toString(), u"Zorvane"_s);
    const QJsonObject rect = node.value(u"window_rect"_s).toObject();
    QCOMPARE(rect.value(u"width"_s).toInt(), 680);
    QCOMPARE(rect.value(u"height"_s).toInt(), 504);
    // A window whose least and largest sizes agree floats in sway: it told the compositor it is fixed.
    QCOMPARE(node.value(u"type"_s).toString(), u"floating_con"_s);
}

void TestAppWayland::offerWantedList()
{
    clipboardOwner = std::make_unique<QProcess>();
    clipboardOwner->start(u"wl-copy"_s, {u"--foreground"_s, u"--type"_s, u"text/plain;charset=utf-8"_s});
    QVERIFY(clipboardOwner->waitForStarted());
    clipboardOwner->write("A.JPG notes.txt\nb.jpg\n");
    clipboardOwner->closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(run(u"wl-paste"_s, {u"--no-newline"_s}), QByteArray("A.JPG notes.txt\nb.jpg\n"),
                              10000);
}

void TestAppWayland::pasteThenCopy1_roundTripThroughTheWaylandClipboard()
{
    const QByteArray filter("Subject: a.jpg | b.jpg");
    QByteArray got;
    offerWantedList();
    // Enter in the paste area pastes; Tab three times to Generate, once more to Copy 1.
    type({u"Return"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"space"_s, u"Tab"_s});
    // Space on Copy 1 until the filter comes back. A starved program takes
    // the keys in one go, and a press that lands inside Generate's scan
    // copies the copy area before the scan has filled it, as it should.
    for (int press = 0; press < 5; ++press) {
        type({u"space"_s});
        if (QTest::qWaitFor([&] { return (got = run(u"wl-paste"_s, {u"--no-newline"_s})) == filter; }, 4000))
            break;
    }
    QCOMPARE(got, filter);
    QCOMPARE(program->state(), QProcess::Running);
}

void TestAppWayland::verifyEndsWithStatusZero()
{
    QTRY_VERIFY_WITH_TIMEOUT(program->state() == QProcess::NotRunning, 20000);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

// Typed while the program is stopped, as a loaded machine may keep it from
// binding its keyboard in time: the seat's keyboard is there from the start,
// so the key waits in the program's socket and is not lost.
void TestAppWayland::esc_endsWithStatusZero()
{
    QCOMPARE(::kill(pid_t(program->processId()), SIGSTOP), 0);
    type({u"Escape"_s});
    QCOMPARE(::kill(pid_t(program->processId()), SIGCONT), 0);
    verifyEndsWithStatusZero();
}

// What the compositor's close (its title bar's, or a key binding's) sends: an xdg_toplevel close.
void TestAppWayland::closeFromTheCompositor_endsWithStatusZero()
{
    const QByteArray reply = run(u"swaymsg"_s, {u"-r"_s, u"[pid=%1]"_s.arg(program->processId()), u"kill"_s});
    QVERIFY2(reply.contains("\"success\": true"), reply.constData());
    verifyEndsWithStatusZero();
}

QTEST_GUILESS_MAIN(TestAppWayland)
#include "tst_app_wayland.moc"
