// A plain model of the pasted-text buffer and the watch filter builder,
// written straight from their rules one character at a time, with none of
// the real code's shortcuts, for tests to hold the real ones against.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace FilterModel {

// The program's limits, unless this is a build against the small-limit core,
// which hands its own down.
#ifdef ZORVANE_CORE_LIMIT
inline constexpr qsizetype ViewLimit = ZORVANE_CORE_LIMIT;
inline constexpr qsizetype Limit = ZORVANE_CORE_LIMIT;
#else
inline constexpr qsizetype ViewLimit = 32000;
inline constexpr qsizetype Limit = 32000;
#endif
inline constexpr int Slots = 5;
// The most names one located report tells of.
inline constexpr qint32 Block = 16;
inline const QString Prefix = QStringLiteral("Subject: ");
inline const QString Joiner = QStringLiteral(" | ");
inline const QString Suffix = QStringLiteral(".jpg");

// A to Z become a to z; every other unit keeps its place and becomes its
// simple lower-case mapping when that is one unit (U+0130's is 'i').
// Surrogates, lone or paired, pass unchanged.
inline char16_t lower(char16_t C)
{
    if (C >= u'A' && C <= u'Z')
        return char16_t(C - u'A' + u'a');
    if (C < 0x80 || (C >= 0xD800 && C <= 0xDFFF))
        return C;
    if (C == 0x0130)
        return u'i';
    const char32_t mapped = QChar::toLower(char32_t(C));
    return mapped <= 0xFFFF ? char16_t(mapped) : C;
}

inline QString lowered(QStringView Text)
{
    QString out(Text.size(), Qt::Uninitialized);
    const char16_t *in = Text.utf16();
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < Text.size(); ++i)
        to[i] = lower(in[i]);
    return out;
}

inline bool isSeparator(char16_t C)
{
    return C == u' ' || C == u'\n' || C == u'\r';
}

struct Report
{
    enum Kind { Located, Finished, Capacity };
    Kind kind;
    int slot = -1;
    QString text; // the last name of a located block, or the filter
    qint32 count = 0; // the names of a located block

    bool operator==(const Report &) const = default;
};

// Where the located names stand, [start, end): tokens cut at space, LF and
// CR, kept when they end in ".jpg" and a separator follows them.
inline std::vector<std::pair<qsizetype, qsizetype>> nameSpans(QStringView Text)
{
    std::vector<std::pair<qsizetype, qsizetype>> names;
    qsizetype tokenStart = 0; // the current token is Text[tokenStart, p)
    const char16_t *text = Text.utf16();
    for (qsizetype p = 0; p < Text.size(); ++p) {
        if (!isSeparator(text[p]))
            continue;
        const QStringView token = Text.mid(tokenStart, p - tokenStart);
        if (token.size() >= 4 && token.endsWith(Suffix, Qt::CaseSensitive))
            names.emplace_back(tokenStart, p);
        tokenStart = p + 1;
    }
    return names;
}

// The builder's steps as written: name by name, the pending filter as
// plain text. The located names are told in blocks of up to Block, and a
// block ends before a finished filter, before the capacity point and at the
// end; the capacity point is told once, at the first name that finds no
// slot, or at the end when all slots were used.
inline qint32 buildFilters(QStringView Text, std::vector<Report> &Out)
{
    QString pending = Prefix;
    bool firstName = true;
    int nextSlot = 0;
    bool capacityTold = false;
    qint32 located = 0;
    qint32 untold = 0;
    QString last;
    const auto tellLocated = [&] {
        if (untold > 0)
            Out.push_back({Report::Located, -1, last, untold});
        untold = 0;
    };
    for (const auto &[start, end] : nameSpans(Text)) {
        const QStringView token = Text.mid(start, end - start);
        ++located;
        ++untold;
        last = token.toString();
        if (!capacityTold) {
            if (firstName) {
                pending += token;
                firstName = false;
            } else {
                pending += Joiner;
                pending += token;
            }
            if (pending.size() > Limit) {
                tellLocated();
                if (nextSlot >= Slots) {
                    Out.push_back({Report::Capacity, -1, {}});
                    capacityTold = true;
                } else {
                    Out.push_back({Report::Finished, nextSlot, pending});
                    pending = Prefix;
                    firstName = true;
                    ++nextSlot;
                }
            }
        }
        if (untold == Block)
            tellLocated();
    }
    tellLocated();
    if (nextSlot >= Slots) {
        if (!capacityTold)
            Out.push_back({Report::Capacity, -1, {}});
    } else if (pending != Prefix) {
        Out.push_back({Report::Finished, nextSlot, pending});
    }
    return located;
}

} // namespace FilterModel
