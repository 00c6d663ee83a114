// A second process for clipboard tests and benchmarks. On X11 the clipboard's
// text lives in the process that owns it, so putting text there for the
// program, and reading back what the program put there, takes another process.
//
//   zorvane_clipboard_helper set FILE [REPEAT [MODE [MS]]]
//       owns the clipboard with FILE's UTF-8 text, REPEAT times over, prints
//       "ready" once it owns it and serves it until its standard input closes;
//       then prints "requests R pieces P": the requests it was sent, and the
//       pieces of incremental transfers asked of it (die: what it died of).
//       MODE makes it a faulty owner:
//         serve   answers every request (the default)
//         utf8    also offers the text as text/plain;charset=utf-8, as GTK programs do
//         mute    as utf8, but answers only the request for its list of formats
//         notext  offers the bytes in a format that is no text
//         stall   stops answering once it owns the clipboard
//         slow    answers each request, and each piece of a large text, MS ms late
//         die     exits after the first piece of a large (incremental) transfer
//   zorvane_clipboard_helper get
//       prints the clipboard's text as UTF-8
//   zorvane_clipboard_helper feed
//       reads file names from standard input, one a line; for each, owns the
//       clipboard with that file's UTF-8 text and prints "ready"; ends when
//       standard input closes
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

enum class Mode { Serve, Utf8, Mute, NoText, Stall, Slow, Die };

// Sees the X events before Qt answers them: holds back or ends the answers.
class FaultyOwner final : public QAbstractNativeEventFilter
{
public:
    FaultyOwner(Mode How, int DelayMs) : how(How), delayMs(DelayMs) { }

    int requests = 0;
    int pieceRequests = 0;
    // Set once a stalled owner ends: requests are counted, never answered.
    bool swallow = false;

    bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(Message);
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            ++requests;
            // The first request is the one for the list of formats.
            if (swallow || (how == Mode::Mute && requests > 1))
                return true;
            requestor = reinterpret_cast<const xcb_selection_request_event_t *>(event)->requestor;
            if (how == Mode::Slow)
                QThread::msleep(static_cast<unsigned long>(delayMs));
            break;
        case XCB_PROPERTY_NOTIFY: {
            // The reader deleting the property asks for the next piece.
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (notify->window != requestor || notify->state != XCB_PROPERTY_DELETE)
                break;
            ++pieceRequests;
            if (how == Mode::Slow)
                QThread::msleep(static_cast<unsigned long>(delayMs));
            // The first delete starts the transfer, the second asks for piece two.
            if (how == Mode::Die && pieceRequests == 2) {
                std::puts("died in the middle of the transfer");
                std::fflush(stdout);
                _exit(0);
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    Mode how;
    int delayMs;
    xcb_window_t requestor = XCB_NONE;
};

bool parseMode(const QString &Name, Mode &How)
{
    const std::pair<QString, Mode> names[]
        = {{u"serve"_s, Mode::Serve},   {u"utf8"_s, Mode::Utf8},   {u"mute"_s, Mode::Mute},
           {u"notext"_s, Mode::NoText}, {u"stall"_s, Mode::Stall}, {u"slow"_s, Mode::Slow},
           {u"die"_s, Mode::Die}};
    for (const auto &[name, mode] : names) {
        if (name == Name) {
            How = mode;
            return true;
        }
    }
    return false;
}

int set(QGuiApplication &App, const QString &Path, int Repeat, Mode How, int DelayMs)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(Path));
        return 2;
    }
    FaultyOwner faults(How, DelayMs);
    App.installNativeEventFilter(&faults);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (How == Mode::NoText) {
        auto *data = new QMimeData;
        data->setData(u"application/x-zorvane-list"_s, file.readAll().repeated(Repeat));
        clipboard->setMimeData(data, QClipboard::Clipboard);
    } else if (How == Mode::Utf8 || How == Mode::Mute) {
        auto *data = new QMimeData;
        const QByteArray bytes = file.readAll().repeated(Repeat);
        data->setText(QString::fromUtf8(bytes));
        data->setData(u"text/plain;charset=utf-8"_s, bytes);
        clipboard->setMimeData(data, QClipboard::Clipboard);
    } else {
        clipboard->setText(QString::fromUtf8(file.readAll()).repeated(Repeat), QClipboard::Clipboard);
    }
    if (!clipboard->ownsClipboard()) {
        std::fprintf(stderr, "did not get the clipboard\n");
        return 3;
    }
    std::puts("ready");
    std::fflush(stdout);

    if (How == Mode::Stall) {
        // Owns the clipboard but never handles another event: every request
        // waits unanswered until standard input closes.
        char byte;
        while (read(STDIN_FILENO, &byte, 1) > 0) { }
        faults.swallow = true;
        QCoreApplication::processEvents();
    } else {
        // Any input or the end of it means stop.
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &App, [&App, &input] {
            input.setEnabled(false);
            App.quit();
        });
        if (App.exec() != 0)
            return 4;
    }
    std::printf("requests %d pieces %d\n", faults.requests, faults.pieceRequests);
    return 0;
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *Connection, const char *Name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Whether the X server names a window of this client as the clipboard's owner.
bool ownedHere(xcb_connection_t *Connection, xcb_atom_t Clipboard)
{
    xcb_get_selection_owner_reply_t *owner
        = xcb_get_selection_owner_reply(Connection, xcb_get_selection_owner(Connection, Clipboard), nullptr);
    if (!owner)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(Connection);
    const bool mine = owner->owner != XCB_WINDOW_NONE
        && (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
    std::free(owner);
    return mine;
}

// Qt claims the clipboard with the time of the last event it saw. Idle for a
// while, that time can be older than another client's claim, and the server
// ignores the claim; or equal to it, and the other client's Qt ignores that
// it lost the clipboard. So before each claim this brings Qt's time up to
// the server's, past every earlier claim, the ICCCM way: a zero-length
// change to a property of one of its windows, whose notice carries the time.
class Claimer final : public QAbstractNativeEventFilter
{
public:
    Claimer()
        : connection(x11Connection()),
          clipboard(connection ? internAtom(connection, "CLIPBOARD") : xcb_atom_t(XCB_ATOM_NONE)),
          stamp(connection ? internAtom(connection, "ZORVANE_TIME_STAMP") : xcb_atom_t(XCB_ATOM_NONE))
    {
        window.create();
        qApp->installNativeEventFilter(this);
    }
    ~Claimer() override { qApp->removeNativeEventFilter(this); }

    bool claim(const QString &Text)
    {
        if (!connection || !clipboard || !stamp)
            return false;
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!bringTimeUp())
                return false;
            QGuiApplication::clipboard()->setText(Text, QClipboard::Clipboard);
            if (ownedHere(connection, clipboard))
                return true;
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *) override
    {
        if (Type == "xcb_generic_event_t") {
            const auto *event = static_cast<const xcb_generic_event_t *>(Message);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                stamped = stamped || (notify->window == window.winId() && notify->atom == stamp);
            }
        }
        return false; // Qt takes the time from it once this returns
    }

private:
    bool bringTimeUp()
    {
        // The server counts milliseconds: a claim made just before stays older.
        QThread::msleep(2);
        stamped = false;
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, xcb_window_t(window.winId()), stamp,
                            XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection);
        QDeadlineTimer deadline(5000);
        while (!stamped && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
            QThread::msleep(1);
        }
        return stamped;
    }

    xcb_connection_t *connection;
    xcb_atom_t clipboard;
    xcb_atom_t stamp;
    QWindow window;
    bool stamped = false;
};

int feed(QGuiApplication &App)
{
    QByteArray pending;
    Claimer claimer;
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
            if (!claimer.claim(QString::fromUtf8(file.readAll()))) {
                std::fprintf(stderr, "could not take the clipboard for %s\n", qPrintable(path));
                continue;
            }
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
    if (args.size() == 2 && args[1] == u"feed"_s)
        return feed(app);
    Mode how = Mode::Serve;
    if (args.size() >= 3 && args.size() <= 6 && args[1] == u"set"_s
        && (args.size() < 5 || parseMode(args[4], how)))
        return set(app, args[2], args.size() >= 4 ? args[3].toInt() : 1, how,
                   args.size() == 6 ? args[5].toInt() : 0);
    std::fprintf(stderr,
                 "usage: zorvane_clipboard_helper set FILE [REPEAT [serve|utf8|mute|notext|stall|slow|die "
                 "[MS]]] | get | feed\n");
    return 1;
}
