// WCAG 2 relative luminance and contrast ratio, written out for the tests
// apart from the program's own, to hold its colours against.
#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Contrast {

inline double channel(int Value)
{
    const double v = Value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double luminance(QRgb P)
{
    return 0.2126 * channel(qRed(P)) + 0.7152 * channel(qGreen(P)) + 0.0722 * channel(qBlue(P));
}

inline double ratio(QRgb A, QRgb B)
{
    const double a = luminance(A), b = luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace Contrast
