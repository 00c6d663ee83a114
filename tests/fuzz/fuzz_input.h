// How the filter core fuzzer reads its input bytes: a sequence of steps on
// one Module1, each an opcode byte (taken modulo the number of opcodes) and
// its operands; bytes missing at the end read as zero. A Build step runs
// BuildFilters over the buffer, and one more Build always ends the input.
// OnReport steps queue something for the sink of the next Build to do from
// inside its report with that running number (from 0).
//
//   AppendUnits  n:u8, n UTF-16 units (u16 little-endian): any units at all
//   AppendLatin1 n:u8, n bytes, each one unit
//   AppendNames  count:u16 (1 + count % 4096), length:u16 (4 + length),
//                fill:u8, flags:u8: count names of fill units ending in
//                ".jpg" (flags bit 0: ".JPG"), each followed by a space, LF,
//                CR or CR LF (bits 1-2); bit 3 leaves the last one bare,
//                bit 4 makes the fill a lone surrogate (0xD800 + fill),
//                bit 5 doubles the fill: names past twice a filter's room,
//                bit 7 makes the append run out of memory
//   Clear
//   Build
//   OnReport     at:u16, then one of AppendLatin1, AppendNames, Clear or
//                NestedBuild (action byte modulo 4) with the same operands
#pragma once

#include "filter_model.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FuzzInput {

using namespace Qt::StringLiterals;

enum Opcode : std::uint8_t { AppendUnits, AppendLatin1, AppendNames, Clear, Build, OnReport, Opcodes };
enum Action : std::uint8_t { ActAppendLatin1, ActAppendNames, ActClear, ActNestedBuild, Actions };

// The most units appended since the last clear: enough for five full
// filters and a saturated tail (twelve names of five eighths of the limit),
// small enough to keep runs quick.
inline constexpr qsizetype MaxUnits = 8 * FilterModel::Limit;
inline constexpr int MaxBuilds = 8;
inline constexpr int MaxActions = 64;

struct Step
{
    enum class Kind { Append, Clear, Build, NestedBuild } kind;
    QString text; // Append
    int at = -1; // for a sink's action: the report it follows
    bool outOfMemory = false; // Append: taking the new buffer's memory fails
};

class Reader
{
public:
    Reader(const std::uint8_t *Data, std::size_t Size) : data(Data), size(Size) { }
    bool atEnd() const { return pos >= size; }
    std::uint8_t u8() { return pos < size ? data[pos++] : 0; }
    std::uint16_t u16()
    {
        const std::uint16_t lo = u8();
        return std::uint16_t(lo | (u8() << 8));
    }

private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t pos = 0;
};

inline QString latin1(Reader &In)
{
    const int n = In.u8();
    QString text;
    for (int i = 0; i < n; ++i)
        text.append(QChar(char16_t(In.u8())));
    return text;
}

inline Step names(Reader &In, int At = -1)
{
    const int count = 1 + In.u16() % 4096;
    const int fillLength = In.u16();
    const std::uint8_t fill = In.u8();
    const std::uint8_t flags = In.u8();
    // A fill of MaxUnits or more is all that is left after the cut at
    // MaxUnits, whatever its length, so a longer one would only cost time.
    const qsizetype length
        = 4 + std::min<qsizetype>(qsizetype(fillLength) * ((flags & 32) ? 2 : 1), MaxUnits);
    static const QString separators[] = {u" "_s, u"\n"_s, u"\r"_s, u"\r\n"_s};
    const QChar unit = (flags & 16) ? QChar(char16_t(0xD800 + fill)) : QChar(char16_t(fill));
    const QString name = QString(length - 4, unit) + ((flags & 1) ? u".JPG"_s : u".jpg"_s);
    const QString &separator = separators[(flags >> 1) & 3];
    QString text;
    for (int i = 0; i < count && text.size() < MaxUnits; ++i) {
        text += name;
        if (i + 1 < count || !(flags & 8))
            text += separator;
    }
    return {Step::Kind::Append, text, At, (flags & 128) != 0};
}

inline std::vector<Step> decode(const std::uint8_t *Data, std::size_t Size)
{
    Reader in(Data, Size);
    std::vector<Step> steps;
    int builds = 0, actions = 0;
    while (!in.atEnd()) {
        switch (in.u8() % Opcodes) {
        case AppendUnits: {
            const int n = in.u8();
            QString text;
            for (int i = 0; i < n; ++i)
                text.append(QChar(char16_t(in.u16())));
            steps.push_back({Step::Kind::Append, text});
            break;
        }
        case AppendLatin1:
            steps.push_back({Step::Kind::Append, latin1(in)});
            break;
        case AppendNames:
            steps.push_back(names(in));
            break;
        case Clear:
            steps.push_back({Step::Kind::Clear, {}});
            break;
        case Build:
            if (++builds < MaxBuilds)
                steps.push_back({Step::Kind::Build, {}});
            break;
        case OnReport: {
            const int at = in.u16();
            Step action{Step::Kind::Clear, {}, at};
            switch (in.u8() % Actions) {
            case ActAppendLatin1:
                action = {Step::Kind::Append, latin1(in), at};
                break;
            case ActAppendNames:
                action = names(in, at);
                break;
            case ActClear:
                break;
            case ActNestedBuild:
                action.kind = Step::Kind::NestedBuild;
                break;
            }
            if (++actions <= MaxActions)
                steps.push_back(action);
            break;
        }
        }
    }
    steps.push_back({Step::Kind::Build, {}});
    return steps;
}

struct FuzzStats
{
    long builds = 0, located = 0, filters = 0, capacity = 0, actions = 0;
};

// Writes inputs in the same format, for the seed corpus.
class Writer
{
public:
    std::string bytes;

    Writer &op(std::uint8_t Code)
    {
        bytes.push_back(char(Code));
        return *this;
    }
    Writer &u8(std::uint8_t V)
    {
        bytes.push_back(char(V));
        return *this;
    }
    Writer &u16(std::uint16_t V) { return u8(std::uint8_t(V & 0xFF)).u8(std::uint8_t(V >> 8)); }
    Writer &units(std::u16string_view Text)
    {
        op(AppendUnits).u8(std::uint8_t(Text.size()));
        for (char16_t c : Text)
            u16(c);
        return *this;
    }
    Writer &latin1(std::string_view Text)
    {
        u8(std::uint8_t(Text.size()));
        for (char c : Text)
            u8(std::uint8_t(c));
        return *this;
    }
    Writer &appendLatin1(std::string_view Text) { return op(AppendLatin1).latin1(Text); }
    // Count names of Length units in all (4 to 65539; Flags bit 5 doubles
    // Length - 4), as AppendNames reads them.
    Writer &nameOperands(int Count, int Length, std::uint8_t Fill, std::uint8_t Flags)
    {
        return u16(std::uint16_t(Count - 1)).u16(std::uint16_t(Length - 4)).u8(Fill).u8(Flags);
    }
    Writer &appendNames(int Count, int Length, std::uint8_t Fill = 'x', std::uint8_t Flags = 0)
    {
        return op(AppendNames).nameOperands(Count, Length, Fill, Flags);
    }
    Writer &onReport(int At, std::uint8_t Act) { return op(OnReport).u16(std::uint16_t(At)).u8(Act); }
};

} // namespace FuzzInput

extern FuzzInput::FuzzStats Stats;
