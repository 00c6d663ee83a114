// The two wanted lists the user-wait benchmark pastes, as UTF-8 bytes of
// about a given size, each ending with a separator.
//
// Uniform: "IMG_0000001.jpg", separated by spaces, one in eight a line
// break, one in seven a ".png".
// Realistic, from a seed: camera and phone names ("IMG_4821.jpg",
// "DSC01234.JPG", "holiday 000123.JPG", "PXL_20230714_153012.jpg"), one in
// ten another kind of file, separators 30 % space, 40 % LF and 30 % CRLF,
// the case mixed.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstdio>

namespace WantedLists {

// A small generator of its own, so a seed gives the same list everywhere.
class Random
{
public:
    explicit Random(std::uint64_t Seed) : state(Seed * 0x9E3779B97F4A7C15u + 1) { }
    std::uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // 0 to Bound - 1.
    unsigned below(unsigned Bound) { return static_cast<unsigned>(next() % Bound); }

private:
    std::uint64_t state;
};

inline QByteArray uniform(qsizetype Bytes)
{
    QByteArray list;
    list.reserve(Bytes + 64);
    char entry[32];
    for (unsigned i = 0; list.size() < Bytes; ++i) {
        const int n = std::snprintf(entry, sizeof entry, "IMG_%07u%s%c", i % 10'000'000u,
                                    i % 7 == 6 ? ".png" : ".jpg", i % 8 == 7 ? '\n' : ' ');
        list.append(entry, n);
    }
    return list;
}

inline void mixCase(Random &Dice, char *Text, int Length)
{
    // Most files keep their camera's case; some were renamed by hand.
    const unsigned style = Dice.below(10);
    for (int i = 0; i < Length; ++i) {
        char &c = Text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter)
            continue;
        if (style == 0)
            c = static_cast<char>(c | 0x20);
        else if (style == 1)
            c = static_cast<char>(c & ~0x20);
        else if (style == 2 && Dice.below(2))
            c = static_cast<char>(c ^ 0x20);
    }
}

inline QByteArray realistic(qsizetype Bytes, std::uint64_t Seed)
{
    static const char *const Others[] = {".png", ".PNG", ".mov", ".MP4", ".heic",    ".HEIC", ".jpeg",
                                         ".CR2", ".NEF", ".ARW", ".txt", ".jpg.xmp", ".dng"};
    Random dice(Seed);
    QByteArray list;
    list.reserve(Bytes + 64);
    char entry[64];
    while (list.size() < Bytes) {
        const bool picture = dice.below(10) != 0;
        const char *ext = picture ? (dice.below(2) ? ".jpg" : ".JPG")
                                  : Others[dice.below(sizeof Others / sizeof *Others)];
        int n = 0;
        switch (dice.below(4)) {
        case 0:
            n = std::snprintf(entry, sizeof entry, "IMG_%04u%s", dice.below(10000), ext);
            break;
        case 1:
            n = std::snprintf(entry, sizeof entry, "DSC%05u%s", dice.below(100000), ext);
            break;
        case 2:
            n = std::snprintf(entry, sizeof entry, "holiday %06u%s", dice.below(1000000), ext);
            break;
        default:
            n = std::snprintf(entry, sizeof entry, "PXL_2023%02u%02u_%02u%02u%02u%s", 1 + dice.below(12),
                              1 + dice.below(28), dice.below(24), dice.below(60), dice.below(60), ext);
            break;
        }
        mixCase(dice, entry, n);
        list.append(entry, n);
        const unsigned separator = dice.below(10);
        list.append(separator < 3 ? " " : separator < 7 ? "\n" : "\r\n");
    }
    return list;
}

} // namespace WantedLists
