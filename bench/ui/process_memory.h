// The benchmarks' reading of their own process's memory, from /proc.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The process's resident memory now ("VmRSS:"), or its peak since the last
// resetPeak() ("VmHWM:"), in bytes; -1 where /proc cannot be read.
inline qint64 residentBytes(const char *Field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(Field))
            return line.mid(static_cast<qsizetype>(qstrlen(Field))).trimmed().split(' ').first().toLongLong()
                * 1024;
    return -1;
}

// Starts the peak afresh; false where the kernel does not allow it.
inline bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}
