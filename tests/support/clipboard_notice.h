// Waits until this process has taken in the X server's notice that another
// client took the clipboard. Until then Qt may still count this process the
// owner and hand back its own last text: a Paste right after another process
// took the clipboard would meet that, where a person's Paste never does.
#pragma once

#include "platform/malloc_owned.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The window that owns the clipboard, asked of the X server on Qt's own
// connection: it never waits for the owner. None without X11.
inline xcb_window_t ClipboardOwnerWindow()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return XCB_WINDOW_NONE;
    static constexpr char Name[] = "CLIPBOARD";
    const MallocOwned<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof Name - 1, Name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    const MallocOwned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
}

inline bool AnotherClientOwnsClipboard()
{
    return ClipboardOwnerWindow() != XCB_WINDOW_NONE;
}

class ClipboardNotice
{
public:
    // Construct before the other process takes the clipboard.
    ClipboardNotice()
        : noticed(
            QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                             [this](QClipboard::Mode Which) { changes += Which == QClipboard::Clipboard; }))
    { }
    ~ClipboardNotice() { QObject::disconnect(noticed); }
    ClipboardNotice(const ClipboardNotice &) = delete;
    ClipboardNotice &operator=(const ClipboardNotice &) = delete;

    // Call once the other process holds the clipboard. After one round trip
    // to the server its notice is queued here; a notice of the previous owner
    // leaving may come first, hence the last pass over the queue.
    bool wait(int WaitMs)
    {
        const bool owned
            = AnotherClientOwnsClipboard() && QTest::qWaitFor([this] { return changes > 0; }, WaitMs);
        QCoreApplication::processEvents();
        return owned;
    }

private:
    int changes = 0;
    QMetaObject::Connection noticed;
};
