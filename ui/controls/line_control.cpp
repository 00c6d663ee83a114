#include "ui/controls/line_control.h"

#include <QPainter>

LineControl::LineControl(QWidget &Parent, const QColor &Colour) : QWidget(&Parent), lineColour(Colour)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), lineColour);
}

void LineControl::setColour(const QColor &Colour)
{
    if (Colour == lineColour)
        return;
    lineColour = Colour;
    update();
}
