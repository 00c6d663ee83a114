#include "ui/controls/desktop_colours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Readable = 4.5;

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

// The table's blue, or the nearest blue towards white or black that reads
// on Background; with none that reads, the one that reads best.
QColor readableBlue(const QColor &Background)
{
    const QColor blue(0, 0, 255);
    QColor best = blue;
    double bestContrast = ContrastRatio(blue, Background);
    for (int step = 0; step <= 255 && bestContrast < Readable; ++step) {
        for (const QColor &tried : {QColor(step, step, 255), QColor(0, 0, 255 - step)}) {
            const double contrast = ContrastRatio(tried, Background);
            if (contrast > bestContrast) {
                best = tried;
                bestContrast = contrast;
            }
        }
    }
    return best;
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
    const QColor black(0, 0, 0);
    if (ContrastRatio(black, background) >= Readable)
        return {black, readableBlue(background), QColor(128, 128, 128), QColor(255, 255, 255)};
    return {Palette.color(QPalette::WindowText), readableBlue(background), Palette.color(QPalette::Dark),
            Palette.color(QPalette::Light)};
}
