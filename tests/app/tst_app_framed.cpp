// The real program under a reparenting window manager (openbox, started
// here on the private Xvfb): the frame the window manager puts around the
// window, measured from outside, is centred on the screen, and stays where
// a user's move puts it. At large fonts (qt6ct's) on screens that hold the
// window back, the whole frame stays on the screen, at start and after a
// live change of the font, and in the X server's pixels every caption and
// label is whole inside its box.
#include "control_places.h"
#include "device_picture.h"
#include "program_under_test.h"
#include "xprobe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using ControlPlaces::MainPlaces;
using ControlPlaces::pixels;
using DevicePicture::describe;

// Main's captions and labels: every control of its table but the text boxes.
bool showsFixedText(const ControlPlaces::Place &P)
{
    return QByteArrayView(P.name) != "txtIn" && QByteArrayView(P.name) != "txtOut";
}

bool isButton(const ControlPlaces::Place &P)
{
    return QByteArrayView(P.name).startsWith("cmd");
}

QString nameOf(const ControlPlaces::Place &P)
{
    const QString name = QString::fromLatin1(P.name);
    return P.index < 0 ? name : u"%1(%2)"_s.arg(name).arg(P.index);
}

// Every caption inside its button with 2 pixels times the scale between its
// ink and the frame on each side (a pixel given for rounding), a pixel
// clear of it above and below; every label's ink inside its box, clear of
// its right and bottom edge, and of the window's bottom edge.
QStringList cutTexts(const QImage &Client, double Scale)
{
    QStringList problems;
    for (const ControlPlaces::Place &p : MainPlaces) {
        if (!showsFixedText(p))
            continue;
        const bool button = isButton(p);
        const QRect box = pixels(p.twips, Scale) & Client.rect().adjusted(0, 0, 0, -1);
        const QRect ink = DevicePicture::inkWhere(Client, pixels(p.twips, Scale).adjusted(-2, -2, 2, 2),
                                                  DevicePicture::isTextInk);
        if (ink.isNull()) {
            problems << u"%1: no text in %2"_s.arg(nameOf(p), describe(box));
            continue;
        }
        const int air = button ? 1 + static_cast<int>(std::lround(2 * Scale)) - 1 : 0;
        const QRect room = button ? box.adjusted(air, 1, -air, -1) : box.adjusted(0, 0, -1, -1);
        if (!room.contains(ink))
            problems << u"%1: ink at %2, outside %3"_s.arg(nameOf(p), describe(ink), describe(room));
    }
    return problems;
}

} // namespace

class TestAppFramed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void start_frameCentredOnScreen();
    void message_overItsWindowAfterAMove();
    void largeFont_wholeWindowOnTheScreen_data();
    void largeFont_wholeWindowOnTheScreen();

private:
    // The client's picture once it shows what Ready looks for and two in a row agree.
    QImage settledClient(xcb_window_t Window, const std::function<bool(const QImage &)> &Ready);
    // Whether the frame lies inside the screen; why not otherwise.
    QString frameOffScreen(xcb_window_t Window);
    // Once the window manager has framed the window and neither moves.
    bool settledFrame(xcb_window_t Window);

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
    if (x->screen().width != 1280 || x->screen().height != 1024)
        QSKIP("the same on every screen: run on the default one");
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

    // Moved as a user drags it, it stays where it is put.
    x->requestMove(window, 40, 30);
    const auto at = [&] {
        const XProbe::Geometry f = x->frameGeometry(window);
        return QPoint(f.x, f.y);
    };
    QTRY_COMPARE_WITH_TIMEOUT(at(), QPoint(40, 30), 5000);
    QTest::qWait(300);
    QCOMPARE(at(), QPoint(40, 30));

    x->requestClose(window);
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 20000);
    QCOMPARE(program.exitCode(), 0);
}

namespace {

// xdotool with Args; false when it fails.
bool xdotool(const QStringList &Args)
{
    QProcess p;
    p.start(u"xdotool"_s, Args);
    return p.waitForStarted() && p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0;
}

// A click in the middle of the control at Twips of Window, in its own pixels.
bool clickAt(xcb_window_t Window, const QRect &Twips)
{
    const QPoint middle = ControlPlaces::pixels(Twips).center();
    return xdotool({u"mousemove"_s, u"--sync"_s, u"--window"_s, QString::number(Window),
                    QString::number(middle.x()), QString::number(middle.y()), u"click"_s, u"1"_s});
}

QRect twipsOf(const char *Name)
{
    for (const ControlPlaces::Place &p : MainPlaces)
        if (QByteArrayView(p.name) == Name)
            return p.twips;
    for (const ControlPlaces::Place &p : ControlPlaces::AboutPlaces)
        if (QByteArrayView(p.name) == Name)
            return p.twips;
    return {};
}

QPoint centre(const XProbe::Geometry &G)
{
    return {G.x + G.width / 2, G.y + G.height / 2};
}

} // namespace

// System Info's message (no tool on Linux) is owned by the About window,
// transient for it, and its frame centred over About's, which is over the
// main window the user has moved away from the screen's centre.
void TestAppFramed::message_overItsWindowAfterAMove()
{
    if (x->screen().width != 1280 || x->screen().height != 1024)
        QSKIP("the same on every screen: run on the default one");
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setProcessEnvironment(programEnvironment());
    program.start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    const auto end = qScopeGuard([this] {
        program.kill();
        program.waitForFinished();
    });
    const xcb_window_t main = x->waitForMapped("Zorvane", 30s);
    QVERIFY2(main, "no mapped window titled Zorvane");
    QVERIFY(QTest::qWaitFor([&] { return settledFrame(main); }, 10000));
    x->requestMove(main, 40, 60);
    QTRY_VERIFY_WITH_TIMEOUT(x->frameGeometry(main).x < 100 && settledFrame(main), 10000);

    QVERIFY(clickAt(main, twipsOf("cmdAbout")));
    const xcb_window_t about = x->waitForMapped("About Zorvane", 20s);
    QVERIFY2(about, "About did not open");
    QVERIFY(QTest::qWaitFor([&] { return settledFrame(about); }, 10000));
    QVERIFY(clickAt(about, twipsOf("cmdSysInfo")));
    const xcb_window_t message = x->waitForMapped("Zorvane", 20s, main);
    QVERIFY2(message, "no message");
    QVERIFY(QTest::qWaitFor([&] { return settledFrame(message); }, 10000));

    const std::vector<uint32_t> owner = x->property32(message, "WM_TRANSIENT_FOR");
    QCOMPARE(owner, std::vector<uint32_t>{about});
    const QPoint off = centre(x->frameGeometry(message)) - centre(x->frameGeometry(about));
    QVERIFY2(off.manhattanLength() <= 2,
             qPrintable(u"the message's frame is off About's centre by %1, %2"_s.arg(off.x()).arg(off.y())));
}

void TestAppFramed::largeFont_wholeWindowOnTheScreen_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("later"); // a live change to this size; 0 for none
    const XProbe::Geometry screen = x->screen();
    const QSize size(screen.width, screen.height);
    const struct
    {
        const char *name;
        QSize screen;
        int points, later;
    } rows[]{
        {"DejaVu Sans 20 on 1920x1080", {1920, 1080}, 20, 0},
        {"DejaVu Sans 24 on 1920x1080", {1920, 1080}, 24, 0},
        {"DejaVu Sans 8, then 24, on 1920x1080", {1920, 1080}, 8, 24},
        {"DejaVu Sans 16 on 1024x768", {1024, 768}, 16, 0},
        {"DejaVu Sans 16 on 800x600", {800, 600}, 16, 0},
    };
    bool any = false;
    for (const auto &r : rows) {
        if (r.screen == size) {
            QTest::newRow(r.name) << r.points << r.later;
            any = true;
        }
    }
    if (!any)
        QSKIP("no row for this screen: these screens hold the window back");
}

QImage TestAppFramed::settledClient(xcb_window_t Window, const std::function<bool(const QImage &)> &Ready)
{
    return DevicePicture::settledPicture(
        Window, [&Ready](const QImage &Shot) { return Shot.size() != QSize(1, 1) && Ready(Shot); }, 100);
}

bool TestAppFramed::settledFrame(xcb_window_t Window)
{
    // Frame and client are two reads: while a refit is under way the frame
    // may already have its new size and the client not yet.
    return DevicePicture::steady(
               [&] {
                   const XProbe::Geometry f = x->frameGeometry(Window), c = x->geometry(Window);
                   return std::array<int, 8>{f.x, f.y, f.width, f.height, c.x, c.y, c.width, c.height};
               },
               [](const std::array<int, 8> &G) { return G[3] > G[7]; }, // frame taller than client
               100)
        .has_value();
}

QString TestAppFramed::frameOffScreen(xcb_window_t Window)
{
    const XProbe::Geometry f = x->frameGeometry(Window), s = x->screen();
    if (f.x >= 0 && f.y >= 0 && f.x + f.width <= s.width && f.y + f.height <= s.height)
        return {};
    return u"frame at %1,%2 %3x%4 on a %5x%6 screen"_s.arg(f.x)
        .arg(f.y)
        .arg(f.width)
        .arg(f.height)
        .arg(s.width)
        .arg(s.height);
}

void TestAppFramed::largeFont_wholeWindowOnTheScreen()
{
    QFETCH(int, points);
    QFETCH(int, later);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkpath(u"qt6ct"_s));
    // qt6ct watches its folder, not the file: a new file takes the old one's name.
    const auto writeFont = [&home](int Points) {
        const QString conf = home.filePath(u"qt6ct/qt6ct.conf"_s);
        QFile file(conf + u".new"_s);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(u"[Appearance]\ncustom_palette=false\nstyle=Fusion\n\n[Fonts]\n"
                   u"general=\"DejaVu Sans,%1,-1,5,50,0,0,0,0,0\"\n"_s.arg(Points)
                       .toUtf8());
        file.close();
        QFile::remove(conf);
        return file.rename(conf);
    };
    QVERIFY(writeFont(points));
    QProcessEnvironment env = programEnvironment();
    for (const char16_t *name :
         {u"QT_STYLE_OVERRIDE", u"QT_SCALE_FACTOR", u"QT_FONT_DPI", u"XDG_CURRENT_DESKTOP"})
        env.remove(QString::fromUtf16(name));
    env.insert(u"QT_QPA_PLATFORMTHEME"_s, u"qt6ct"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());

    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(run.waitForStarted());
    const auto stop = qScopeGuard([&run] {
        if (run.state() != QProcess::NotRunning) {
            run.kill();
            run.waitForFinished();
        }
    });
    const xcb_window_t window = x->waitForMapped("Zorvane", 30s);
    QVERIFY2(window, "no mapped window titled Zorvane");
    QVERIFY2(settledFrame(window), "the window manager never framed the window");
    // Off the screen, the window's picture cannot be read whole: say so first.
    QVERIFY2(frameOffScreen(window).isEmpty(), qPrintable(frameOffScreen(window)));

    // A list of two filters, Paste, Generate and Copy 1: the guidance line
    // then wraps to a second line. This process owns the clipboard from here.
    QGuiApplication::clipboard()->setText(wantedList());
    x->focus(window);
    QVERIFY(pressKeys(pasteAndGenerateKeys()));
    // The second filter is Generate's last step: once it shows, the paste
    // held the list and the scan is over.
    const auto secondFilter = [](const QImage &Shot) {
        const double scale = Shot.width() / 680.0;
        const QRect area = pixels(ControlPlaces::mainTwips("txtOut", 1), scale);
        return !DevicePicture::inkWhere(Shot, area.adjusted(3, 3, -area.width() / 3, -area.height() / 3),
                                        DevicePicture::isTextInk)
                    .isNull();
    };
    QVERIFY2(!settledClient(window, secondFilter).isNull(), "Generate never filled the second copy area");
    x->focus(window);
    QVERIFY(pressKeys(copyOneKeys()));
    QVERIFY2(QTest::qWaitFor(
                 [] {
                     return QGuiApplication::clipboard()->text().startsWith(
                         u"Subject: img_20231224_000000.jpg | img_20231224_000001.jpg"_s);
                 },
                 20000),
             "Copy 1 never put the first filter on the clipboard");

    const auto check = [&](const char *When) {
        QVERIFY2(settledFrame(window), When);
        const QString off = frameOffScreen(window);
        QVERIFY2(off.isEmpty(), qPrintable(QString::fromLatin1(When) + u": "_s + off));
        const QImage client = settledClient(window, [](const QImage &) { return true; });
        QVERIFY2(!client.isNull(), "the window never settled");
        const double scale = client.width() / 680.0;
        const QStringList cut = cutTexts(client, scale);
        qInfo("%s: client %dx%d (scale %.4f), frame %dx%d", When, client.width(), client.height(), scale,
              x->frameGeometry(window).width, x->frameGeometry(window).height);
        QVERIFY2(cut.isEmpty(), qPrintable(QString::fromLatin1(When) + u": "_s + cut.join(u"; "_s)));
    };
    check("at start");
    if (QTest::currentTestFailed())
        return;
    if (later) {
        const int before = x->geometry(window).width;
        QVERIFY(writeFont(later));
        QTRY_VERIFY_WITH_TIMEOUT(x->geometry(window).width != before, 15000);
        check("after the change");
    }
    x->requestClose(window);
    QTRY_VERIFY_WITH_TIMEOUT(run.state() == QProcess::NotRunning, 20000);
}

QTEST_MAIN(TestAppFramed)
#include "tst_app_framed.moc"
