// Wanted lists as users paste them: names of 5 to 25 characters, most of
// them .jpg, some upper case, some other files, lines ended by LF or CR LF
// or names run together with spaces.
#pragma once

#include <QString>

#include <algorithm>
#include <random>
#include <string>

inline QString makeWantedList(qsizetype Units, unsigned Seed = 1)
{
    static constexpr char16_t Stem[] = u"abcdefghijklmnopqrstuvwxyz0123456789_-";
    std::mt19937 random(Seed);
    const auto below = [&](unsigned n) { return unsigned(random() % n); };

    QString list;
    list.reserve(Units + 32);
    while (list.size() < Units) {
        const unsigned kind = below(100);
        const char16_t *ext = kind < 80 ? u".jpg"
            : kind < 88                 ? u".JPG"
            : kind < 92                 ? u".png"
            : kind < 96                 ? u".jpeg"
                                        : u"";
        const auto extSize = static_cast<qsizetype>(std::char_traits<char16_t>::length(ext));
        const qsizetype length = 5 + below(21);
        for (qsizetype i = 0; i < std::max<qsizetype>(1, length - extSize); ++i) {
            char16_t c = Stem[below(sizeof Stem / sizeof Stem[0] - 1)];
            if (c >= u'a' && c <= u'z' && below(10) == 0)
                c = char16_t(c - 0x20);
            list.append(QChar(c));
        }
        list.append(QStringView(ext, extSize));
        const unsigned separator = below(10);
        list.append(separator < 4       ? QStringView(u"\r\n")
                        : separator < 7 ? QStringView(u"\n")
                                        : QStringView(u" "));
    }
    list.truncate(Units);
    return list;
}
