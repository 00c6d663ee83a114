// Starts the program, waits for its window to map and paint, and writes
// a PNG of the window's client area. With AFTER_COPY.png, it then puts a
// wanted list for two filters on the clipboard, presses Paste, Generate and
// Copy 1 from the keyboard and writes a second PNG; with ABOUT.png it then
// opens the About window from the keyboard and writes its client area.
//
//   zorvane_screenshot [--scale N] PROGRAM OUTPUT.png [AFTER_COPY.png [ABOUT.png]]
//
// --scale N becomes the program's QT_SCALE_FACTOR (a device pixel ratio of
// 2 doubles every measure); the pictures are in the screen's own pixels.
#include "program_under_test.h"
#include "xprobe.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Waits with events flowing: the program may be reading this process's clipboard.
void serve(int Ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

bool oneColour(const QImage &Image)
{
    const QRgb first = Image.pixel(0, 0);
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != first)
                return false;
    return true;
}

// The window's picture once it is painted: no longer one colour all over,
// as a mapped window is until its first paint, and the same in two grabs a
// frame apart. A null pixmap when it does not settle within 10 s.
QPixmap grabPainted(xcb_window_t Window)
{
    QElapsedTimer timer;
    timer.start();
    QImage previous;
    while (timer.elapsed() < 10000) {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(Window);
        const QImage image = shot.toImage();
        if (!image.isNull() && image == previous && !oneColour(image))
            return shot;
        previous = image;
        serve(20);
    }
    return {};
}

// Paste (Enter in the paste area), Generate and Copy 1 over some 1500
// camera names: two filters, the first on the clipboard.
bool shootAfterCopy(XProbe &X, xcb_window_t Window, const QString &Output)
{
    QGuiApplication::clipboard()->setText(wantedList());
    X.focus(Window);
    for (const QStringList &keys : {pasteAndGenerateKeys(), copyOneKeys()}) {
        if (!pressKeys(keys))
            return false;
        serve(1000);
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(Window);
    if (shot.isNull() || !shot.save(Output, "PNG"))
        return false;
    QTextStream(stdout) << Output << " (" << shot.width() << "x" << shot.height() << ")\n";
    return true;
}

// Tabs from the focused control to About, then Space.
bool shootAbout(XProbe &X, xcb_window_t Main, int Tabs, const QString &Output)
{
    QTextStream err(stderr);
    X.focus(Main);
    QStringList keys{u"key"_s, u"--delay"_s, u"20"_s};
    for (int i = 0; i < Tabs; ++i)
        keys.append(u"Tab"_s);
    keys.append(u"space"_s);
    if (QProcess::execute(u"xdotool"_s, keys) != 0) {
        err << "xdotool failed\n";
        return false;
    }
    const xcb_window_t about = X.waitForMapped("About Zorvane", std::chrono::seconds(20));
    if (!about) {
        err << "the About window did not appear\n";
        return false;
    }
    const QPixmap shot = grabPainted(about);
    if (shot.isNull() || !shot.save(Output, "PNG")) {
        err << "cannot write " << Output << '\n';
        return false;
    }
    QTextStream(stdout) << Output << " (" << shot.width() << "x" << shot.height() << ")\n";
    // Esc closes it, so that the program's close request is answered.
    X.focus(about);
    QProcess::execute(u"xdotool"_s, {u"key"_s, u"Escape"_s});
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    QString scale;
    if (args.size() > 2 && args.at(1) == u"--scale") {
        scale = args.at(2);
        args.remove(1, 2);
    }
    if (args.size() < 3 || args.size() > 5) {
        err << "usage: zorvane_screenshot [--scale N] PROGRAM OUTPUT.png [AFTER_COPY.png [ABOUT.png]]\n";
        return 2;
    }
    XProbe x;
    if (!x.connected()) {
        err << "no X display\n";
        return 1;
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!scale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_SCALE_FACTOR"_s, scale);
        program.setProcessEnvironment(env);
    }
    program.start(args.at(1), {});
    if (!program.waitForStarted()) {
        err << "cannot start " << args.at(1) << '\n';
        return 1;
    }
    const xcb_window_t window = x.waitForMapped("Zorvane", std::chrono::seconds(20));
    int rc = 0;
    if (!window) {
        err << "the window did not appear\n";
        rc = 1;
    } else {
        const QPixmap shot = grabPainted(window);
        if (shot.isNull() || !shot.save(args.at(2), "PNG")) {
            err << "cannot write " << args.at(2) << '\n';
            rc = 1;
        } else {
            QTextStream(stdout) << args.at(2) << " (" << shot.width() << "x" << shot.height() << ")\n";
        }
        if (rc == 0 && args.size() >= 4 && !shootAfterCopy(x, window, args.at(3))) {
            err << "cannot write " << args.at(3) << '\n';
            rc = 1;
        }
        // After Copy 1 the focus is on Copy 1: Copy 2 to Copy 5, then About.
        if (rc == 0 && args.size() == 5 && !shootAbout(x, window, 5, args.at(4)))
            rc = 1;
        x.requestClose(window);
    }
    if (!program.waitForFinished(10000))
        program.kill();
    return rc;
}
