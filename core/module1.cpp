#include "core/module1.h"

#include "core/text_scan.h"

#include <algorithm>
#include <limits>
#include <new>

void Module1::AppendPastedText(QStringView Text)
{
    if (Text.isEmpty())
        return;
    const qsizetype oldSize = strPasted.size();
    if (Text.size() > std::numeric_limits<qsizetype>::max() - oldSize)
        throw std::bad_alloc();
    const qsizetype newSize = oldSize + Text.size();

    // In place when the buffer has room and no snapshot shares it: nothing
    // there can fail. Text may be a view of the buffer itself; it stays put.
    if (strPasted.isDetached() && strPasted.data_ptr().freeSpaceAtEnd() >= Text.size()) {
        strPasted.resize(newSize);
        TextScan::lowerCase(Text.utf16(), reinterpret_cast<char16_t *>(strPasted.data()) + oldSize,
                            Text.size());
        return;
    }

    // Everything that can fail happens on the new text; strPasted changes
    // only in the final swap.
    const qsizetype grown
        = oldSize <= std::numeric_limits<qsizetype>::max() / 3 ? oldSize + oldSize / 2 : newSize;
    QString next = allocateBuffer(std::max(newSize, grown));
    next.resize(newSize);
    char16_t *out = reinterpret_cast<char16_t *>(next.data());
    std::copy_n(reinterpret_cast<const char16_t *>(strPasted.constData()), oldSize, out);
    TextScan::lowerCase(Text.utf16(), out + oldSize, Text.size());
    strPasted.swap(next);
}

void Module1::AppendPastedText(QString &&Text)
{
    if (!strPasted.isEmpty() || Text.isEmpty()) {
        AppendPastedText(QStringView(Text));
        return;
    }
    // data() makes the text our own first, if it is shared; that can fail,
    // before anything here has changed.
    auto *units = reinterpret_cast<char16_t *>(Text.data());
    TextScan::lowerCase(units, units, Text.size());
    strPasted = std::move(Text);
}

void Module1::ClearPastedText()
{
    strPasted = QString();
}

QString Module1::GetPastedText() const
{
    return strPasted;
}

QString Module1::GetPastedView() const
{
    return strPasted.left(PasteViewLimit);
}

bool Module1::IsPastedTruncated() const
{
    return strPasted.size() > PasteViewLimit;
}

QString Module1::allocateBuffer(qsizetype Capacity)
{
    QString buffer;
    buffer.reserve(Capacity);
    return buffer;
}
