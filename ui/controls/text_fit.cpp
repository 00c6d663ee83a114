#include "ui/controls/text_fit.h"

#include "ui/controls/control_table.h"
#include "ui/controls/table_layout.h"
#include "ui/controls/twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

QFont DesignFont()
{
    // 9 points at 96 dpi, whatever the screen's density.
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(12);
    return font;
}

namespace {

class Fit
{
public:
    Fit(const FixedText &Text, const QString &Caption)
        : text(Text), caption(Caption), twips(Text.control->property(TwipsProperty).toRect().size())
    {
        button = qobject_cast<const QPushButton *>(Text.control);
        if (button) {
            caption.remove(u'&'); // the access-key marker is drawn as an underline
            QStyleOptionButton option;
            option.initFrom(button);
            const QStyle *style = button->style();
            int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
            if (button->autoDefault() || button->isDefault())
                frame += style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, button);
            margin = 2 * frame;
        } else {
            caption = KeptWhole(caption); // as the label lays it out
        }
        const QSize box = boxAt(TwipsScale(1.0));
        designRoom = box - need(QFontMetrics(DesignFont(), Text.control), box.width());
    }

    bool fitsAt(const TwipsScale &Scale) const
    {
        const QSize box = boxAt(Scale);
        const QSize now = need(QFontMetrics(text.control->font(), text.control), box.width());
        // Room kept is room in pixels: a text whose room was tight at the
        // design font is held to no less than it had there.
        if (box.height() - now.height() < designRoom.height())
            return false;
        if (button)
            return box.width() - now.width() >= designRoom.width();
        return now.width() <= box.width(); // a label wraps: whole is enough across
    }

private:
    QSize boxAt(const TwipsScale &Scale) const
    {
        return {Scale.leastSpan(twips.width()), Scale.leastSpan(twips.height())};
    }

    // What the text takes of its box at a font, its box BoxWidth pixels wide.
    QSize need(const QFontMetrics &Metrics, int BoxWidth) const
    {
        if (button)
            return {Metrics.horizontalAdvance(caption) + margin, Metrics.height() + margin};
        // As a plain-text label lays out: wrapped at words inside its width.
        const QRect laid = Metrics.boundingRect(QRect(0, 0, BoxWidth, 1 << 20),
                                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
        return laid.size();
    }

    const FixedText &text;
    QString caption;
    QSize twips; // the control's table size
    const QPushButton *button = nullptr;
    int margin = 0;
    QSize designRoom;
};

bool fitsAt(const std::vector<Fit> &Fits, double Scale)
{
    const TwipsScale scale(Scale);
    return std::all_of(Fits.begin(), Fits.end(), [&](const Fit &F) { return F.fitsAt(scale); });
}

} // namespace

double FittingScale(const QList<FixedText> &Texts, double Largest)
{
    std::vector<Fit> fits;
    for (const FixedText &text : Texts)
        for (const QString &caption : text.texts)
            fits.emplace_back(text, caption);

    Largest = std::max(Largest, 1.0);
    if (fitsAt(fits, 1.0))
        return 1.0;
    if (!fitsAt(fits, Largest))
        return Largest;
    // Every room only grows with the scale: the smallest that fits lies between.
    double low = 1.0;
    double high = Largest;
    while (high - low > 1.0 / 4096) {
        const double middle = (low + high) / 2;
        (fitsAt(fits, middle) ? high : low) = middle;
    }
    return high;
}
