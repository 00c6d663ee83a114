#include "module1.h"

#include <QChar>

void Module1::AppendPastedText(QStringView Text)
{
    if (Text.isEmpty())
        return;

    QString next = allocateBuffer(strPasted.size() + Text.size());
    next.append(strPasted);
    for (QChar c : Text)
        next.append(c.toLower());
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
