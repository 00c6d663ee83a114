// A clipboard owner in a thread of the test, on an X connection of its own,
// that answers as a test tells it: one that insists on a server time, refuses
// some of the formats it offers, writes each incremental piece in several
// changes, announces a size it does not send or ends a transfer early.
#pragma once

#include "platform/malloc_owned.h"

#include <QByteArray>
#include <QMetaType>
#include <QStringList>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct OwnerBehaviour
{
    QStringList targets; // the formats offered besides TARGETS
    QStringList refused; // asked for, answered with a refusal
    QByteArray text;
    // Refuses a request stamped CurrentTime or earlier than its taking of
    // the clipboard, as ICCCM lets an owner do.
    bool strictTime = false;
    // Incremental when not negative: the size announced, whatever is sent.
    qint64 announced = -1;
    int pieceBytes = 4096;
    // Each piece written in this many changes, the reader held off until all
    // are made, so that it reads them at once.
    int writesPerPiece = 1;
    // Each piece written this long after the reader asked for it.
    int pieceDelayMs = 0;
    // The closing empty piece replaces the last one before it is read.
    bool closeOverLastPiece = false;
    // Run in the owner's thread when the reader, having read every piece,
    // asks for the closing one: it then still holds all it took for the text.
    std::function<void()> beforeClosing = {};
};
Q_DECLARE_METATYPE(OwnerBehaviour)

class XcbClipboardOwner
{
public:
    explicit XcbClipboardOwner(OwnerBehaviour How) : how(std::move(How)) { }
    ~XcbClipboardOwner()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }
    XcbClipboardOwner(const XcbClipboardOwner &) = delete;
    XcbClipboardOwner &operator=(const XcbClipboardOwner &) = delete;

    // Returns once it owns the clipboard of the display named so.
    bool start(const QByteArray &DisplayName)
    {
        std::promise<bool> owned;
        std::future<bool> result = owned.get_future();
        thread = std::thread(
            [this, DisplayName, promise = std::move(owned)]() mutable { run(DisplayName, promise); });
        return result.get();
    }

    // The formats asked for, in order.
    QStringList asked() const
    {
        const std::lock_guard lock(mutex);
        return askedTargets;
    }

private:
    struct Transfer
    {
        xcb_window_t requestor = XCB_WINDOW_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        xcb_atom_t type = XCB_ATOM_NONE;
        qsizetype sent = 0;
        bool closed = false;
    };

    xcb_atom_t intern(const QByteArray &Name)
    {
        const auto reply = OwnMalloced(xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(Name.size()), Name.constData()),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    QByteArray name(xcb_atom_t Atom)
    {
        const auto reply
            = OwnMalloced(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, Atom), nullptr));
        return reply
            ? QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()))
            : QByteArray();
    }
    void run(const QByteArray &DisplayName, std::promise<bool> &Owned)
    {
        connection = xcb_connect(DisplayName.constData(), nullptr);
        const bool ok = !xcb_connection_has_error(connection) && takeClipboard();
        Owned.set_value(ok);
        if (ok)
            serve();
        xcb_disconnect(connection);
    }

    bool takeClipboard()
    {
        clipboard = intern("CLIPBOARD");
        targetsAtom = intern("TARGETS");
        incr = intern("INCR");
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        // A server time, from an empty change of a property of its own.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(connection);
        while (const auto event = OwnMalloced(xcb_wait_for_event(connection))) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                ownedSince = reinterpret_cast<const xcb_property_notify_event_t *>(event.get())->time;
                break;
            }
        }
        xcb_set_selection_owner(connection, window, clipboard, ownedSince);
        const auto reply = OwnMalloced(xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, clipboard), nullptr));
        return reply && reply->owner == window;
    }

    void serve()
    {
        while (!stopping && !xcb_connection_has_error(connection)) {
            pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
            ::poll(&socket, 1, 20);
            while (const auto event = OwnMalloced(xcb_poll_for_event(connection))) {
                const auto type = event->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<const xcb_selection_request_event_t *>(event.get()));
                else if (type == XCB_PROPERTY_NOTIFY)
                    nextPiece(*reinterpret_cast<const xcb_property_notify_event_t *>(event.get()));
            }
            xcb_flush(connection);
        }
    }

    void answer(const xcb_selection_request_event_t &Request)
    {
        const QByteArray target = name(Request.target);
        {
            const std::lock_guard lock(mutex);
            askedTargets.append(QString::fromLatin1(target));
        }
        const bool stamped = Request.time != XCB_CURRENT_TIME && Request.time >= ownedSince;
        xcb_atom_t property = Request.property;
        if (how.strictTime && !stamped) {
            property = XCB_ATOM_NONE;
        } else if (Request.target == targetsAtom) {
            std::vector<xcb_atom_t> atoms{targetsAtom};
            for (const QString &offered : how.targets)
                atoms.push_back(intern(offered.toLatin1()));
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, Request.requestor, property, XCB_ATOM_ATOM,
                                32, static_cast<std::uint32_t>(atoms.size()), atoms.data());
        } else if (!how.targets.contains(QString::fromLatin1(target))
                   || how.refused.contains(QString::fromLatin1(target))) {
            property = XCB_ATOM_NONE;
        } else if (how.announced < 0) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, Request.requestor, property,
                                Request.target, 8, static_cast<std::uint32_t>(how.text.size()),
                                how.text.constData());
        } else {
            // The reader's delete of the announcement asks for the first piece.
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, Request.requestor, XCB_CW_EVENT_MASK, &events);
            const auto size = static_cast<std::uint32_t>(how.announced);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, Request.requestor, property, incr, 32, 1,
                                &size);
            transfer = Transfer{Request.requestor, property, Request.target, 0, false};
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = Request.time;
        notify.requestor = Request.requestor;
        notify.selection = Request.selection;
        notify.target = Request.target;
        notify.property = property;
        xcb_send_event(connection, 0, Request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
    }

    void nextPiece(const xcb_property_notify_event_t &Notify)
    {
        if (Notify.window != transfer.requestor || Notify.atom != transfer.property
            || Notify.state != XCB_PROPERTY_DELETE || transfer.closed)
            return;
        const auto write = [this](std::uint8_t Mode, QByteArrayView Bytes) {
            xcb_change_property(connection, Mode, transfer.requestor, transfer.property, transfer.type, 8,
                                static_cast<std::uint32_t>(Bytes.size()), Bytes.data());
        };
        std::this_thread::sleep_for(std::chrono::milliseconds(how.pieceDelayMs));
        const QByteArrayView piece
            = QByteArrayView(how.text)
                  .sliced(transfer.sent)
                  .first(std::min<qsizetype>(how.pieceBytes, how.text.size() - transfer.sent));
        if (piece.isEmpty() && how.beforeClosing)
            how.beforeClosing();
        xcb_grab_server(connection);
        const qsizetype share = (piece.size() + how.writesPerPiece - 1) / how.writesPerPiece;
        for (qsizetype at = 0; at < piece.size(); at += share)
            write(XCB_PROP_MODE_APPEND, piece.sliced(at).first(std::min(share, piece.size() - at)));
        transfer.sent += piece.size();
        if (piece.isEmpty() || (how.closeOverLastPiece && transfer.sent == how.text.size())) {
            write(XCB_PROP_MODE_REPLACE, {});
            transfer.closed = true;
        }
        xcb_ungrab_server(connection);
    }

    OwnerBehaviour how;
    std::thread thread;
    std::atomic<bool> stopping = false;
    mutable std::mutex mutex;
    QStringList askedTargets;

    // Used by the owner's thread alone.
    xcb_connection_t *connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE, targetsAtom = XCB_ATOM_NONE, incr = XCB_ATOM_NONE;
    xcb_timestamp_t ownedSince = XCB_CURRENT_TIME;
    Transfer transfer;
};
