#include "ui/controls/idle_tail.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// The first head tried, and how much longer each next one is; a text not
// much longer than a head is written whole.
constexpr qsizetype FirstHead = 128;
constexpr qsizetype HeadGrowth = 4;
constexpr int FrameMs = 16;

// Boxes whose rest waits, in the order they were written. The rest is
// written from a timer started when the event loop waits at its outer
// level, a frame later: by then the window's repaint after the last write
// has reached the display (it goes out while the loop waits). A message
// box's or the About window's own loop never starts it.
class IdleQueue final : public QObject
{
public:
    // Made with the first box that waits; it goes with the application.
    static void add(IdleTail &Tail)
    {
        if (!queue)
            queue = new IdleQueue(qApp);
        queue->boxes.append(&Tail);
    }
    static void remove(IdleTail &Tail)
    {
        if (queue)
            queue->boxes.removeAll(&Tail);
    }
    static bool isEmpty() { return !queue || queue->boxes.isEmpty(); }

private:
    explicit IdleQueue(QObject *Parent) : QObject(Parent)
    {
        timer.setSingleShot(true);
        timer.setInterval(FrameMs);
        connect(&timer, &QTimer::timeout, this, [this] {
            if (!boxes.isEmpty())
                boxes.first()->finish(); // takes itself out
        });
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!boxes.isEmpty() && !timer.isActive() && QThread::currentThread()->loopLevel() == 1
                && !QApplication::activeModalWidget())
                timer.start();
        });
    }

    static inline QPointer<IdleQueue> queue;
    QList<IdleTail *> boxes;
    QTimer timer;
};

bool drawnAlike(const QString &Text)
{
    // Printable, left to right (below the Hebrew block), no line break: a
    // head is laid out as the start of the whole line.
    return std::all_of(Text.begin(), Text.end(),
                       [](QChar C) { return C.unicode() >= 0x20 && C.unicode() < 0x0590; });
}

} // namespace

IdleTail::IdleTail(QPlainTextEdit &Box, std::function<void(const QString &)> Show)
    : QObject(&Box), box(Box), show(std::move(Show))
{
    for (QObject *watched : std::initializer_list<QObject *>{&Box, Box.viewport(), Box.horizontalScrollBar(),
                                                             Box.verticalScrollBar()})
        watched->installEventFilter(this);
}

IdleTail::~IdleTail()
{
    cancel();
}

bool IdleTail::mayWait(const QString &Text) const
{
    const QTextOption option = box.document()->defaultTextOption();
    return Text.size() > HeadGrowth * FirstHead && box.isVisible() && !box.hasFocus() && !box.isRightToLeft()
        && box.lineWrapMode() == QPlainTextEdit::NoWrap && option.textDirection() != Qt::RightToLeft
        && !(option.alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify))
        && !QAccessible::isActive() && drawnAlike(Text);
}

void IdleTail::write(const QString &Text)
{
    cancel();
    if (mayWait(Text)) {
        // Each head tried that will not do costs a quarter of the next.
        for (qsizetype head = FirstHead; head * HeadGrowth < Text.size(); head *= HeadGrowth) {
            show(Text.first(head));
            if (headWillDo()) {
                whole = Text;
                IdleQueue::add(*this);
                return;
            }
        }
    }
    show(Text);
}

void IdleTail::cancel()
{
    if (whole.isNull())
        return;
    whole = QString();
    IdleQueue::remove(*this);
}

void IdleTail::finish()
{
    if (whole.isNull())
        return;
    const QString text = whole;
    cancel();
    try {
        show(text);
    } catch (...) {
        // Out of memory: the head stays on show; the program's text is whole.
    }
}

bool IdleTail::anyWaiting()
{
    return !IdleQueue::isEmpty();
}

// The slider of the head's scroll range at the style's least length: the
// whole line's longer range leaves it there too, so the bar is drawn alike.
bool IdleTail::headWillDo() const
{
    const QScrollBar &bar = *box.horizontalScrollBar();
    if (bar.maximum() <= bar.minimum() || bar.value() != bar.minimum())
        return false;
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    const QStyle &style = *bar.style();
    const QRect slider
        = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    return slider.width() > 0
        && slider.width() <= style.pixelMetric(QStyle::PM_ScrollBarSliderMin, &option, &bar);
}

bool IdleTail::eventFilter(QObject *, QEvent *Event)
{
    if (whole.isNull())
        return false;
    switch (Event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        finish();
        break;
    default:
        break;
    }
    return false;
}
