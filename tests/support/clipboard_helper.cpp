// A second process for clipboard tests and benchmarks. On X11 the clipboard's
// text lives in the process that owns it, so putting text there for the
// program, and reading back what the program put there, takes another process.
//
//   zorvane_clipboard_helper set FILE [REPEAT]
//       owns the clipboard with FILE's UTF-8 text, REPEAT times over, prints
//       "ready" once it owns it and serves it until its standard input closes
//   zorvane_clipboard_helper get
//       prints the clipboard's text as UTF-8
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

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == u"get"_s)
        return get();
    if ((args.size() == 3 || args.size() == 4) && args[1] == u"set"_s)
        return set(app, args[2], args.size() == 4 ? args[3].toInt() : 1);
    std::fprintf(stderr, "usage: zorvane_clipboard_helper set FILE [REPEAT] | get\n");
    return 1;
}
