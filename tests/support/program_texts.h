// What the program says to its user, written down once for the tests: a
// test compares against these, never against the program's own constants,
// so that a changed text shows up as a failure.
#pragma once

#include <QString>

namespace ProgramText {
using namespace Qt::StringLiterals;

// Message boxes.
inline const QString PasteFailed
    = u"Error in Paste:There may be too much data copied and not all may be shown"_s;
inline const QString Capacity = u"Hmmm, wants to fill more than available - ignoring the rest"_s;
inline const QString SysInfoUnavailable = u"System Information Is Unavailable At This Time"_s;

// The status line: at the start, while Paste or Generate runs, after them.
inline const QString StatusAtStart = u"Status:"_s;
inline const QString Truncated = u"Large amounts of text on Clipboard - shown truncated"_s;
inline QString LocatedName(const QString &Name)
{
    return u"Located:"_s + Name;
}
inline QString Located(qint64 Count)
{
    return u"Located %1 files"_s.arg(Count);
}

// The guidance line.
inline const QString AtStart = u"Start with 'Paste'"_s;
inline const QString AfterPaste = u"Next - select 'Generate'"_s;
inline const QString AfterGenerate = u"Now select 'Copy 1'"_s;
inline const QString AfterCopy = u"Now Paste into a Watch Filter"_s;
// After a Copy that leaves filters in the areas to its right: Copy 2 to 5.
inline QString AfterCopyThen(int NextCopy)
{
    return u"Now Paste into a Watch Filter and then select 'Copy %1'"_s.arg(NextCopy);
}
inline const QString AfterClear = u"Next - select 'Paste'"_s;

// The About window.
inline const QString Version = u"Version 1.0.3"_s;
inline const QString Description = u"Uses the Clipboard to generate a Watch filter from a Wanted list"_s;
inline const QString Disclaimer
    = u"One day I'll write some help. I sometimes bother to read mail at help@example.org but don't hold your breath."_s;
} // namespace ProgramText
