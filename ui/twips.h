// The windows' places and sizes as designed: twips, 15 to a pixel at 96 dpi.
#pragma once

#include <QRect>

constexpr int TwipsPerPixel = 15;

constexpr int pixelsOf(int Twips)
{
    return Twips / TwipsPerPixel;
}

constexpr QRect pixelsOf(int Left, int Top, int Width, int Height)
{
    return {pixelsOf(Left), pixelsOf(Top), pixelsOf(Width), pixelsOf(Height)};
}
