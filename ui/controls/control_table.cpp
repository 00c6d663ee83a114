#include "ui/controls/control_table.h"

#include "ui/controls/table_layout.h"
#include "ui/controls/twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

namespace {

// text() stays the program's own; only the drawing keeps names whole.
class WrappingLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int flags
            = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextWordWrap;
        style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), KeptWhole(text()),
                              foregroundRole());
    }
};

bool isWordChar(QChar C)
{
    return C.isLetterOrNumber();
}

QRect twips(const ControlRow &Row)
{
    return {Row.left, Row.top, Row.width, Row.height};
}

} // namespace

namespace ControlTable {

void place(QWidget &Control, const ControlRow &Row, int Index)
{
    Control.setObjectName(QString::fromUtf16(Row.name));
    if (Index >= 0)
        Control.setProperty("Index", Index);
    if (Row.tabIndex >= 0)
        Control.setProperty("TabIndex", Row.tabIndex);
    Control.setProperty(TwipsProperty, twips(Row));
    Control.setGeometry(TwipsScale().rect(twips(Row)));
    if (Row.tooltip) {
        Control.setToolTip(QString::fromUtf16(Row.tooltip));
        Control.setAccessibleDescription(QString::fromUtf16(Row.tooltip));
    }
}

QPushButton *button(QWidget &Parent, const ControlRow &Row, int Index)
{
    auto *b = new QPushButton(QString::fromUtf16(Row.text), &Parent);
    place(*b, Row, Index);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAccessibleName(QString::fromUtf16(Row.text).remove(u'&'));
    return b;
}

QLabel *label(QWidget &Parent, const ControlRow &Row, const QString &Text)
{
    auto *l = new WrappingLabel(Text, &Parent);
    place(*l, Row);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    l->setFocusPolicy(Qt::NoFocus);
    // No fixed accessible name: a screen reader reads the current caption.
    return l;
}

void setTextColour(QLabel &Label, const QColor &Colour)
{
    QPalette palette = Label.palette();
    palette.setColor(QPalette::WindowText, Colour);
    Label.setPalette(palette);
}

} // namespace ControlTable

QString KeptWhole(const QString &Text)
{
    QString shown = Text;
    qsizetype open = -1;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] != u'\'')
            continue;
        const bool afterWord = i > 0 && isWordChar(shown[i - 1]);
        const bool beforeWord = i + 1 < shown.size() && isWordChar(shown[i + 1]);
        if (open < 0 && !afterWord && beforeWord) {
            open = i;
        } else if (open >= 0 && afterWord && !beforeWord) {
            for (qsizetype j = open + 1; j < i; ++j)
                if (shown[j] == u' ')
                    shown[j] = QChar(0x00A0);
            open = -1;
        }
    }
    return shown;
}
