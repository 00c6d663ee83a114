// Starts the program, waits for its window to map and paint, and writes
// a PNG of the window's client area, in the screen's own pixels.
//
//   zorvane_screenshot PROGRAM OUTPUT.png [SCALE]
//
// SCALE becomes the program's QT_SCALE_FACTOR (a device pixel ratio of 2
// doubles every measure).
#include "xprobe.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4) {
        err << "usage: zorvane_screenshot PROGRAM OUTPUT.png [SCALE]\n";
        return 2;
    }
    XProbe x;
    if (!x.connected()) {
        err << "no X display\n";
        return 1;
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    if (args.size() == 4) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_SCALE_FACTOR"_s, args.at(3));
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
        // Mapped is not yet painted: give the first paint time to land.
        QThread::msleep(700);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
        if (shot.isNull() || !shot.save(args.at(2), "PNG")) {
            err << "cannot write " << args.at(2) << '\n';
            rc = 1;
        } else {
            QTextStream(stdout) << args.at(2) << " (" << shot.width() << "x" << shot.height() << ")\n";
        }
        x.requestClose(window);
    }
    if (!program.waitForFinished(10000))
        program.kill();
    return rc;
}
