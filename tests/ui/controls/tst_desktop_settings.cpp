// Both windows at the desktop's font and palette, on the offscreen platform
// with the tests' own fonts: at the font the tables were made for nothing
// moves; a larger font grows each window by the scale the design notes
// give, and every fixed text is drawn whole in its control; a dark palette keeps every text
// readable; and a change while the windows are up takes effect at once.
#include "contrast.h"
#include "desktop_windows.h"
#include "control_places.h"
#include "program_texts.h"
#include "pixels.h"
#include "ui/controls/line_control.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using ControlPlaces::AboutPlaces;
using ControlPlaces::MainPlaces;
using ControlPlaces::Place;

// Every text each control ever shows, as the user reads it.
const QHash<QString, QStringList> &fixedTexts()
{
    // Keyed by object name, the way shortfalls() looks texts up. The list for a label holds each
    // message it can show, since the longest decides the room it needs; Located() gets the largest
    // 32-bit int so that its number has the most digits. A text added to the program but not here
    // goes unmeasured.
    static const QHash<QString, QStringList> texts{
        {u"cmdPaste"_s, {u"Paste"_s}},
        {u"cmdClear"_s, {u"Clear"_s}},
        {u"cmdGenerate"_s, {u"Generate"_s}},
        {u"cmdAbout"_s, {u"About"_s}},
        {u"cmdExit"_s, {u"Exit"_s}},
        {u"Label1"_s, {u"Paste Area"_s}},
        {u"lblFeedback"_s,
         {ProgramText::AtStart, ProgramText::AfterPaste, ProgramText::AfterGenerate, ProgramText::AfterClear,
          ProgramText::AfterCopy, ProgramText::AfterCopyThen(2), ProgramText::AfterCopyThen(3),
          ProgramText::AfterCopyThen(4), ProgramText::AfterCopyThen(5)}},
        {u"lblStatus"_s,
         {ProgramText::StatusAtStart, ProgramText::Truncated, ProgramText::Located(2147483647)}},
        {u"cmdOK"_s, {u"OK"_s}},
        {u"cmdSysInfo"_s, {u"System Info..."_s}},
        {u"lblTitle"_s, {u"Zorvane"_s}},
        {u"lblVersion"_s, {ProgramText::Version}},
        {u"lblDescription"_s, {ProgramText::Description}},
        {u"lblDisclaimer"_s, {ProgramText::Disclaimer}},
    };
    return texts;
}

QRect scaled(const QRect &Twips, double Scale)
{
    return ControlPlaces::pixels(Twips, Scale);
}

// Finds the control a table entry stands for: by name among the window's direct children and,
// where the index is not negative, by its "Index" property too, since members of a control array
// share one name. The callers use the result without a null check, so each entry must match a
// child.
QWidget *control(QWidget &Window, const Place &P)
{
    for (QWidget *w : Window.findChildren<QWidget *>(QString::fromLatin1(P.name), Qt::FindDirectChildrenOnly))
        if (P.index < 0 || w->property("Index").toInt() == P.index)
            return w;
    return nullptr;
}

// The font the tables were made for: DejaVu Sans 9 at 96 dpi.
QFont designFont()
{
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(12);
    return font;
}

// The control as it draws itself at Size, over the window's colour.
QImage drawnAt(QWidget &Control, QSize Size)
{
    const QSize was = Control.size();
    Control.resize(Size);
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Control.palette().color(QPalette::Window));
    Control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    Control.resize(was);
    return image;
}

// Each fixed text that is not whole in its control, as drawn at every text
// the control ever shows. A label's ink, laid out with room below its box to
// show a line the box would cut, keeps a pixel to spare right and below
// inside the box; a caption's lies inside the button's outline, and at a
// font taller than the design font 2 pixels times the scale clear of it.
QStringList unfitTexts(QWidget &Window, const Place *Places, std::size_t Count, double Scale)
{
    QStringList found;
#ifdef Q_OS_WIN
    // The offscreen platform hints glyphs fully on Windows, where Linux's
    // fonts.conf hints them slightly: whether a text is whole at a font is
    // Linux's alone. The scales and fonts are checked all the same.
    Q_UNUSED(Window)
    Q_UNUSED(Places)
    Q_UNUSED(Count)
    Q_UNUSED(Scale)
    return found;
#endif
    for (std::size_t i = 0; i < Count; ++i) {
        QWidget *w = control(Window, Places[i]);
        const QSize box = w->size();
        auto *label = qobject_cast<QLabel *>(w);
        auto *button = qobject_cast<QPushButton *>(w);
        if (!label && !button)
            continue;
        const QString shown = label ? label->text() : QString();
        for (const QString &text : fixedTexts().value(QString::fromLatin1(Places[i].name))) {
            QRect ink, room;
            if (label) {
                label->setText(text);
                const QImage image = drawnAt(*w, QSize(box.width(), box.height() * 4));
                ink = Pixels::ink(image, image.rect(), image.pixel(0, image.height() - 1));
                room = QRect(QPoint(), box).adjusted(0, 0, -1, -1);
            } else {
                const QImage image = drawnAt(*w, box);
                ink = Pixels::darkInk(image, image.rect());
                const bool larger = QFontMetrics(w->font()).height() > QFontMetrics(designFont()).height();
                // The outline's pixel, then the air; a pixel of it given for rounding.
                const int air = larger ? static_cast<int>(std::lround(2 * Scale)) : 1;
                room = QRect(QPoint(), box).adjusted(air, 1, -air, -1);
            }
            if (ink.isNull())
                found.append(u"%1 \"%2\": nothing drawn"_s.arg(w->objectName(), text));
            else if (!room.contains(ink))
                found.append(u"%1 \"%2\": ink at %3, outside %4"_s.arg(
                    w->objectName(), text, Pixels::describe(ink), Pixels::describe(room)));
        }
        if (label)
            label->setText(shown);
    }
    return found;
}

// Compares each control's real geometry with its table entry at Scale, and also checks that it
// lies inside the client area and covers no earlier control. An empty list means that everything
// is in place.
QStringList misplaced(QWidget &Window, const Place *Places, std::size_t Count, double Scale)
{
    QStringList found;
    // Both units are kept because an overlap in pixels is a complaint only if the two table
    // entries do not overlap themselves.
    QList<std::pair<QRect, QRect>> taken; // in twips and in pixels
    for (std::size_t i = 0; i < Count; ++i) {
        QWidget *w = control(Window, Places[i]);
        const QRect expected = scaled(Places[i].twips, Scale);
        if (w->geometry() != expected)
            found.append(u"%1 %2 at %3,%4 %5 x %6, expected %7,%8 %9 x %10"_s.arg(w->objectName())
                             .arg(Places[i].index)
                             .arg(w->x())
                             .arg(w->y())
                             .arg(w->width())
                             .arg(w->height())
                             .arg(expected.x())
                             .arg(expected.y())
                             .arg(expected.width())
                             .arg(expected.height()));
        if (!Window.rect().contains(w->geometry()))
            found.append(w->objectName() + u" outside the client area"_s);
        // Label1 reaches a pixel into the paste area in the table already.
        for (const auto &[twips, pixels] : taken)
            if (pixels.intersects(w->geometry()) && !twips.intersects(Places[i].twips))
                found.append(w->objectName() + u" overlaps another control"_s);
        // Added after the comparison, so a control is never compared with itself and each pair is
        // looked at once.
        taken.append({Places[i].twips, w->geometry()});
    }
    return found;
}

QPalette darkPalette(const QColor &Window, const QColor &Text, const QColor &Light, const QColor &Dark)
{
    // The order is window text, button, light, dark, mid, text, bright text, base, window. The
    // window colour therefore also serves as button, mid and base, and one text colour serves both
    // labels and edit boxes.
    return {Text, Window, Light, Dark, Window, Text, Qt::white, Window, Window};
}

double luminance(const QColor &C)
{
    return Contrast::luminance(C.rgb());
}

double contrast(const QColor &A, const QColor &B)
{
    return Contrast::ratio(A.rgb(), B.rgb());
}

// Reads the WindowText role because that is the one a QLabel draws its text with; Text belongs to
// edit boxes.
QColor textColour(const QLabel &Label)
{
    return Label.palette().color(QPalette::WindowText);
}

// The screens the suite runs on (screens.json and the others beside it).
constexpr QSize LargeScreen(2560, 2048), SmallScreen(800, 600);

QSize screenSize()
{
    return QGuiApplication::primaryScreen()->size();
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row. The tests
// change the font and palette of the whole application, so each of them relies on that pair to
// start from the same desktop with fresh windows.
class TestDesktopSettings : public QObject, private DesktopWindows
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void font_growsEachWindowJustEnough_data();
    void font_growsEachWindowJustEnough();
    void screen_capsTheScale();
    void screen_capsTheFont_data();
    void screen_capsTheFont();
    void palette_keepsEveryTextReadable_data();
    void palette_keepsEveryTextReadable();
    void liveChange_takesScaleAndColoursAtOnce();
    void liveGrowth_keepsTheWindowsOnTheScreen();
};

void TestDesktopSettings::initTestCase()
{
    // Has to come before any test sets a font or palette, and before startFont is read below.
    rememberDesktop();
    // The fonts the tests pin, and the default among them.
    QCOMPARE(QFontInfo(startFont).family(), u"DejaVu Sans"_s);
    // The live change test opens its windows without setting a font and expects scale 1.0, which
    // rests on the default font being the 12 pixel design font.
    QCOMPARE(QFontInfo(startFont).pixelSize(), 12);
}

void TestDesktopSettings::init()
{
    // A failed check returns from the test at once and skips whatever it would have put back, so
    // the desktop is restored here before the next test or row.
    restoreDesktop();
}

void TestDesktopSettings::cleanup()
{
    close();
}

void TestDesktopSettings::font_growsEachWindowJustEnough_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    // Each window's scale in hundredths, as the design notes give them.
    QTest::addColumn<int>("mainScale");
    QTest::addColumn<int>("aboutScale");
    QTest::newRow("DejaVu Sans 9, the tables' own") << u"DejaVu Sans"_s << 9 << 100 << 100;
    QTest::newRow("DejaVu Sans 7, smaller") << u"DejaVu Sans"_s << 7 << 100 << 100;
    QTest::newRow("Noto Sans 9") << u"Noto Sans"_s << 9 << 119 << 120;
    QTest::newRow("Noto Sans 10, KDE's") << u"Noto Sans"_s << 10 << 125 << 127;
    QTest::newRow("Cantarell 11, GNOME's") << u"Cantarell"_s << 11 << 125 << 127;
    QTest::newRow("DejaVu Sans 11") << u"DejaVu Sans"_s << 11 << 125 << 134;
    QTest::newRow("DejaVu Sans 16") << u"DejaVu Sans"_s << 16 << 169 << 186;
}

void TestDesktopSettings::font_growsEachWindowJustEnough()
{
#ifdef Q_OS_WIN
    QSKIP("the offscreen platform hints fully on Windows: whether a text fits at a font is Linux's alone");
#endif
    if (screenSize() != LargeScreen)
        QSKIP("needs the large screen, which caps no row's scale");
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(int, mainScale);
    QFETCH(int, aboutScale);
    QApplication::setFont(QFont(family, points));
    open();
    QCOMPARE(QFontInfo(window->cmdGenerate->font()).family(), family);
    QCOMPARE(QFontInfo(about->lblDisclaimer->font()).family(), family);

    struct
    {
        QWidget *window;
        double scale;
        int expected; // hundredths
        QSize design;
        const Place *places;
        std::size_t count;
    } const windows[]{
        {window.get(), window->windowScale(), mainScale, {680, 504}, MainPlaces, std::size(MainPlaces)},
        {about, about->windowScale(), aboutScale, {382, 237}, AboutPlaces, std::size(AboutPlaces)},
    };
    for (const auto &w : windows) {
        const QString which = w.window->objectName();
        qInfo("%s at %s %d: scale %.4f", qPrintable(which), qPrintable(family), points, w.scale);
        // At the design font and below it exactly 1: nothing moves.
        if (w.expected == 100)
            QCOMPARE(w.scale, 1.0);
        QCOMPARE(qRound(w.scale * 100), w.expected);
        QCOMPARE(w.window->size(), scaled(QRect(QPoint(), w.design * 15), w.scale).size());
        const QStringList wrong = misplaced(*w.window, w.places, w.count, w.scale);
        QVERIFY2(wrong.isEmpty(), qPrintable(which + u": "_s + wrong.join(u"; "_s)));
        const QStringList cut = unfitTexts(*w.window, w.places, w.count, w.scale);
        QVERIFY2(cut.isEmpty(), qPrintable(which + u": "_s + cut.join(u"; "_s)));
    }
}

void TestDesktopSettings::screen_capsTheScale()
{
    if (screenSize() != SmallScreen)
        QSKIP("needs the 800 x 600 screen, which the main window outgrows");
    // At 16 points the main window wants about 1.7 times its table: more
    // than an 800 x 600 screen holds. It takes the screen's room instead.
    QApplication::setFont(QFont(u"DejaVu Sans"_s, 16));
    open();
    QCOMPARE(window->screen()->size(), QSize(800, 600));
    QCOMPARE(window->windowScale(), std::min(800.0 / 680, 600.0 / 504));
    QVERIFY(window->width() <= 800 && window->height() <= 600);
    QVERIFY(misplaced(*window, MainPlaces, std::size(MainPlaces), window->windowScale()).isEmpty());
    // The About window is small enough to take all it needs.
    QCOMPARE(qRound(about->windowScale() * 100), 186);
    QVERIFY(unfitTexts(*about, AboutPlaces, std::size(AboutPlaces), about->windowScale()).isEmpty());
}

void TestDesktopSettings::screen_capsTheFont_data()
{
    QTest::addColumn<int>("points");
    // The font each window is drawn at, in quarter points.
    QTest::addColumn<int>("mainQuarters");
    QTest::addColumn<int>("aboutQuarters");
    const struct
    {
        const char *name;
        QSize screen;
        int points, main, about;
    } rows[]{
        {"DejaVu Sans 16 on 2560x2048", LargeScreen, 16, 64, 64},
        {"DejaVu Sans 20 on 2560x2048", LargeScreen, 20, 80, 80},
        {"DejaVu Sans 24 on 2560x2048", LargeScreen, 24, 96, 96},
        {"DejaVu Sans 16 on 1024x768", {1024, 768}, 16, 55, 64},
        {"DejaVu Sans 20 on 1024x768", {1024, 768}, 20, 55, 80},
        {"DejaVu Sans 24 on 1024x768", {1024, 768}, 24, 55, 91},
        {"DejaVu Sans 16 on 800x600", SmallScreen, 16, 40, 64},
        {"DejaVu Sans 20 on 800x600", SmallScreen, 20, 40, 70},
        {"DejaVu Sans 24 on 800x600", SmallScreen, 24, 40, 70},
    };
    for (const auto &r : rows)
        if (r.screen == screenSize())
            QTest::newRow(r.name) << r.points << r.main << r.about;
}

// Where the screen caps the scale, every control takes the largest font, in
// quarter points, at which each fixed text keeps its room at that scale;
// where it does not, the desktop's font stays.
void TestDesktopSettings::screen_capsTheFont()
{
    QFETCH(int, points);
    QFETCH(int, mainQuarters);
    QFETCH(int, aboutQuarters);
    const QFont desktop(u"DejaVu Sans"_s, points);
    QApplication::setFont(desktop);
    open();
    const QRect room = window->screen()->availableGeometry();
    struct
    {
        QWidget *window;
        double scale;
        int quarters;
        const Place *places;
        std::size_t count;
    } const windows[]{
        {window.get(), window->windowScale(), mainQuarters, MainPlaces, std::size(MainPlaces)},
        {about, about->windowScale(), aboutQuarters, AboutPlaces, std::size(AboutPlaces)},
    };
    for (const auto &w : windows) {
        const QString which = w.window->objectName();
        const QFont drawn = control(*w.window, w.places[0])->font();
        qInfo("%s at DejaVu Sans %d on %dx%d: scale %.4f, drawn at %.2f points", qPrintable(which), points,
              room.width(), room.height(), w.scale, drawn.pointSizeF());
        QVERIFY2(w.window->width() <= room.width() && w.window->height() <= room.height(), qPrintable(which));
        for (std::size_t i = 0; i < w.count; ++i)
            QCOMPARE(control(*w.window, w.places[i])->font(), drawn);
        QCOMPARE(qRound(drawn.pointSizeF() * 4), w.quarters);
        const QStringList cut = unfitTexts(*w.window, w.places, w.count, w.scale);
        QVERIFY2(cut.isEmpty(), qPrintable(which + u": "_s + cut.join(u"; "_s)));
        // A smaller font only where the screen holds the window back.
        if (w.quarters < points * 4)
            QVERIFY2(w.window->width() >= room.width() - 40 || w.window->height() >= room.height() - 40,
                     qPrintable(which + u" takes a smaller font but not the screen"_s));
    }
}

void TestDesktopSettings::palette_keepsEveryTextReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("light");
    // The colours the rules pick: the guidance blue, the rule's two lines.
    QTest::addColumn<QColor>("guidanceBlue");
    QTest::addColumn<QColor>("ruleShadow");
    QTest::addColumn<QColor>("ruleLight");
    const QColor tableBlue(0, 0, 255), tableGrey(128, 128, 128), white(255, 255, 255);
    QTest::newRow("the style's own, light")
        << QApplication::style()->standardPalette() << true << tableBlue << tableGrey << white;
    QTest::newRow("Adwaita-like light")
        << QPalette(QColor(46, 52, 54), QColor(246, 245, 244)) << true << tableBlue << tableGrey << white;
    // The palette's Light, and a shade of the window where its Dark falls short.
    QTest::newRow("dark grey") << darkPalette(QColor(53, 53, 53), QColor(238, 238, 236), QColor(80, 80, 80),
                                              QColor(30, 30, 30))
                               << false << QColor(0x9c, 0x9c, 0xff) << QColor(0x14, 0x14, 0x14)
                               << QColor(80, 80, 80);
    QTest::newRow("black") << darkPalette(Qt::black, Qt::white, QColor(60, 60, 60), Qt::black) << false
                           << QColor(0x68, 0x68, 0xff) << QColor(Qt::black) << QColor(60, 60, 60);
    QTest::newRow("navy") << darkPalette(QColor(0, 0, 110), QColor(255, 255, 200), QColor(40, 40, 160),
                                         QColor(0, 0, 60))
                          << false << QColor(0x7c, 0x7c, 0xff) << QColor(Qt::black) << QColor(40, 40, 160);
}

void TestDesktopSettings::palette_keepsEveryTextReadable()
{
    if (screenSize() != LargeScreen)
        QSKIP("the same on every screen: run on the large one");
    QFETCH(QPalette, palette);
    QFETCH(bool, light);
    QFETCH(QColor, guidanceBlue);
    QFETCH(QColor, ruleShadow);
    QFETCH(QColor, ruleLight);
    QApplication::setPalette(palette);
    open();
    const QColor background = window->palette().color(QPalette::Window);
    QCOMPARE(background, palette.color(QPalette::Window));
    const QColor blue = textColour(*window->lblFeedback);
    QCOMPARE(blue, guidanceBlue);
    QCOMPARE(about->Line1[1]->colour(), ruleShadow);
    QCOMPARE(about->Line1[0]->colour(), ruleLight);
    QList<QLabel *> black{about->lblTitle, about->lblDescription, about->lblDisclaimer};

    if (light) {
        // The tables' colours, exactly.
        QCOMPARE(blue, QColor(0, 0, 255));
        for (QLabel *l : black)
            QCOMPARE(textColour(*l), QColor(Qt::black));
        QCOMPARE(about->Line1[1]->colour(), QColor(128, 128, 128));
        QCOMPARE(about->Line1[0]->colour(), QColor(255, 255, 255));
    } else {
        QVERIFY2(contrast(QColor(Qt::black), background) < 4.5, "the row is not dark");
        for (QLabel *l : black)
            QCOMPARE(textColour(*l), palette.color(QPalette::WindowText));
        // Still a blue: more blue in it than red or green.
        QVERIFY(blue.blue() > blue.red() && blue.blue() > blue.green());
        // A groove: the upper line darker than the window, the lower one
        // lighter, each told from it, the palette's shades where they are.
        const QColor shadow = about->Line1[1]->colour(), bright = about->Line1[0]->colour();
        QVERIFY(luminance(shadow) < luminance(background) || shadow == QColor(Qt::black));
        QVERIFY(contrast(shadow, background) >= 1.5 || shadow == QColor(Qt::black));
        QVERIFY(luminance(bright) > luminance(background));
        QVERIFY(contrast(bright, background) >= 1.1);
        const QColor dark = palette.color(QPalette::Dark);
        if (luminance(dark) < luminance(background) && contrast(dark, background) >= 1.5)
            QCOMPARE(shadow, dark);
    }
    QVERIFY2(contrast(blue, background) >= 4.5, qPrintable(blue.name()));
    for (QLabel *l : black)
        QVERIFY2(contrast(textColour(*l), background) >= 4.5, qPrintable(l->objectName()));
    QVERIFY(contrast(textColour(*about->lblVersion), background) >= 4.5);

    // And the colour the guidance line takes with every new text.
    services.clipboard = u"a.jpg"_s;
    window->cmdPaste->click();
    QCOMPARE(window->lblFeedback->text(), ProgramText::AfterPaste);
    QCOMPARE(textColour(*window->lblFeedback), blue);
}

void TestDesktopSettings::liveChange_takesScaleAndColoursAtOnce()
{
    if (screenSize() != LargeScreen)
        QSKIP("the same on every screen: run on the large one");
    open();
    window->show();
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    services.clipboard = u"a.jpg b.jpg\n"_s;
    window->cmdPaste->click();
    window->cmdGenerate->click();
    window->txtOut[1]->setPlainText(u"typed by hand"_s);
    window->activateWindow();
    window->txtOut[1]->setFocus(Qt::OtherFocusReason);
    const auto texts = [this] {
        QStringList all{window->txtIn->toPlainText(), window->lblStatus->text(), window->lblFeedback->text(),
                        about->lblTitle->text(), about->lblDisclaimer->text()};
        for (QPlainTextEdit *box : window->txtOut)
            all.append(box->toPlainText());
        return all;
    };
    const QStringList before = texts();
    QCOMPARE(before.at(5), u"Subject: a.jpg | b.jpg"_s);
    QCOMPARE(window->windowScale(), 1.0);

    // A larger font, then a dark palette, then back: each as soon as Qt
    // delivers the change.
    QApplication::setFont(QFont(u"Cantarell"_s, 11));
    QTRY_VERIFY(window->windowScale() > 1.0);
    QTRY_VERIFY(about->windowScale() > 1.0);
    QCOMPARE(window->width(),
             scaled(QRect(QPoint(), ControlPlaces::MainDesign), window->windowScale()).width());
    QVERIFY(misplaced(*window, MainPlaces, std::size(MainPlaces), window->windowScale()).isEmpty());
    QVERIFY(misplaced(*about, AboutPlaces, std::size(AboutPlaces), about->windowScale()).isEmpty());
    QVERIFY(unfitTexts(*window, MainPlaces, std::size(MainPlaces), window->windowScale()).isEmpty());

    const QPalette dark
        = darkPalette(QColor(53, 53, 53), QColor(238, 238, 236), QColor(80, 80, 80), QColor(30, 30, 30));
    QApplication::setPalette(dark);
    QTRY_COMPARE(window->palette().color(QPalette::Window), dark.color(QPalette::Window));
    QTRY_COMPARE(about->palette().color(QPalette::Window), dark.color(QPalette::Window));
    QVERIFY(contrast(textColour(*window->lblFeedback), dark.color(QPalette::Window)) >= 4.5);
    QCOMPARE(textColour(*about->lblDisclaimer), dark.color(QPalette::WindowText));
    QVERIFY(luminance(about->Line1[1]->colour()) < luminance(dark.color(QPalette::Window)));

    QApplication::setFont(startFont);
    QApplication::setPalette(startPalette);
    QTRY_COMPARE(window->windowScale(), 1.0);
    QTRY_COMPARE(about->windowScale(), 1.0);
    QTRY_COMPARE(textColour(*about->lblDisclaimer), QColor(Qt::black));
    QCOMPARE(window->size(), QSize(680, 504));
    QCOMPARE(about->size(), QSize(382, 237));
    QVERIFY(misplaced(*window, MainPlaces, std::size(MainPlaces), 1.0).isEmpty());
    QCOMPARE(textColour(*window->lblFeedback), QColor(0, 0, 255));
    QCOMPARE(textColour(*about->lblDisclaimer), QColor(Qt::black));
    QCOMPARE(about->Line1[0]->colour(), QColor(255, 255, 255));

    QCOMPARE(texts(), before);
    QCOMPARE(QApplication::focusWidget(), window->txtOut[1]);
    QCOMPARE(pasted->GetPastedText(), u"a.jpg b.jpg\n"_s);
}

void TestDesktopSettings::liveGrowth_keepsTheWindowsOnTheScreen()
{
    if (screenSize() != LargeScreen)
        QSKIP("the same on every screen: run on the large one");
    open();
    // Near the screen's bottom right corner, as a user may have put them.
    const QRect room = window->screen()->availableGeometry();
    window->move(room.right() - 700, room.bottom() - 520);
    window->show();
    about->move(room.right() - 400, room.bottom() - 250);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(room.contains(window->frameGeometry()));

    QApplication::setFont(QFont(u"DejaVu Sans"_s, 16));
    QTRY_VERIFY(window->windowScale() > 1.5);
    QTRY_VERIFY(about->windowScale() > 1.5);
    QVERIFY2(room.contains(window->frameGeometry()), "the main window grew past the screen");
    QVERIFY2(room.contains(about->frameGeometry()), "the About window grew past the screen");
}

// Supplies main() with a QApplication and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDesktopSettings)
#include "tst_desktop_settings.moc"
