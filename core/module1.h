// The pasted-text buffer: everything Paste has brought in, lower-cased,
// until Clear empties it. The main window's commands share it; Generate
// scans a snapshot of it.
#pragma once

#include "core/core_limit.h"

#include <QString>
#include <QStringView>

class Module1
{
public:
    // The most the paste area is given.
    static constexpr qsizetype PasteViewLimit = ZORVANE_CORE_LIMIT;

    Module1() = default;
    virtual ~Module1() = default;
    Module1(const Module1 &) = delete;
    Module1 &operator=(const Module1 &) = delete;

    // Lower-cases Text and appends it. Strong guarantee: on std::bad_alloc
    // the buffer is exactly as before. The buffer grows by half again when
    // it has no room left, so a run of appends copies it only now and then.
    void AppendPastedText(QStringView Text);
    // The same for a text nobody needs any more (the clipboard's): it is
    // lower-cased where it stands, and becomes the buffer when that is empty.
    void AppendPastedText(QString &&Text);
    void ClearPastedText();

    // A snapshot: later appends and clears leave it unchanged.
    QString GetPastedText() const;
    QString GetPastedView() const;
    bool IsPastedTruncated() const;

protected:
    // An append that needs more room for the buffer takes it from here, once,
    // before anything changes; tests override it to throw std::bad_alloc.
    virtual QString allocateBuffer(qsizetype Capacity);

private:
    QString strPasted;
};
