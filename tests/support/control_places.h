// Where every control of the two windows sits in its design, in twips (15
// to a pixel at scale 1), written down once for the tests: a test compares
// against these, never against the windows' own tables, so that a moved
// control shows up as a failure.
#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <string_view>

namespace ControlPlaces {

struct Place
{
    const char *name;
    int index; // -1: not a control array
    QRect twips;
};

// The client areas.
inline constexpr QSize MainDesign(10200, 7560), AboutDesign(5730, 3555);

// In the windows' own order.
inline constexpr Place MainPlaces[]{
    {"txtIn", -1, {120, 240, 9975, 2775}},        {"cmdPaste", -1, {120, 6600, 975, 375}},
    {"cmdClear", -1, {120, 7080, 975, 375}},      {"cmdGenerate", -1, {1200, 6600, 975, 375}},
    {"cmdCopy", 0, {120, 6120, 975, 375}},        {"cmdCopy", 1, {2160, 6120, 975, 375}},
    {"cmdCopy", 2, {4200, 6120, 975, 375}},       {"cmdCopy", 3, {6240, 6120, 975, 375}},
    {"cmdCopy", 4, {8280, 6120, 975, 375}},       {"cmdAbout", -1, {9120, 6600, 975, 375}},
    {"cmdExit", -1, {9120, 7080, 975, 375}},      {"lblStatus", -1, {5280, 7080, 3735, 480}},
    {"Label1", -1, {120, 0, 2655, 255}},          {"txtOut", 0, {120, 3120, 1800, 2895}},
    {"txtOut", 1, {2160, 3120, 1800, 2895}},      {"txtOut", 2, {4200, 3120, 1800, 2895}},
    {"txtOut", 3, {6240, 3120, 1800, 2895}},      {"txtOut", 4, {8280, 3120, 1800, 2895}},
    {"lblFeedback", -1, {1200, 7080, 3735, 480}},
};
inline constexpr Place AboutPlaces[]{
    {"picIcon", -1, {240, 240, 540, 540}},         {"cmdOK", -1, {4245, 2625, 1260, 345}},
    {"cmdSysInfo", -1, {4260, 3075, 1245, 345}},   {"lblDescription", -1, {1050, 1125, 3885, 1170}},
    {"lblTitle", -1, {1050, 240, 3885, 480}},      {"lblVersion", -1, {1050, 780, 3885, 225}},
    {"lblDisclaimer", -1, {255, 2625, 3870, 825}},
};

// A place in twips as pixels at Scale: each edge on the pixel nearest
// Twips * Scale / 15. Worked out here, not with the windows' own
// conversion, so that the tests check that too.
inline int pixelEdge(int Twips, double Scale = 1.0)
{
    return qRound(Twips * Scale / 15);
}
inline QRect pixels(const QRect &Twips, double Scale = 1.0)
{
    return QRect(QPoint(pixelEdge(Twips.left(), Scale), pixelEdge(Twips.top(), Scale)),
                 QPoint(pixelEdge(Twips.x() + Twips.width(), Scale) - 1,
                        pixelEdge(Twips.y() + Twips.height(), Scale) - 1));
}

// A control's place, by its name and index in the control array.
template <size_t N> QRect twipsOf(const Place (&Table)[N], std::string_view Name, int Index)
{
    for (const Place &p : Table)
        if (p.name == Name && p.index == Index)
            return p.twips;
    qFatal("no control %.*s(%d) in the table", static_cast<int>(Name.size()), Name.data(), Index);
}
inline QRect mainTwips(std::string_view Name, int Index = -1)
{
    return twipsOf(MainPlaces, Name, Index);
}
inline QRect aboutTwips(std::string_view Name)
{
    return twipsOf(AboutPlaces, Name, -1);
}

} // namespace ControlPlaces
