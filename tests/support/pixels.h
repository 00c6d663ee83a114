// What the tests read from a drawn picture: where text is drawn and whether
// it is whole in its box, the colour most of an area's pixels have, a pixel
// or a box written out for a failure message, and the wait for a picture
// that has stopped changing.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTest>

#include <algorithm>
#include <map>
#include <optional>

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

// What Read gives, with events flowing, once two reads GapMs apart agree
// on a value Usable takes: a wait that proves an absence, of further
// change. Nothing when none does within TimeoutMs.
template <typename Read, typename Usable>
auto steady(Read ReadNow, Usable IsUsable, int GapMs, int TimeoutMs = 20000)
    -> std::optional<decltype(ReadNow())>
{
    std::optional<decltype(ReadNow())> last;
    const bool ok = QTest::qWaitFor(
        [&] {
            auto now = ReadNow();
            const bool same = IsUsable(now) && last && now == *last;
            last = std::move(now);
            if (!same && GapMs > 0)
                QTest::qWait(GapMs);
            return same;
        },
        TimeoutMs);
    return ok ? last : std::nullopt;
}

inline bool near(QRgb A, QRgb B, int Tolerance)
{
    return qAbs(qRed(A) - qRed(B)) <= Tolerance && qAbs(qGreen(A) - qGreen(B)) <= Tolerance
        && qAbs(qBlue(A) - qBlue(B)) <= Tolerance;
}

// The box around the pixels of R that differ from Background.
inline QRect ink(const QImage &Image, const QRect &R, QRgb Background, int Tolerance = 60)
{
    QRect box;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            if (!near(Image.pixel(x, y), Background, Tolerance))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Nothing is drawn on the ring of pixels just outside R (inside the picture).
inline bool blankAround(const QImage &Image, const QRect &R, QRgb Background)
{
    const QRect ring = R.adjusted(-1, -1, 1, 1) & Image.rect();
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x = ring.left(); x <= ring.right(); ++x)
            if (!R.contains(x, y)
                && (x == ring.left() || x == ring.right() || y == ring.top() || y == ring.bottom())
                && Image.pixel(x, y) != Background)
                return false;
    return true;
}

// Each edge of R, two pixels deep, has drawing on it: the control reaches its box's edges.
inline bool drawnToEdges(const QImage &Image, const QRect &R, QRgb Background)
{
    const QRect edges[]
        = {QRect(R.left(), R.top(), R.width(), 2), QRect(R.left(), R.bottom() - 1, R.width(), 2),
           QRect(R.left(), R.top(), 2, R.height()), QRect(R.right() - 1, R.top(), 2, R.height())};
    for (const QRect &edge : edges)
        if (ink(Image, edge, Background, 8).isNull())
            return false;
    return true;
}

// A left-aligned text inside Box with a pixel to spare right and below,
// where a cut would show; its first letter may start on the box's edge.
inline bool fits(const QRect &Text, const QRect &Box)
{
    return Box.adjusted(0, 0, -1, -1).contains(Text);
}

// A button's caption may reach the inside of its outline; a label's text
// keeps the pixel to spare that fits() asks for.
inline bool captionFits(const QRect &Text, const QRect &Inside, bool IsButton)
{
    return IsButton ? Inside.contains(Text) : fits(Text, Inside);
}

// "x,y wxh", for failure messages.
inline QString describe(const QRect &R)
{
    return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}

// Inside a button's 1-pixel outline, in device pixels at Scale: a caption
// that does not fit is drawn over the outline.
inline QRect insideButtonOutline(const QRect &Button, int Scale)
{
    return Button.adjusted(Scale, Scale, -Scale, -Scale);
}

// The box around the pixels of R, inside the picture, that IsInk takes for text.
template <typename Predicate> QRect inkWhere(const QImage &Image, const QRect &R, Predicate IsInk)
{
    QRect box;
    const QRect in = R & Image.rect();
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (IsInk(Image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The box around a button caption's pixels: dark grey to black. The face,
// bevel and outline are lighter, the default button's outline is blue.
inline QRect darkInk(const QImage &Image, const QRect &R)
{
    return inkWhere(Image, R, [](QRgb P) {
        const int spread
            = std::max({qRed(P), qGreen(P), qBlue(P)}) - std::min({qRed(P), qGreen(P), qBlue(P)});
        return qGray(P) < 110 && spread < 40;
    });
}

// Text on Fusion's light palette: near black or the guidance's blue. Frames,
// faces and the focus ring are lighter or of other colours.
inline bool isTextInk(QRgb P)
{
    return qRed(P) < 90 && qGreen(P) < 90;
}

} // namespace Pixels
