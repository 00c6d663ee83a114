// The real program's orderly end on X11 hands the last Copy to a clipboard
// manager: this test owns CLIPBOARD_MANAGER on its Xvfb, as a desktop's
// manager does, and answers the program's SAVE_TARGETS by taking the
// clipboard's text. Without it a user's last filter dies with the program.
#include "program_under_test.h"
#include "xprobe.h"
#include "platform/malloc_owned.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A clipboard manager of the smallest kind: it saves the clipboard's UTF-8
// text when a program that ends asks it to, and says so.
class ClipboardManager
{
public:
    ClipboardManager() : conn(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(conn))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        window = xcb_generate_id(conn);
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        manager = atom("CLIPBOARD_MANAGER");
        clipboard = atom("CLIPBOARD");
        utf8 = atom("UTF8_STRING");
        saveTargets = atom("SAVE_TARGETS");
        saved = atom("ZORVANE_SAVED");
        xcb_set_selection_owner(conn, window, manager, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
    ~ClipboardManager() { xcb_disconnect(conn); }
    ClipboardManager(const ClipboardManager &) = delete;
    ClipboardManager &operator=(const ClipboardManager &) = delete;

    bool owning()
    {
        if (xcb_connection_has_error(conn))
            return false;
        const MallocOwned<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, manager), nullptr));
        return owner && owner->owner == window;
    }

    // Handles what has arrived; once the program has asked and the text has
    // come, the text.
    std::optional<QString> poll()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(conn)) {
            handle(event);
            std::free(event);
        }
        xcb_flush(conn);
        return text;
    }

    bool asked() const { return requestor != 0; }

private:
    xcb_atom_t atom(const char *Name)
    {
        const MallocOwned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(qstrlen(Name)), Name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    void handle(const xcb_generic_event_t *Event)
    {
        switch (Event->response_type & 0x7F) {
        case XCB_SELECTION_REQUEST: {
            const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(Event);
            if (request->selection != manager || request->target != saveTargets) {
                answer(request->requestor, request->selection, request->target, XCB_ATOM_NONE, request->time);
                break;
            }
            // Save what the clipboard holds, then tell the program it may go.
            requestor = request->requestor;
            requestProperty = request->property;
            requestTime = request->time;
            xcb_convert_selection(conn, window, clipboard, utf8, saved, XCB_CURRENT_TIME);
            break;
        }
        case XCB_SELECTION_NOTIFY: {
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(Event);
            if (notify->selection != clipboard || !requestor)
                break;
            text = notify->property == XCB_ATOM_NONE ? QString() : readSaved();
            answer(requestor, manager, saveTargets, requestProperty, requestTime);
            break;
        }
        default:
            break;
        }
    }

    QString readSaved()
    {
        const MallocOwned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            conn, xcb_get_property(conn, 1, window, saved, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr));
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    void answer(xcb_window_t Requestor, xcb_atom_t Selection, xcb_atom_t Target, xcb_atom_t Property,
                xcb_timestamp_t Time)
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.requestor = Requestor;
        notify.selection = Selection;
        notify.target = Target;
        notify.property = Property;
        notify.time = Time;
        xcb_send_event(conn, 0, Requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
        xcb_flush(conn);
    }

    xcb_connection_t *conn;
    xcb_window_t window = 0;
    xcb_atom_t manager = XCB_ATOM_NONE, clipboard = XCB_ATOM_NONE, utf8 = XCB_ATOM_NONE;
    xcb_atom_t saveTargets = XCB_ATOM_NONE, saved = XCB_ATOM_NONE;
    xcb_window_t requestor = 0;
    xcb_atom_t requestProperty = XCB_ATOM_NONE;
    xcb_timestamp_t requestTime = XCB_CURRENT_TIME;
    std::optional<QString> text;
};

} // namespace

class TestAppClipboardManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void esc_handsTheLastCopyToTheClipboardManager();
};

void TestAppClipboardManager::esc_handsTheLastCopyToTheClipboardManager()
{
    XProbe x;
    QVERIFY(x.connected());
    ClipboardManager manager;
    QVERIFY(manager.owning());

    // Two filters' worth of names; the first filter is what Copy 1 takes.
    QStringList names = cameraNames(), first;
    qsizetype length = 9;
    for (QString &name : names) {
        name = name.toUpper();
        if (length <= 32000) {
            length += (first.isEmpty() ? 0 : 3) + name.size();
            first.append(name.toLower());
        }
    }
    QGuiApplication::clipboard()->setText(wantedList(names));

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setProcessEnvironment(programEnvironment());
    program.start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    const xcb_window_t window = x.waitForMapped("Zorvane", 30s);
    QVERIFY(window);
    x.focus(window);
    // Paste (Enter in the paste area), three Tabs to Generate, one more to Copy 1.
    QVERIFY(pressKeys(pasteAndGenerateKeys()));
    QVERIFY(pressKeys(copyOneKeys()));
    const QString filter = u"Subject: "_s + first.join(u" | "_s);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), filter, 20000);

    QVERIFY(pressKeys({u"Escape"_s}));
    std::optional<QString> saved;
    QElapsedTimer waiting;
    waiting.start();
    while (!saved && waiting.elapsed() < 20000) {
        saved = manager.poll();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QVERIFY2(manager.asked(), "the program ended without asking the clipboard manager to save");
    QVERIFY(saved);
    QCOMPARE(*saved, filter);
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 20000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(TestAppClipboardManager)
#include "tst_app_clipboard_manager.moc"
