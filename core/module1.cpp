#include "module1.h"

#include "text_scan.h"

#include <algorithm>
#include <limits>
#include <new>

void Module1::AppendPastedText(QStringView Text)
{
    if (Text.isEmpty())
        return;
    if (Text.size() > std::numeric_limits<qsizetype>::max() - strPasted.size())
        throw std::bad_alloc();

    // Everything that can fail happens on the new text; strPasted changes
    // only in the final swap.
    const qsizetype oldSize = strPasted.size();
    QString next = allocateBuffer(oldSize + Text.size());
    next.resize(oldSize + Text.size());
    char16_t *out = reinterpret_cast<char16_t *>(next.data());
    std::copy_n(reinterpret_cast<const char16_t *>(strPasted.constData()), oldSize, out);
    TextScan::lowerCase(Text.utf16(), out + oldSize, Text.size());
    strPasted.swap(next);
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
