// The windows' places and sizes as designed: twips, 15 to a pixel at 96 dpi
// and the font the tables were made for. A larger desktop font grows a
// window by one scale, applied here and nowhere else.
#pragma once

#include <QRect>

#include <cmath>

constexpr int TwipsPerPixel = 15;

class TwipsScale
{
public:
    constexpr explicit TwipsScale(double Scale = 1.0) : scale(Scale) { }

    double factor() const { return scale; }

    // The pixel edge a measure lands on. Controls are placed by their edges,
    // so two that touch in the table touch at every scale.
    int edge(int Twips) const { return static_cast<int>(std::lround(Twips * scale / TwipsPerPixel)); }
    // The pixel a point falls in.
    int pixel(int Twips) const { return static_cast<int>(std::floor(Twips * scale / TwipsPerPixel)); }
    // No fewer pixels than a span of Twips gets wherever it lies.
    int leastSpan(int Twips) const { return pixel(Twips); }

    QSize size(int Width, int Height) const { return {edge(Width), edge(Height)}; }
    QRect rect(const QRect &Twips) const
    {
        const int left = edge(Twips.x());
        const int top = edge(Twips.y());
        return {left, top, edge(Twips.x() + Twips.width()) - left, edge(Twips.y() + Twips.height()) - top};
    }

private:
    double scale;
};
