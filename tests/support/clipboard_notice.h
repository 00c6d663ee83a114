// Waits until this process has taken in the X server's notice that another
// client took the clipboard. Until then Qt keeps the old owner's formats and
// asks with a time older than the new owner's claim, which the owner refuses:
// a Paste right after another process took the clipboard would meet that,
// where a person's Paste never does.
#pragma once

#include "platform/selection_owner.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QTest>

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
