#include "ui/controls/focus_ring.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>

FocusRing::FocusRing(QWidget &Window) : QFocusFrame(&Window), window(Window)
{
    setObjectName(QStringLiteral("FocusRing"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(QRect()); // takes no room among the controls until it rings one
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this] { follow(); });
}

void FocusRing::setColour(const QColor &Colour)
{
    if (Colour == colour)
        return;
    colour = Colour;
    update();
}

void FocusRing::follow()
{
    const QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->parentWidget() != &window) {
        hide();
        setGeometry(QRect());
        return;
    }
    setGeometry(focused->geometry().adjusted(-Reach, -Reach, Reach, Reach));
    // Only the band: what lies inside it stays the window's and the control's.
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(Width, Width, -Width, -Width))));
    raise();
    show();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), colour);
}
