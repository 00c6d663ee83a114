// What the tests read from a drawn picture: the colour most of an area's
// pixels have, and a pixel written out for a failure message.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <map>

namespace Pixels {

// The colour most pixels of R have; of equals, the lowest.
inline QRgb commonest(const QImage &Image, const QRect &R)
{
    std::map<QRgb, int> counts;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            ++counts[Image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (const auto &[p, n] : counts)
        if (n > most)
            best = p, most = n;
    return best;
}

inline QString rgb(QRgb P)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(P)).arg(qGreen(P)).arg(qBlue(P));
}

} // namespace Pixels
