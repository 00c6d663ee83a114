// A line control: a horizontal line of one colour and width, as a window
// description draws it. It covers exactly the pixels of the line, takes no
// focus and lets the mouse through.
#pragma once

#include <QColor>
#include <QWidget>

class LineControl final : public QWidget
{
    Q_OBJECT

public:
    LineControl(QWidget &Parent, const QColor &Colour);
    QColor colour() const { return lineColour; }
    void setColour(const QColor &Colour);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QColor lineColour;
};
