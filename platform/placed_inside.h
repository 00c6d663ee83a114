// Where a window's frame goes to lie inside a room (a screen's available
// area): used by the message boxes here and by the windows in ui/.
#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>

// Where Frame's top left goes so that it lies inside Room, as far as it fits.
inline QPoint PlacedInside(const QRect &Frame, const QRect &Room)
{
    return {std::clamp(Frame.left(), Room.left(), std::max(Room.left(), Room.right() - Frame.width() + 1)),
            std::clamp(Frame.top(), Room.top(), std::max(Room.top(), Room.bottom() - Frame.height() + 1))};
}
