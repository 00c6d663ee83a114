#include "ui/controls/long_line_painter.h"

#include "ui/controls/text_box.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// Every character below the Hebrew block is drawn left to right.
bool leftToRight(const QString &Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 0x0590; });
}

bool plain(const QTextBlock &Block)
{
    if (Block.blockFormat().background().style() != Qt::NoBrush)
        return false;
    for (auto it = Block.begin(); !it.atEnd(); ++it)
        if (!it.fragment().charFormat().properties().isEmpty())
            return false;
    return true;
}

// The toolkit paints with the palette it last copied, whose colour group
// may lag behind the window's activation: where the two groups draw text
// alike, it cannot matter which.
bool sameTextColour(const QPalette &Palette)
{
    return Palette.color(QPalette::Active, QPalette::Text)
        == Palette.color(QPalette::Inactive, QPalette::Text);
}

} // namespace

LongLinePainter::LongLinePainter(QPlainTextEdit &Box) : QObject(&Box), box(Box)
{
    Box.viewport()->installEventFilter(this);
}

// Watches the viewport alone, and sees events while the box is being torn
// down: only a paint, never then, reaches into the box.
bool LongLinePainter::eventFilter(QObject *, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        dragOver = true; // the toolkit draws where the drop would go
        return false;
    case QEvent::DragLeave:
    case QEvent::Drop:
        dragOver = false;
        return false;
    case QEvent::Paint:
        return paint(static_cast<QPaintEvent *>(Event)->rect());
    default:
        return false;
    }
}

bool LongLinePainter::paint(const QRect &Area)
{
    QTextDocument &document = *box.document();
    if (dragOver || box.hasFocus() || box.isRightToLeft() || box.backgroundVisible() || box.centerOnScroll()
        || box.textCursor().hasSelection() || !box.extraSelections().isEmpty()
        || box.verticalScrollBar()->value() != 0 || document.blockCount() != 1
        || !sameTextColour(box.palette()))
        return false;
    const QTextBlock block = document.firstBlock();
    QTextLayout &layout = *block.layout();
    if (block.length() <= LongBlock || !block.isVisible() || !layout.cacheEnabled() || !plain(block)
        || !layout.formats().isEmpty() || !layout.preeditAreaText().isEmpty()
        || document.defaultTextOption().flags() != QTextOption::Flags())
        return false;
    QAbstractTextDocumentLayout &documentLayout = *document.documentLayout();
    documentLayout.blockBoundingRect(block); // laid out
    if (layout.lineCount() != 1 || !leftToRight(block.text()))
        return false;

    // Where the toolkit's paint puts the block, and the clip it keeps the
    // right margin clean with.
    const qreal margin = document.documentMargin();
    const QPointF offset(-box.horizontalScrollBar()->value(), margin);
    const qreal right = offset.x()
        + std::max(qreal(box.viewport()->width()), documentLayout.documentSize().width()) - margin
        + box.cursorWidth();
    QRect clip = Area;
    clip.setRight(std::min(clip.right(), int(right)));

    const QPointF origin = offset + layout.position();
    const QTextLine line = layout.lineAt(0);
    const qreal reach = QFontMetricsF(document.defaultFont()).height();
    const int from = line.xToCursor(clip.left() - origin.x() - reach);
    const int to = line.xToCursor(clip.right() + 1 - origin.x() + reach);

    QPainter painter(box.viewport());
    painter.setBrushOrigin(offset);
    painter.setClipRect(clip);
    painter.setPen(box.palette().text().color());
    for (const QGlyphRun &run : line.glyphRuns(from, to - from))
        painter.drawGlyphRun(origin, run);
    return true;
}
