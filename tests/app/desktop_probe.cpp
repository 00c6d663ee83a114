// What a desktop setting hands a Qt Widgets program started in the same
// environment: the fonts, the style, the logical dpi and the palette, and
// how given texts come out at that font. Prints one JSON object.
//
//   zorvane_desktop_probe [--label WIDTH TEXT | --button TEXT]...
//
// --label lays TEXT out as a word-wrapping, top-left aligned label WIDTH
// pixels wide draws it, --button on one line at the buttons' font with its
// access key ("&") underlined. Each gives the box of the text's ink (pixels
// that differ from the background by more than InkTolerance), from the
// label's top left, and its rows of ink; a caption also the box around its
// underline, from the ink's top left, and how many pixels of ink that box
// holds without the underline and with it.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// What the test counts as ink, there in the program's pixels as here.
constexpr int InkTolerance = 24;

bool inked(QRgb Pixel)
{
    return qMin(qMin(qRed(Pixel), qGreen(Pixel)), qBlue(Pixel)) < 255 - InkTolerance;
}

QRect inkOf(const QImage &Image)
{
    QRect ink;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (inked(Image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QJsonArray array(const QRect &R)
{
    return {R.x(), R.y(), R.width(), R.height()};
}

QJsonObject describe(const QFont &Font)
{
    const QFontMetrics metrics(Font);
    return {{u"string"_s, Font.toString()},
            {u"family"_s, QFontInfo(Font).family()},
            {u"pointSize"_s, Font.pointSizeF()},
            {u"pixelSize"_s, QFontInfo(Font).pixelSize()},
            {u"lineSpacing"_s, metrics.lineSpacing()},
            {u"capHeight"_s, metrics.capHeight()}};
}

// Rows of ink separated by blank rows.
int bandsOf(const QImage &Image, const QRect &Ink)
{
    int bands = 0;
    bool inBand = false;
    for (int y = Ink.top(); y <= Ink.bottom(); ++y) {
        bool any = false;
        for (int x = Ink.left(); x <= Ink.right() && !any; ++x)
            any = inked(Image.pixel(x, y));
        bands += any && !inBand;
        inBand = any;
    }
    return bands;
}

// Black on white, as the label would draw it.
QJsonObject layOut(const QString &Text, int Width, const QFont &Font)
{
    QLabel label(Text);
    label.setFont(Font);
    label.setTextFormat(Qt::PlainText);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const bool wrap = Width > 0;
    label.setWordWrap(wrap);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Window, Qt::white);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.setFixedSize(wrap ? Width : 4000, 1200);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    const QRect ink = inkOf(image);
    return {{u"text"_s, Text},
            {u"width"_s, Width},
            {u"ink"_s, array(ink)},
            {u"bands"_s, ink.isNull() ? 0 : bandsOf(image, ink)}};
}

QImage drawn(const QString &Caption, const QFont &Font, int Flags)
{
    QImage image(4000, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(Font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), int(Qt::AlignLeft | Qt::AlignTop) | Flags, Caption);
    return image;
}

// As a button draws its caption: "&" marks the access key, underlined.
QJsonObject caption(const QString &Caption, const QFont &Font)
{
    const QImage shown = drawn(Caption, Font, Qt::TextShowMnemonic);
    const QImage hidden = drawn(Caption, Font, Qt::TextHideMnemonic);
    const QRect ink = inkOf(shown);
    QRect underline;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (inked(shown.pixel(x, y)) && !inked(hidden.pixel(x, y)))
                underline |= QRect(x, y, 1, 1);
    // Around the underline, a pixel in from its ends and one row either
    // side: how much ink there is with the underline and without it.
    const QRect around = underline.adjusted(1, -1, -1, 1);
    const auto count = [&around](const QImage &Image) {
        int n = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                n += inked(Image.pixel(x, y));
        return n;
    };
    return {{u"text"_s, Caption},
            {u"ink"_s, array(ink)},
            {u"underline"_s, array(around.translated(-ink.topLeft()))},
            {u"underlineInk"_s, QJsonArray{count(hidden), count(shown)}},
            {u"bands"_s, ink.isNull() ? 0 : bandsOf(shown, ink)}};
}

QString rgb(const QColor &Colour)
{
    return Colour.name(QColor::HexRgb);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QPalette palette = QApplication::palette();
    QJsonObject colours;
    const std::pair<const char16_t *, QPalette::ColorRole> roles[]
        = {{u"window", QPalette::Window},      {u"windowText", QPalette::WindowText},
           {u"base", QPalette::Base},          {u"text", QPalette::Text},
           {u"button", QPalette::Button},      {u"buttonText", QPalette::ButtonText},
           {u"light", QPalette::Light},        {u"dark", QPalette::Dark},
           {u"highlight", QPalette::Highlight}};
    for (const auto &[name, role] : roles)
        colours.insert(QString::fromUtf16(name), rgb(palette.color(QPalette::Active, role)));

    QJsonArray texts;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--label" && i + 2 < args.size()) {
            texts.append(layOut(args[i + 2], args[i + 1].toInt(), QApplication::font("QLabel")));
            i += 2;
        } else if (args[i] == u"--button" && i + 1 < args.size()) {
            texts.append(caption(args[i + 1], QApplication::font("QPushButton")));
            i += 1;
        } else {
            QTextStream(stderr) << "usage: zorvane_desktop_probe [--label WIDTH TEXT | --button TEXT]...\n";
            return 2;
        }
    }

    const QJsonObject report{{u"font"_s, describe(QApplication::font())},
                             {u"labelFont"_s, describe(QApplication::font("QLabel"))},
                             {u"buttonFont"_s, describe(QApplication::font("QPushButton"))},
                             {u"style"_s, QApplication::style()->name()},
                             {u"dpi"_s, QGuiApplication::primaryScreen()->logicalDotsPerInchY()},
                             {u"palette"_s, colours},
                             {u"texts"_s, texts}};
    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
