#include "ui/controls/desktop_colours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr double Readable = 4.5;
// Antialiased ink is drawn a little lighter than its colour: the blue is
// aimed above what it must reach.
constexpr double BlueAim = 5.0;
// What tells a line of the rule from the window (WCAG has no figure for a
// decoration; these read as a groove on the palettes tried).
constexpr double ShadowApart = 1.5;
constexpr double LightApart = 1.1;
// Non-text contrast (WCAG 2.2, 1.4.11) against the window, the ring's
// only neighbour, with a little to spare.
constexpr double FocusApart = 3.2;

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

double channel(int Value)
{
    const double c = Value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &Colour)
{
    const QColor rgb = Colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

// From From towards To, Step of 255 of the way.
QColor mixed(const QColor &From, const QColor &To, int Step)
{
    const auto mix = [Step](int A, int B) { return A + (B - A) * Step / 255; };
    const QColor a = From.toRgb(), b = To.toRgb();
    return {mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())};
}

// The table's blue, or the nearest blue towards white or black that reads
// on Background; with none that reads, the one that reads best.
QColor readableBlue(const QColor &Background)
{
    const QColor blue(0, 0, 255);
    QColor best = blue;
    double bestContrast = ContrastRatio(blue, Background);
    for (int step = 0; step <= 255 && bestContrast < BlueAim; ++step) {
        for (const QColor &tried : {mixed(blue, White, step), mixed(blue, Black, step)}) {
            const double contrast = ContrastRatio(tried, Background);
            if (contrast > bestContrast) {
                best = tried;
                bestContrast = contrast;
            }
        }
    }
    return best;
}

// A line of the rule: the first of Shades that lies on Extreme's side of
// Window and reaches Apart; else the shade of Window nearest to it that
// does; else Extreme itself, the most there is.
QColor ruleLine(const QColor &Window, std::initializer_list<QColor> Shades, const QColor &Extreme,
                double Apart)
{
    const bool darker = Extreme == Black;
    const auto fits = [&](const QColor &C) {
        return (darker ? luminance(C) < luminance(Window) : luminance(C) > luminance(Window))
            && ContrastRatio(C, Window) >= Apart;
    };
    for (const QColor &shade : Shades)
        if (fits(shade))
            return shade;
    for (int step = 1; step < 255; ++step)
        if (const QColor c = mixed(Window, Extreme, step); fits(c))
            return c;
    return Extreme;
}

// The palette's highlight where it stands out from the window; else the
// nearest shade of it towards white or black that does.
QColor focusRing(const QPalette &Palette)
{
    const QColor window = Palette.color(QPalette::Window);
    const auto apart = [&window](const QColor &C) { return ContrastRatio(C, window); };
    const QColor highlight = Palette.color(QPalette::Highlight);
    for (int step = 0; step <= 255; ++step)
        for (const QColor &end : {White, Black})
            if (const QColor c = mixed(highlight, end, step); apart(c) >= FocusApart)
                return c;
    return apart(White) > apart(Black) ? White : Black;
}

} // namespace

double ContrastRatio(const QColor &A, const QColor &B)
{
    const double a = luminance(A);
    const double b = luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

DesktopColours ColoursFor(const QPalette &Palette)
{
    const QColor background = Palette.color(QPalette::Window);
    const QColor dark = Palette.color(QPalette::Dark);
    const QColor light = Palette.color(QPalette::Light);
    if (ContrastRatio(Black, background) >= Readable)
        return {Black, readableBlue(background),
                ruleLine(background, {QColor(128, 128, 128), dark}, Black, ShadowApart),
                ruleLine(background, {White, light}, White, LightApart), focusRing(Palette)};
    return {Palette.color(QPalette::WindowText), readableBlue(background),
            ruleLine(background, {dark}, Black, ShadowApart),
            ruleLine(background, {light}, White, LightApart), focusRing(Palette)};
}
