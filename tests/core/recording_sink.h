// A FilterSink that writes every report as one line, so a whole call of
// BuildFilters compares as one QStringList.
#pragma once

#include "core/filter_builder.h"

#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

class RecordingSink : public FilterSink
{
public:
    QStringList log;
    // Runs after a located block has been logged, with its running number from 1.
    std::function<void(int)> onLocated;

    void FilesLocated(qint32 Count, QStringView Last) override
    {
        log.append(u"located:%1:"_s.arg(Count) + Last.toString());
        ++located;
        if (onLocated)
            onLocated(located);
    }
    void FilterFinished(qint16 Slot, const QString &Filter) override
    {
        log.append(u"finished:%1:"_s.arg(Slot) + Filter);
    }
    void CapacityExceeded() override { log.append(u"capacity"_s); }

private:
    int located = 0;
};

// Count names located, Last the last of them.
inline QString located(qint32 Count, const QString &Last)
{
    return u"located:%1:"_s.arg(Count) + Last;
}

inline QString finished(int Slot, const QString &Filter)
{
    return u"finished:%1:"_s.arg(Slot) + Filter;
}

inline const QString Capacity = u"capacity"_s;

// A token of Length characters ending in ".jpg".
inline QString jpgName(qsizetype Length, QChar Fill = u'x')
{
    return QString(Length - 4, Fill) + u".jpg"_s;
}
