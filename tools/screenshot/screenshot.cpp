// Starts the program, waits for its window to map and paint, and writes
// a PNG of the window's client area; with ABOUT.png also opens the About
// window (Tab to About, Space) and writes its client area.
//
//   zorvane_screenshot PROGRAM OUTPUT.png [ABOUT.png]
#include "xprobe.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// From the paste area nine Tabs reach About; Space presses it.
bool shootAbout(XProbe &X, xcb_window_t Main, const QString &Output)
{
    QTextStream err(stderr);
    X.focus(Main);
    QStringList keys{u"key"_s, u"--delay"_s, u"20"_s};
    for (int i = 0; i < 9; ++i)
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
    QThread::msleep(700);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(about);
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
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4) {
        err << "usage: zorvane_screenshot PROGRAM OUTPUT.png [ABOUT.png]\n";
        return 2;
    }
    XProbe x;
    if (!x.connected()) {
        err << "no X display\n";
        return 1;
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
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
        // Mapped is not yet painted: give the first paint time to land.
        QThread::msleep(700);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
        if (shot.isNull() || !shot.save(args.at(2), "PNG")) {
            err << "cannot write " << args.at(2) << '\n';
            rc = 1;
        } else {
            QTextStream(stdout) << args.at(2) << " (" << shot.width() << "x" << shot.height() << ")\n";
        }
        if (args.size() == 4 && !shootAbout(x, window, args.at(3)))
            rc = 1;
        x.requestClose(window);
    }
    if (!program.waitForFinished(10000))
        program.kill();
    return rc;
}
