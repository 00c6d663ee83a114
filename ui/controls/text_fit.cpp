#include "ui/controls/text_fit.h"

#include "ui/controls/control_table.h"
#include "ui/controls/table_layout.h"
#include "ui/controls/twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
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

// Above the design font a caption keeps this many pixels times the scale
// between its ink and the frame's outline, on each side.
constexpr double CaptionAir = 2.0;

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
        designHeight = QFontMetrics(DesignFont(), Text.control).height();
        designRoom = box - need(QFontMetrics(DesignFont(), Text.control), box.width());
    }

    bool fitsAt(const TwipsScale &Scale, const QFont &Font) const
    {
        const QSize box = boxAt(Scale);
        const QFontMetrics metrics(Font, text.control);
        const QSize now = need(metrics, box.width());
        // Room kept is room in pixels: a text whose room was tight at the
        // design font is held to no less than it had there.
        if (box.height() - now.height() < designRoom.height())
            return false;
        if (!button)
            return now.width() <= box.width(); // a label wraps: whole is enough across
        if (box.width() - now.width() < designRoom.width())
            return false;
        if (metrics.height() <= designHeight)
            return true; // at the design font the table's own room is enough
        // The outline's pixel on each side, then the air.
        const int air = 2 + 2 * static_cast<int>(std::ceil(CaptionAir * Scale.factor()));
        return box.width() - metrics.horizontalAdvance(caption) >= air;
    }

    const QFont &controlFont() const { return text.control->font(); }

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
    int designHeight = 0;
    QSize designRoom;
};

std::vector<Fit> fitsOf(const QList<FixedText> &Texts)
{
    std::vector<Fit> fits;
    for (const FixedText &text : Texts)
        for (const QString &caption : text.texts)
            fits.emplace_back(text, caption);
    return fits;
}

// At each control's own font, or at Font where one is given.
bool fitsAt(const std::vector<Fit> &Fits, double Scale, const QFont *Font = nullptr)
{
    const TwipsScale scale(Scale);
    return std::all_of(Fits.begin(), Fits.end(),
                       [&](const Fit &F) { return F.fitsAt(scale, Font ? *Font : F.controlFont()); });
}

QFont sizedTo(QFont Font, int QuarterPoints)
{
    Font.setPointSizeF(QuarterPoints / 4.0);
    return Font;
}

} // namespace

double FittingScale(const QList<FixedText> &Texts, double Largest)
{
    const std::vector<Fit> fits = fitsOf(Texts);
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

QFont FittingFont(const QList<FixedText> &Texts, const QFont &Font, double Scale)
{
    const std::vector<Fit> fits = fitsOf(Texts);
    if (fitsAt(fits, Scale, &Font))
        return Font;
    const double points
        = Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / QFontMetricsF(Font).fontDpi();
    // Every room only shrinks with the font: the largest that fits lies below.
    int low = 4; // a point
    int high = static_cast<int>(std::floor(points * 4));
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        const QFont tried = sizedTo(Font, middle);
        if (fitsAt(fits, Scale, &tried))
            low = middle;
        else
            high = middle - 1;
    }
    return sizedTo(Font, low);
}

double FitWindow(QWidget &Window, const QList<FixedText> &Texts, double Largest)
{
    const QList<QWidget *> controls = Window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls)
        control->setFont(QFont()); // the window's, whatever an earlier cap gave
    const double scale = FittingScale(Texts, Largest);
    const QFont fitting = FittingFont(Texts, Window.font(), scale);
    if (fitting != Window.font())
        for (QWidget *control : controls)
            control->setFont(fitting);
    return scale;
}
