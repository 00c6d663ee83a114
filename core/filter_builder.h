// The watch filter builder: splits text into tokens at space, LF and CR,
// keeps the tokens ending in ".jpg" and joins them into at most five
// filters "Subject: a.jpg | b.jpg | ...", each grown until it passes
// 32000 characters. Generate is its only caller; it learns of the located
// names, finished filters and the full-capacity point through FilterSink.
#pragma once

#include "core/core_limit.h"

#include <QString>
#include <QStringView>

inline constexpr QStringView FilterPrefix = u"Subject: ";
inline constexpr QStringView FilterJoiner = u" | ";
inline constexpr QStringView NameSuffix = u".jpg";
inline constexpr qsizetype FilterLimit = ZORVANE_CORE_LIMIT;
inline constexpr qint16 FilterSlots = 5;

// The builder's reports, in the order of the names in the text. Names come
// in blocks of up to LocatedBlock; a block also ends before a finished
// filter, before the capacity point and at the end of the scan, so a sink
// hears of a filter and of the capacity point right after the block whose
// last name brought it.
class FilterSink
{
public:
    static constexpr qint32 LocatedBlock = 16;

    virtual ~FilterSink() = default;
    // Count more names were located, Last the last of them. Last points into
    // the scanned text and lives only for the call; copy it to keep it.
    virtual void FilesLocated(qint32 Count, QStringView Last) = 0;
    virtual void FilterFinished(qint16 Slot, const QString &Filter) = 0;
    // Once a scan at most: right after the first name that finds no slot, or
    // at the end of a scan that used all five slots without such a name.
    virtual void CapacityExceeded() = 0;
};

// Scans Text (taken by value: the caller's buffer may change or vanish while
// a sink call runs) and returns the number of located names.
qint32 BuildFilters(QString Text, FilterSink &Sink);
