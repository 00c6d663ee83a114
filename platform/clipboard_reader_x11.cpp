#include "platform/clipboard_reader.h"

#include "platform/incoming_text.h"
#include "platform/malloc_owned.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

// Last: its macros would clash with names above.
#include <X11/Xlib.h>

namespace {

// As long as Qt's X11 clipboard waits for each answer, and for a whole
// incremental transfer.
constexpr qint64 OwnerTimeoutMs = 5000;
// A property is read a megabyte at a time: no more of its bytes is held at once.
constexpr std::uint32_t SliceWords = 256 * 1024;
// An incremental transfer's announced size is the owner's word, not bytes
// that are there: the buffer is first sized from it only up to this, and
// grows as the text comes.
constexpr qsizetype MaxAnnouncedReserve = 128 * 1024 * 1024;

enum AtomId {
    Clipboard,
    Targets,
    Incr,
    Utf8String,
    String,
    Text,
    TextPlainUtf8,
    TextPlain,
    Answer,
    AtomCount
};
constexpr std::array<const char *, AtomCount> AtomNames
    = {"CLIPBOARD",  "TARGETS",          "INCR", "UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8",
       "text/plain", "ZORVANE_CLIPBOARD"};

// The text formats, most wanted first, as Qt's text() takes them: the X11
// string formats may end in a NUL that is no part of the text.
struct TextFormat
{
    AtomId target;
    IncomingText::Encoding encoding;
    bool dropTrailingNul;
};
constexpr TextFormat TextFormats[] = {
    {TextPlainUtf8, IncomingText::Encoding::Utf8, false}, {Utf8String, IncomingText::Encoding::Utf8, true},
    {String, IncomingText::Encoding::Latin1, true},       {Text, IncomingText::Encoding::Latin1, true},
    {TextPlain, IncomingText::Encoding::Utf8, true},
};

// Requests to the clipboard's owner on a connection of their own: Qt's
// connection hands every event to Qt. One is made for each Paste, so an
// answer that comes too late finds no one to give it to.
class ClipboardRequest
{
public:
    using Begin = std::function<void(qsizetype Bytes)>;
    using Take = std::function<void(QByteArrayView Slice)>;

    explicit ClipboardRequest(const char *DisplayName) : connection(xcb_connect(DisplayName, nullptr)) { }
    ~ClipboardRequest() { xcb_disconnect(connection); }
    ClipboardRequest(const ClipboardRequest &) = delete;
    ClipboardRequest &operator=(const ClipboardRequest &) = delete;

    bool open();
    xcb_atom_t atom(AtomId Which) const { return atoms[Which]; }
    bool clipboardOwned();
    enum class Conversion { Done, Refused, NoAnswer };
    // Asks the owner to convert the clipboard to Target.
    Conversion convert(xcb_atom_t Target);
    // Reads the answer: Started is told the size to expect, then Taken gets
    // the bytes in slices. False when no answer is there, a piece did not
    // come in time, or an incremental transfer ended short of its announced
    // size.
    bool receive(const Begin &Started, const Take &Taken);

private:
    // What readAnswer gives for a property that is not there, and for one
    // that went between two of its slices.
    static constexpr qsizetype NotThere = -1, Cut = -2;
    // The answer's bytes, or NotThere or Cut.
    qsizetype readAnswer(const std::function<void(xcb_atom_t Type, qsizetype Bytes)> &Started,
                         const Take &Taken);
    bool waitFor(const std::function<bool(const xcb_generic_event_t &Event)> &Wanted);

    xcb_connection_t *connection;
    xcb_window_t window = XCB_WINDOW_NONE;
    // The server's time when the window was made: owners may refuse a
    // request stamped CurrentTime.
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    std::array<xcb_atom_t, AtomCount> atoms{};
};

bool ClipboardRequest::open()
{
    if (xcb_connection_has_error(connection))
        return false;
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies;
    for (std::size_t i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(AtomNames[i])),
                                     AtomNames[i]);
    for (std::size_t i = 0; i < AtomCount; ++i) {
        const auto reply = OwnMalloced(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (!reply)
            return false;
        atoms[i] = reply->atom;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    // Unmapped; it only receives the answers, and hears when a piece is there.
    window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // An empty change of one of its properties tells the server's time.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    return waitFor([this](const xcb_generic_event_t &Event) {
        if ((Event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(Event);
        if (notify.window != window || notify.atom != XCB_ATOM_WM_NAME)
            return false;
        time = notify.time;
        return true;
    });
}

bool ClipboardRequest::clipboardOwned()
{
    const auto reply = OwnMalloced(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atoms[Clipboard]), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

ClipboardRequest::Conversion ClipboardRequest::convert(xcb_atom_t Target)
{
    xcb_convert_selection(connection, window, atoms[Clipboard], Target, atoms[Answer], time);
    bool converted = false;
    const bool answered = waitFor([this, &converted](const xcb_generic_event_t &Event) {
        if ((Event.response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        const auto &notify = reinterpret_cast<const xcb_selection_notify_event_t &>(Event);
        if (notify.requestor != window)
            return false;
        converted = notify.property != XCB_ATOM_NONE;
        return true;
    });
    return !answered ? Conversion::NoAnswer : converted ? Conversion::Done : Conversion::Refused;
}

bool ClipboardRequest::receive(const Begin &Started, const Take &Taken)
{
    bool incremental = false;
    QByteArray announced;
    const qsizetype read = readAnswer(
        [&](xcb_atom_t Type, qsizetype Bytes) {
            incremental = Type == atoms[Incr];
            if (!incremental)
                Started(Bytes);
        },
        [&](QByteArrayView Slice) {
            if (incremental)
                announced.append(Slice);
            else
                Taken(Slice);
        });
    if (read < 0)
        return false;
    if (!incremental)
        return true;

    // An incremental transfer: the owner puts each piece there once the last
    // one is read and deleted, and ends with an empty piece. Its announced
    // size is a lower bound.
    std::uint32_t bytes = 0;
    if (announced.size() >= 4)
        std::memcpy(&bytes, announced.constData(), sizeof bytes);
    const qsizetype lowerBound = bytes;
    Started(std::min(lowerBound, MaxAnnouncedReserve));
    qsizetype received = 0;
    QElapsedTimer transfer;
    transfer.start();
    for (;;) {
        const bool pieceThere = waitFor([this](const xcb_generic_event_t &Event) {
            if ((Event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(Event);
            return notify.window == window && notify.atom == atoms[Answer]
                && notify.state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!pieceThere || transfer.elapsed() > OwnerTimeoutMs)
            return false;
        // A piece may come in several changes, each told apart, and one read
        // takes all that are there: a change whose bytes an earlier read took
        // finds no property.
        const qsizetype piece = readAnswer([](xcb_atom_t, qsizetype) {}, Taken);
        if (piece == Cut)
            return false;
        if (piece == 0)
            return received >= lowerBound;
        if (piece != NotThere)
            received += piece;
    }
}

qsizetype ClipboardRequest::readAnswer(const std::function<void(xcb_atom_t Type, qsizetype Bytes)> &Started,
                                       const Take &Taken)
{
    // Read with delete: the server deletes the property with its last slice,
    // which tells an incremental owner to put the next piece.
    qsizetype bytes = 0;
    for (std::uint32_t offset = 0;;) {
        const auto reply = OwnMalloced(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 1, window, atoms[Answer],
                                                    XCB_GET_PROPERTY_TYPE_ANY, offset, SliceWords),
                                   nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return offset == 0 ? NotThere : Cut;
        const int length = xcb_get_property_value_length(reply.get());
        if (offset == 0)
            Started(reply->type, length + static_cast<qsizetype>(reply->bytes_after));
        Taken(QByteArrayView(static_cast<const char *>(xcb_get_property_value(reply.get())), length));
        bytes += length;
        if (reply->bytes_after == 0)
            return bytes;
        offset += static_cast<std::uint32_t>(length) / 4;
    }
}

bool ClipboardRequest::waitFor(const std::function<bool(const xcb_generic_event_t &Event)> &Wanted)
{
    const QDeadlineTimer deadline(OwnerTimeoutMs);
    xcb_flush(connection);
    for (;;) {
        while (const auto event = OwnMalloced(xcb_poll_for_event(connection)))
            if (Wanted(*event))
                return true;
        if (xcb_connection_has_error(connection))
            return false;
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        if (::poll(&socket, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

std::optional<QString> ReadClipboardTextFromOwner()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // The server Qt is on, wherever DISPLAY points now or pointed before a
    // -display on the command line.
    ClipboardRequest request(XDisplayString(display));
    if (!request.open())
        return std::nullopt;
    if (!request.clipboardOwned())
        return QString();

    // The owner names its formats first.
    QByteArray targets;
    const bool named = request.convert(request.atom(Targets)) == ClipboardRequest::Conversion::Done
        && request.receive([](qsizetype) {}, [&targets](QByteArrayView Slice) { targets.append(Slice); });
    if (!named || targets.size() < static_cast<qsizetype>(sizeof(xcb_atom_t))) {
        // An owner that left meanwhile leaves an empty clipboard.
        if (!request.clipboardOwned())
            return QString();
        throw std::runtime_error("The clipboard's owner did not say what it holds");
    }
    const auto offers = [&targets](xcb_atom_t Target) {
        for (qsizetype at = 0; at + 4 <= targets.size(); at += 4) {
            xcb_atom_t offered = XCB_ATOM_NONE;
            std::memcpy(&offered, targets.constData() + at, sizeof offered);
            if (offered == Target)
                return true;
        }
        return false;
    };

    // The text in the first offered format the owner does not refuse,
    // decoded as it comes. An owner that does not answer is not asked again.
    bool offered = false;
    for (const TextFormat &format : TextFormats) {
        if (!offers(request.atom(format.target)))
            continue;
        offered = true;
        const ClipboardRequest::Conversion conversion = request.convert(request.atom(format.target));
        if (conversion == ClipboardRequest::Conversion::Refused)
            continue;
        std::optional<IncomingText> text;
        const bool sent = conversion == ClipboardRequest::Conversion::Done
            && request.receive(
                [&](qsizetype Bytes) { text.emplace(format.encoding, format.dropTrailingNul, Bytes); },
                [&text](QByteArrayView Slice) { text->append(Slice); });
        if (!sent || !text)
            throw std::runtime_error("The clipboard's owner sent no text");
        return std::move(*text).take();
    }
    if (!offered)
        return QString();
    throw std::runtime_error("The clipboard's owner refused each text format it offers");
}
