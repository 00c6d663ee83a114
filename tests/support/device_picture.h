// A window's picture as the X server holds it, in device pixels. What the
// tests read from a picture is in pixels.h, which needs no X server.
#pragma once

#include "control_places.h"
#include "pixels.h"
#include "xprobe.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

namespace DevicePicture {

using namespace Pixels;

// Twips to device pixels at a device pixel ratio of Scale.
inline QRect devicePixels(const QRect &Twips, int Scale)
{
    return ControlPlaces::pixels(Twips, Scale);
}

inline QImage toImage(const XProbe::Image &Pixels)
{
    QImage image(Pixels.width, Pixels.height, QImage::Format_ARGB32);
    for (int y = 0; y < Pixels.height; ++y)
        for (int x = 0; x < Pixels.width; ++x)
            image.setPixel(x, y, Pixels.argb[size_t(y * Pixels.width + x)]);
    return image;
}

// The window's pixels; a 1 x 1 image when the server gives none.
inline QImage grab(WId Window)
{
    XProbe x;
    const XProbe::Image pixels = x.grab(xcb_window_t(Window));
    return pixels.argb.empty() ? QImage(1, 1, QImage::Format_RGB32)
                               : toImage(pixels).convertToFormat(QImage::Format_RGB32);
}

// The window's picture once it shows what Ready looks for and two grabs
// GapMs apart agree; a null image when it never does.
template <typename Predicate>
QImage settledPicture(WId Window, Predicate Ready, int GapMs = 20, int TimeoutMs = 20000)
{
    return steady([Window] { return grab(Window); }, Ready, GapMs, TimeoutMs).value_or(QImage());
}

// The window's pixels once it is painted: its corner shows Background and
// the picture has stopped changing. Kept in ZORVANE_HIDPI_SHOT when
// that names a file. A null image when it is never painted.
inline QImage grabPainted(const QWidget &Window, QRgb Background)
{
    const QImage shot = settledPicture(
        Window.winId(), [Background](const QImage &I) { return I.pixel(2, 2) == Background; }, 20, 10000);
    if (const QByteArray keep = qgetenv("ZORVANE_HIDPI_SHOT"); !shot.isNull() && !keep.isEmpty())
        shot.save(QString::fromLocal8Bit(keep));
    return shot;
}

} // namespace DevicePicture
