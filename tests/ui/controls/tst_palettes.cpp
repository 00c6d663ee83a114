// Both windows on the palettes desktops give, drawn on the offscreen
// platform and read back from their pixels: the keyboard focus shows on
// every control and moves with Tab, the About window's rule reads as a
// groove, and the guidance line's blue reads as drawn, each in the colour
// the palette must give. The main window rings nothing while another
// window has the focus; a live font change takes the ring along. Then, at
// Noto Sans 9, a wrapped guidance line keeps its quoted name whole.
#include "contrast.h"
#include "desktop_windows.h"
#include "pixels.h"
#include "program_texts.h"
#include "ui/controls/focus_ring.h"
#include "ui/controls/line_control.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A colour scheme as qt6ct ships it: the 21 colours of each group in the
// order of QPalette::ColorRole.
QPalette qt6ctScheme(const QString &Name)
{
    QFile file(u"/usr/share/qt6ct/colors/"_s + Name + u".conf"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QPalette palette;
    const std::pair<const char *, QPalette::ColorGroup> groups[]{{"active_colors=", QPalette::Active},
                                                                 {"inactive_colors=", QPalette::Inactive},
                                                                 {"disabled_colors=", QPalette::Disabled}};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        for (const auto &[key, group] : groups) {
            if (!line.startsWith(key))
                continue;
            const QList<QByteArray> colours = line.mid(static_cast<qsizetype>(qstrlen(key))).split(',');
            for (qsizetype role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role)
                palette.setColor(group, QPalette::ColorRole(role),
                                 QColor::fromString(QString::fromLatin1(colours[role].trimmed())));
        }
    }
    return palette;
}

// Adwaita-dark as Qt 6.4's gtk3 theme gives it (read with the desktop probe
// under xsettingsd).
QPalette adwaitaDark()
{
    const QColor window(0x32, 0x32, 0x32), text(0xf0, 0xf0, 0xf0);
    QPalette p(text, window, QColor(0x4b, 0x4b, 0x4b), QColor(0x21, 0x21, 0x21), QColor(0x2a, 0x2a, 0x2a),
               text, Qt::white, QColor(0x24, 0x24, 0x24), window);
    p.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    return p;
}

using Contrast::ratio;
using Pixels::commonest;
using Pixels::rgb;

QImage shot(QWidget &Window)
{
    return Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The focus ring as drawn: on the lines through the middle of Box, the run
// of pixels just outside it that the focus changes (Focused against
// Unfocused, the same window without the focus there). What tells the
// focused control is the run's outer and inner pixel against what lies next
// to each outside the run; the lowest of those contrasts, and a description.
std::pair<double, QString> ringContrast(const QImage &Focused, const QImage &Unfocused, const QRect &Box)
{
    double lowest = 100;
    QString seen;
    const QPoint middle = Box.center();
    const QPoint outwards[]{{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const QPoint &out : outwards) {
        // The box's edge pixel on this side.
        const QPoint edge(out.x() < 0       ? Box.left()
                              : out.x() > 0 ? Box.right()
                                            : middle.x(),
                          out.y() < 0       ? Box.top()
                              : out.y() > 0 ? Box.bottom()
                                            : middle.y());
        const auto inside = [&](int K) { return Focused.rect().contains(edge + out * K); };
        const auto changed = [&](int K) {
            return inside(K) && Focused.pixel(edge + out * K) != Unfocused.pixel(edge + out * K);
        };
        int inner = 1;
        while (inside(inner) && !changed(inner) && inner < Box.width())
            ++inner;
        if (!changed(inner)) {
            if (!inside(1))
                continue; // the box lies against the picture's edge
            return {0, u"no ring beside %1,%2"_s.arg(edge.x()).arg(edge.y())};
        }
        int outer = inner;
        while (changed(outer + 1))
            ++outer;
        const std::pair<int, int> neighbours[]{{inner, inner - 1}, {outer, outer + 1}};
        for (const auto &[ring, next] : neighbours) {
            if (!inside(next))
                continue;
            const QRgb at = Focused.pixel(edge + out * ring), beside = Focused.pixel(edge + out * next);
            if (const double c = ratio(at, beside); c < lowest) {
                lowest = c;
                seen = u"%1 next to %2 at %3,%4"_s.arg(rgb(at), rgb(beside))
                           .arg((edge + out * ring).x())
                           .arg((edge + out * ring).y());
            }
        }
    }
    return {lowest, seen};
}

// The ring's colour: up from the middle of Box's top edge, the first pixel
// the focus changes, as Focused has it.
QRgb ringColour(const QImage &Focused, const QImage &Unfocused, const QRect &Box)
{
    for (QPoint at(Box.center().x(), Box.top() - 1); at.y() >= 0; --at.ry())
        if (Focused.pixel(at) != Unfocused.pixel(at))
            return Focused.pixel(at);
    return Focused.pixel(Box.center().x(), 0);
}

// Where the two pictures differ, each pixel taken by the nearest of
// Window's controls that take the focus (the ring around the paste area
// crosses Label1's blank last rows): the controls whose look changed.
QSet<QWidget *> changedControls(const QImage &Before, const QImage &After, QWidget &Window)
{
    QList<QWidget *> controls;
    for (QWidget *w : Window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->property("Twips").isValid() && w->focusPolicy() != Qt::NoFocus)
            controls.append(w);
    const auto distance = [](const QRect &R, int X, int Y) {
        const int dx = std::max({R.left() - X, 0, X - R.right()});
        const int dy = std::max({R.top() - Y, 0, Y - R.bottom()});
        return dx * dx + dy * dy;
    };
    QSet<QWidget *> changed;
    for (int y = 0; y < Before.height(); ++y) {
        for (int x = 0; x < Before.width(); ++x) {
            if (Before.pixel(x, y) == After.pixel(x, y))
                continue;
            QWidget *nearest = nullptr;
            for (QWidget *w : controls)
                if (!nearest || distance(w->geometry(), x, y) < distance(nearest->geometry(), x, y))
                    nearest = w;
            changed.insert(nearest);
        }
    }
    return changed;
}

} // namespace

class TestPalettes : public QObject, private DesktopWindows
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tab_showsTheFocusOnEveryControl_data() { addPalettes(); }
    void tab_showsTheFocusOnEveryControl();
    void focusElsewhere_mainDrawsNoRing();
    void fontChange_ringFollowsTheControl();
    void rule_readsAsAGroove_data() { addPalettes(); }
    void rule_readsAsAGroove();
    void guidance_readsAsDrawn_data() { addPalettes(); }
    void guidance_readsAsDrawn();
    void guidance_wrapsOutsideTheQuotedNames();

private:
    static void addPalettes();
    // Tabs through Window's tab stops from First; checks each step's pixels.
    void tabThrough(QWidget &Window, QWidget *First, int Stops, const QColor &Ring);
    // Whether the main window's picture changes when its ring is hidden.
    bool mainDrawsARing();
};

void TestPalettes::initTestCase()
{
    rememberDesktop();
    QCOMPARE(QFontInfo(startFont).family(), u"DejaVu Sans"_s);
    QCOMPARE(QApplication::style()->name(), u"fusion"_s);
}

void TestPalettes::init()
{
    restoreDesktop();
}

void TestPalettes::cleanup()
{
    close();
}

// Each palette with the colours the program must pick on it: the guidance
// line's blue, the rule's two lines and the focus ring's.
void TestPalettes::addPalettes()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("blue");
    QTest::addColumn<QColor>("ruleShadow");
    QTest::addColumn<QColor>("ruleLight");
    QTest::addColumn<QColor>("focus");
    // The tables' colours and the highlight, which reaches 3.2:1.
    QTest::newRow("light") << QApplication::style()->standardPalette() << QColor(0, 0, 255)
                           << QColor(128, 128, 128) << QColor(255, 255, 255) << QColor(0x30, 0x8c, 0xc6);
    // The palette's Dark falls short of 1.5:1, its Light reaches 1.1:1.
    QTest::newRow("Adwaita-dark") << adwaitaDark() << QColor(0x98, 0x98, 0xff) << QColor(0x0e, 0x0e, 0x0e)
                                  << QColor(0x4b, 0x4b, 0x4b) << QColor(0x30, 0x8c, 0xc6);
    const struct
    {
        const char16_t *name;
        QColor blue, shadow, light, focus;
    } schemes[]{
        // Too dark a window for a line 1.5:1 darker: black.
        {u"darker", {0x81, 0x81, 0xff}, {0, 0, 0}, {0x97, 0x97, 0x97}, {0x32, 0x75, 0x9a}},
        {u"waves", {0x70, 0x70, 0xff}, {0, 0, 0}, {0x97, 0x97, 0x97}, {0x63, 0x63, 0x62}},
        // A mid grey: the blue and the ring turn dark, not pale.
        {u"dusk", {0, 0, 0x33}, {0x63, 0x63, 0x63}, {255, 255, 255}, {0x13, 0x35, 0x4b}},
        // A white window: no lighter line than white.
        {u"airy", {0, 0, 255}, {128, 128, 128}, {255, 255, 255}, {0x09, 0x86, 0xd3}},
    };
    for (const auto &scheme : schemes) {
        const QString name = QString::fromUtf16(scheme.name);
        const QPalette palette = qt6ctScheme(name);
        QVERIFY2(palette.color(QPalette::Window) != QPalette().color(QPalette::Window) || name == u"airy"_s,
                 "qt6ct's colour schemes are missing");
        QTest::newRow(name.toLatin1().constData())
            << palette << scheme.blue << scheme.shadow << scheme.light << scheme.focus;
    }
}

void TestPalettes::tabThrough(QWidget &Window, QWidget *First, int Stops, const QColor &Ring)
{
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    First->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), First);
    QImage before = shot(Window);
    QWidget *from = First;
    double lowest = 100;
    for (int step = 0; step < Stops; ++step) {
        const QString name = from->objectName() + from->property("Index").toString();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *to = QApplication::focusWidget();
        QVERIFY(to && to != from);
        const QImage after = shot(Window);
        const QString next = to->objectName() + to->property("Index").toString();
        // What changed is where the focus left and where it arrived, and nothing else.
        const QSet<QWidget *> changed = changedControls(before, after, Window);
        QVERIFY2(changed.contains(from), qPrintable(name + u" looks the same after it lost the focus"_s));
        QVERIFY2(changed.contains(to), qPrintable(next + u" looks the same after it took the focus"_s));
        QStringList others;
        for (QWidget *w : changed)
            if (w != from && w != to)
                others.append(w->objectName() + w->property("Index").toString());
        QVERIFY2(others.isEmpty(),
                 qPrintable(u"Tab from %1 also changed %2"_s.arg(name, others.join(u", "_s))));

        const auto [contrast, seen] = ringContrast(before, after, from->geometry());
        QVERIFY2(contrast >= 3.0,
                 qPrintable(u"%1 with the focus: %2:1, %3"_s.arg(name).arg(contrast, 0, 'f', 2).arg(seen)));
        lowest = std::min(lowest, contrast);
        const QRgb ring = ringColour(before, after, from->geometry());
        QVERIFY2(ring == Ring.rgb(),
                 qPrintable(u"%1's ring %2, not %3"_s.arg(name, rgb(ring), rgb(Ring.rgb()))));
        before = after;
        from = to;
    }
    QCOMPARE(from, First); // the whole cycle
    qInfo("%s, %s: the ring at %.2f:1 at the least", QTest::currentDataTag(), qPrintable(Window.objectName()),
          lowest);
}

// Every tab stop of both windows, Paste the default button included:
// taking the focus and losing it each change the control's pixels (its
// ring's room included), and the ring, in the palette's focus colour,
// reaches 3:1 against what lies next to it on both sides.
void TestPalettes::tab_showsTheFocusOnEveryControl()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, focus);
    QApplication::setPalette(palette);
    open();
    window->show();
    window->activateWindow();
    tabThrough(*window, window->txtIn, 16, focus);
    about->show();
    about->activateWindow();
    tabThrough(*about, about->cmdOK, 2, focus);
}

bool TestPalettes::mainDrawsARing()
{
    const QImage drawn = shot(*window);
    window->focusRing->hide();
    const bool ringed = shot(*window) != drawn;
    window->focusRing->follow(); // as it was
    return ringed;
}

// While the About window or a message box holds the focus, no control of
// the main window looks focused: hiding its ring changes none of its pixels.
void TestPalettes::focusElsewhere_mainDrawsNoRing()
{
    open();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTRY_COMPARE(QApplication::focusWidget(), window->txtIn);
    QVERIFY(mainDrawsARing());

    about->show();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTRY_COMPARE(QApplication::focusWidget(), about->cmdOK);
    QVERIFY2(!mainDrawsARing(), "a ring in the main window while the About window has the focus");
    about->hide();

    // As the program shows one: a window of its own.
    QMessageBox box(QMessageBox::NoIcon, u"Zorvane"_s, ProgramText::PasteFailed, QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &box);
    QVERIFY2(!mainDrawsARing(), "a ring in the main window while a message box has the focus");
}

// A live font change moves every control: the ring goes with the focused
// one, in each window.
void TestPalettes::fontChange_ringFollowsTheControl()
{
    open();
    const auto ringAround = [](QWidget &Window, FocusRing &Ring, QWidget &Control) {
        const QImage focused = shot(Window);
        Ring.hide();
        const QImage unfocused = shot(Window);
        Ring.follow();
        const auto [contrast, seen] = ringContrast(focused, unfocused, Control.geometry());
        return contrast >= 3.0
            ? QString()
            : u"%1: %2:1, %3"_s.arg(Control.objectName()).arg(contrast, 0, 'f', 2).arg(seen);
    };
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->txtOut[1]->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), window->txtOut[1]);
    QApplication::setFont(QFont(u"Cantarell"_s, 11));
    QTRY_VERIFY(window->windowScale() > 1.0);
    QString lost = ringAround(*window, *window->focusRing, *window->txtOut[1]);
    QVERIFY2(lost.isEmpty(), qPrintable(lost));

    about->show();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    about->cmdSysInfo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), about->cmdSysInfo);
    QApplication::setFont(startFont);
    QTRY_COMPARE(about->windowScale(), 1.0);
    lost = ringAround(*about, *about->focusRing, *about->cmdSysInfo);
    QVERIFY2(lost.isEmpty(), qPrintable(lost));
}

// The grey line darker than the window by 1.5:1 (or black, where the window
// leaves no darker colour that far), the white one lighter by 1.1:1 (or
// white): on the light palettes the table's grey 128 and white, else the
// palette's shades or the nearest shade of the window that does.
void TestPalettes::rule_readsAsAGroove()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, ruleShadow);
    QFETCH(QColor, ruleLight);
    QApplication::setPalette(palette);
    open();
    const QImage image = shot(*about);
    const QRect grey = about->Line1[1]->geometry(), white = about->Line1[0]->geometry();
    const QRgb back = image.pixel(grey.center().x(), grey.top() - 3);
    const QRgb shadow = commonest(image, QRect(white.left(), grey.top(), white.width(), 1));
    const QRgb light = commonest(image, white);
    qInfo("%s: %s %.2f:1 and %s %.2f:1 on %s", QTest::currentDataTag(), qPrintable(rgb(shadow)),
          ratio(shadow, back), qPrintable(rgb(light)), ratio(light, back), qPrintable(rgb(back)));
    QCOMPARE(rgb(shadow), rgb(ruleShadow.rgb()));
    QCOMPARE(rgb(light), rgb(ruleLight.rgb()));
    QVERIFY2(shadow == qRgb(0, 0, 0)
                 || (Contrast::luminance(shadow) < Contrast::luminance(back) && ratio(shadow, back) >= 1.5),
             qPrintable(rgb(shadow)));
    QVERIFY2(light == qRgb(255, 255, 255)
                 || (Contrast::luminance(light) > Contrast::luminance(back) && ratio(light, back) >= 1.1),
             qPrintable(rgb(light)));
}

// Each guidance text's strongest ink against the window: 4.5:1 as drawn,
// in the blue aimed at 5:1.
void TestPalettes::guidance_readsAsDrawn()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, blue);
    QApplication::setPalette(palette);
    QApplication::setFont(QFont(u"Cantarell"_s, 11));
    open();
    for (const QString &text : {u"Start with 'Paste'"_s, ProgramText::AfterPaste, ProgramText::AfterCopy}) {
        window->lblFeedback->setText(text);
        const QImage image = shot(*window->lblFeedback);
        const QRgb back = palette.color(QPalette::Window).rgb();
        double strongest = 1;
        QRgb strongestInk = back;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const double c = ratio(image.pixel(x, y), back); c > strongest)
                    strongest = c, strongestInk = image.pixel(x, y);
        QVERIFY2(strongest >= 4.5, qPrintable(u"\"%1\": %2:1"_s.arg(text).arg(strongest, 0, 'f', 2)));
        QCOMPARE(rgb(strongestInk), rgb(blue.rgb()));
    }
}

// At Noto Sans 9 "... and then select 'Copy 2'" wraps: its last line holds
// the whole name, drawn as wide as the name alone, and the label's text is
// the program's own.
void TestPalettes::guidance_wrapsOutsideTheQuotedNames()
{
    QApplication::setFont(QFont(u"Noto Sans"_s, 9));
    open();
    QCOMPARE(QFontInfo(window->lblFeedback->font()).family(), u"Noto Sans"_s);
    const QRgb back = window->palette().color(QPalette::Window).rgb();
    for (int next = 2; next <= 5; ++next) {
        const QString name = u"'Copy %1'"_s.arg(next);
        const QString text = ProgramText::AfterCopy + u" and then select "_s + name;
        window->lblFeedback->setText(text);
        QCOMPARE(window->lblFeedback->text(), text);
        const QImage image = shot(*window->lblFeedback);
        // The rows of ink, and the last line's width.
        QList<std::pair<int, int>> lines; // first and last row
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = ratio(image.pixel(x, y), back) > 1.5;
            if (ink && (lines.isEmpty() || lines.last().second != y - 1))
                lines.append({y, y});
            else if (ink)
                lines.last().second = y;
        }
        QVERIFY2(lines.size() >= 2, qPrintable(u"\"%1\" does not wrap here"_s.arg(text)));
        int left = image.width(), right = -1;
        for (int y = lines.last().first; y <= lines.last().second; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ratio(image.pixel(x, y), back) > 1.5)
                    left = std::min(left, x), right = std::max(right, x);
        const int nameWidth = QFontMetrics(window->lblFeedback->font()).boundingRect(name).width();
        QVERIFY2(right - left + 1 >= nameWidth - 2,
                 qPrintable(u"\"%1\": its last line %2 pixels wide, the name alone %3"_s.arg(text)
                                .arg(right - left + 1)
                                .arg(nameWidth)));
    }
}

QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
