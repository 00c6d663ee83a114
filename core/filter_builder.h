// The watch filter builder: splits text into tokens at space, LF and CR,
// keeps the tokens ending in ".jpg" and joins them into at most five
// filters "Subject: a.jpg | b.jpg | ...", each grown until it passes
// 32000 characters. Generate is its only caller; it learns of every
// located name, finished filter and full-capacity point through FilterSink.
#pragma once

#include "core/core_limit.h"

#include <QString>
#include <QStringView>

inline constexpr QStringView FilterPrefix = u"Subject: ";
inline constexpr QStringView FilterJoiner = u" | ";
inline constexpr QStringView NameSuffix = u".jpg";
inline constexpr qsizetype FilterLimit = ZORVANE_CORE_LIMIT;
inline constexpr qint16 FilterSlots = 5;

class FilterSink
{
public:
    virtual ~FilterSink() = default;
    // Name points into the scanned text and lives only for the call; copy it to keep it.
    virtual void FileLocated(QStringView Name) = 0;
    virtual void FilterFinished(qint16 Slot, const QString &Filter) = 0;
    virtual void CapacityExceeded() = 0;
};

// Scans Text (taken by value: the caller's buffer may change or vanish while
// a sink call runs) and returns the number of located names.
qint32 BuildFilters(QString Text, FilterSink &Sink);
