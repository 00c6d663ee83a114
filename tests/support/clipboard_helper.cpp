// A second process for clipboard tests and benchmarks. On X11 the clipboard's
// text lives in the process that owns it, so putting text there for the
// program, and reading back what the program put there, takes another process.
//
//   zorvane_clipboard_helper set FILE [REPEAT]
//       owns the clipboard with FILE's UTF-8 text, REPEAT times over, prints
//       "ready" once it owns it and serves it until its standard input closes
//   zorvane_clipboard_helper get
//       prints the clipboard's text as UTF-8
//   zorvane_clipboard_helper serve
//       reads file names from standard input, one a line; for each, owns the
//       clipboard with that file's UTF-8 text and prints "ready"; ends when
//       standard input closes
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int get()
{
    const QByteArray text = QGuiApplication::clipboard()->text(QClipboard::Clipboard).toUtf8();
    return std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout)
                   == static_cast<std::size_t>(text.size())
               ? 0
               : 1;
}

int set(QGuiApplication &App, const QString &Path, int Repeat)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(Path));
        return 2;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString::fromUtf8(file.readAll()).repeated(Repeat), QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
        std::fprintf(stderr, "did not get the clipboard\n");
        return 3;
    }
    std::puts("ready");
    std::fflush(stdout);

    // Any input or the end of it means stop.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &App, [&App, &input] {
        input.setEnabled(false);
        App.quit();
    });
    return App.exec();
}

int serve(QGuiApplication &App)
{
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &App, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            input.setEnabled(false);
            App.quit();
            return;
        }
        pending.append(chunk, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString path = QString::fromLocal8Bit(pending.left(end));
            pending.remove(0, end + 1);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                continue;
            }
            QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()),
                                                  QClipboard::Clipboard);
            std::puts("ready");
            std::fflush(stdout);
        }
    });
    return App.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == u"get"_s)
        return get();
    if (args.size() == 2 && args[1] == u"serve"_s)
        return serve(app);
    if ((args.size() == 3 || args.size() == 4) && args[1] == u"set"_s)
        return set(app, args[2], args.size() == 4 ? args[3].toInt() : 1);
    std::fprintf(stderr, "usage: zorvane_clipboard_helper set FILE [REPEAT] | get | serve\n");
    return 1;
}
