/*
 * One event filter on the application sees the events of its objects and, when a button is
 * polished or its palette or style changes, runs the whole chain for that button. The chain takes
 * the parent's caption colour, has the style draw the button's face into an off-screen image,
 * samples it, and writes the chosen colour into the button's palette. That write raises a palette
 * change itself, so the filter ignores events while it is at work.
 */
#include "ui/controls/readable_captions.h"

#include "ui/controls/desktop_colours.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

constexpr double Readable = 4.5;

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

double worstContrast(const QColor &Text, const QList<QColor> &Faces)
{
    // With no faces the result stays 21, so ReadableCaption returns the text unchanged.
    double worst = 21;
    for (const QColor &face : Faces)
        worst = std::min(worst, ContrastRatio(Text, face));
    return worst;
}

// What the window says a button's caption is: its own ButtonText is ours.
QColor naturalCaption(const QPushButton &Button)
{
    const QWidget *window = Button.parentWidget();
    return (window ? window->palette() : QApplication::palette(&Button)).color(QPalette::ButtonText);
}

class CaptionKeeper final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::Polish:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            if (auto *button = qobject_cast<QPushButton *>(Watched); button && !busy) {
                busy = true; // its own palette change comes back here
                KeepCaptionReadable(*button);
                busy = false;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool busy = false;
};

} // namespace

QColor ReadableCaption(const QColor &Text, const QList<QColor> &Faces)
{
    if (worstContrast(Text, Faces) >= Readable)
        return Text;
    // The worst face decides: if black scores 12 and 3 on two faces and white 1.75 and 7, the
    // minima are 3 and 1.75, and black wins. A tie also goes to black.
    return worstContrast(Black, Faces) >= worstContrast(White, Faces) ? Black : White;
}

QList<QColor> PaintedFaces(const QPushButton &Button)
{
    // A button not yet laid out may be tiny or empty; at 16 by 16 the sampled middle is still 8 by
    // 8.
    const QSize size = Button.size().expandedTo(QSize(16, 16));
    QStyleOptionButton option;
    option.initFrom(&Button);
    option.rect = QRect(QPoint(), size);
    option.state |= QStyle::State_Raised;
    if (Button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (Button.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    QList<QColor> faces;
    for (const QStyle::State state : {QStyle::State_None, QStyle::State_MouseOver, QStyle::State_Sunken}) {
        QStyleOptionButton painted = option;
        painted.state |= state;
        QImage image(size, QImage::Format_RGB32);
        // A new QImage is uninitialised, and a style may leave parts of the face unpainted.
        image.fill(Button.palette().color(QPalette::Window));
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            Button.style()->drawControl(QStyle::CE_PushButtonBevel, &painted, &painter, &Button);
        }
        // Where the caption goes: the middle, away from the frame and its shading.
        const QRect middle(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2);
        QColor lightest = image.pixelColor(middle.center()), darkest = lightest;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (ContrastRatio(c, Black) > ContrastRatio(lightest, Black))
                    lightest = c;
                if (ContrastRatio(c, White) > ContrastRatio(darkest, White))
                    darkest = c;
            }
        }
        faces << lightest << darkest;
    }
    return faces;
}

void KeepCaptionReadable(QPushButton &Button)
{
    const QColor caption = ReadableCaption(naturalCaption(Button), PaintedFaces(Button));
    // A matching colour that is only inherited is still set, so that the button holds it as its
    // own; one already set ends the work here.
    if (Button.palette().color(QPalette::ButtonText) == caption
        && Button.palette().resolveMask() & (1ULL << QPalette::ButtonText))
        return;
    QPalette palette = Button.palette();
    palette.setColor(QPalette::ButtonText, caption);
    Button.setPalette(palette);
}

void KeepCaptionsReadable(QCoreApplication &App)
{
    App.installEventFilter(new CaptionKeeper(&App));
}
