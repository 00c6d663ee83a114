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

// The status line.
inline const QString Truncated = u"Large amounts of text on Clipboard - shown truncated"_s;

// The guidance line.
inline const QString AfterPaste = u"Next - select 'Generate'"_s;
inline const QString AfterGenerate = u"Now select 'Copy 1'"_s;
inline const QString AfterCopy = u"Now Paste into a Watch Filter"_s;
inline const QString AfterClear = u"Next - select 'Paste'"_s;

// The About window.
inline const QString Description = u"Uses the Clipboard to generate a Watch filter from a Wanted list"_s;
inline const QString Disclaimer
    = u"One day I'll write some help. I sometimes bother to read mail at help@example.org but don't hold your breath."_s;
} // namespace ProgramText
