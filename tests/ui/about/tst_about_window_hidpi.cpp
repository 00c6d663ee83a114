// frmAbout on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2 under
// Xvfb), in the picture the X server holds: the client area and every
// control at the table's places doubled, each box drawn to its doubled
// edges and no further, the etched rule's two lines at twice their width,
// the wrapped texts inside their boxes at the doubled font, and the icon
// drawn from its 64-pixel image rather than the 32-pixel one blown up.
#include "ui/about/about_window.h"
#include "control_places.h"
#include "device_picture.h"
#include "fake_desktop_services.h"
#include "fake_registry.h"
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "xprobe.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using ControlPlaces::aboutTwips;
using namespace DevicePicture;

namespace {

constexpr int Scale = 2;

} // namespace

class TestAboutWindowHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void window_isTheClientAreaDoubled();
    void controls_drawnAtTheTablePlacesDoubled_data();
    void controls_drawnAtTheTablePlacesDoubled();
    void line1_drawsTheEtchedRuleDoubled();
    void labels_fitTheirBoxesAtTheDoubledFont_data();
    void labels_fitTheirBoxesAtTheDoubledFont();
    void picIcon_drawnFromTheLargerImage();

private:
    std::unique_ptr<FakeDesktopServices> services;
    std::unique_ptr<FakeRegistry> keys;
    std::unique_ptr<Module1> pasted;
    std::unique_ptr<Main> window;
    std::unique_ptr<frmAbout> about;
    QImage shot; // the About window's client area, in device pixels
    QRgb background = 0;
};

void TestAboutWindowHiDpi::initTestCase()
{
    services = std::make_unique<FakeDesktopServices>();
    keys = std::make_unique<FakeRegistry>();
    pasted = std::make_unique<Module1>();
    window = std::make_unique<Main>(*services, *pasted, *keys);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Shown without a modal loop of its own, so the test can look at it.
    about = std::make_unique<frmAbout>(*services, *keys, window.get());
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    QCOMPARE(about->devicePixelRatio(), qreal(Scale));

    background = about->palette().color(QPalette::Window).rgb();
    shot = grabPainted(*about, background);
    QVERIFY(!shot.isNull());
}

void TestAboutWindowHiDpi::cleanupTestCase()
{
    about.reset();
    window.reset();
    pasted.reset();
    keys.reset();
    services.reset();
}

void TestAboutWindowHiDpi::window_isTheClientAreaDoubled()
{
    QCOMPARE(about->windowTitle(), u"About Zorvane"_s);
    XProbe x;
    QVERIFY(x.connected());
    const XProbe::Geometry g = x.geometry(xcb_window_t(about->winId()));
    QCOMPARE(QSize(g.width, g.height), QSize(382 * Scale, 237 * Scale));
    QCOMPARE(shot.size(), QSize(382 * Scale, 237 * Scale));
}

void TestAboutWindowHiDpi::controls_drawnAtTheTablePlacesDoubled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("fills"); // draws its whole box (not a label)

    QTest::newRow("picIcon") << u"picIcon"_s << aboutTwips("picIcon") << true;
    QTest::newRow("cmdOK") << u"cmdOK"_s << aboutTwips("cmdOK") << true;
    QTest::newRow("cmdSysInfo") << u"cmdSysInfo"_s << aboutTwips("cmdSysInfo") << true;
    QTest::newRow("lblDescription") << u"lblDescription"_s << aboutTwips("lblDescription") << false;
    QTest::newRow("lblTitle") << u"lblTitle"_s << aboutTwips("lblTitle") << false;
    QTest::newRow("lblVersion") << u"lblVersion"_s << aboutTwips("lblVersion") << false;
    QTest::newRow("lblDisclaimer") << u"lblDisclaimer"_s << aboutTwips("lblDisclaimer") << false;
}

void TestAboutWindowHiDpi::controls_drawnAtTheTablePlacesDoubled()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(bool, fills);

    auto *w = about->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(w);
    const QRect r = devicePixels(twips, Scale);
    QCOMPARE(QRect(w->mapTo(about.get(), QPoint(0, 0)) * Scale, w->size() * Scale), r);
    if (!fills)
        return; // a label's place shows in its text's test
    QVERIFY2(blankAround(shot, r, background), "drawing just outside the control's box");
    QVERIFY2(drawnToEdges(shot, r, background), "an edge of the control is not drawn");
}

// Line1(1), grey, 1 pixel from x 6 to 376 at y 163; Line1(0), white, 2
// pixels from x 7 at y 164: twice as thick and long, in device pixels.
void TestAboutWindowHiDpi::line1_drawsTheEtchedRuleDoubled()
{
    const QRgb grey = qRgb(128, 128, 128), white = qRgb(255, 255, 255);
    for (int x = 6 * Scale; x < 377 * Scale; ++x) {
        for (int y = 163 * Scale; y < 164 * Scale; ++y)
            QVERIFY2(shot.pixel(x, y) == grey, qPrintable(u"grey line at %1,%2"_s.arg(x).arg(y)));
        if (x >= 7 * Scale)
            for (int y = 164 * Scale; y < 166 * Scale; ++y)
                QVERIFY2(shot.pixel(x, y) == white, qPrintable(u"white line at %1,%2"_s.arg(x).arg(y)));
        QVERIFY2(shot.pixel(x, 163 * Scale - 1) == background && shot.pixel(x, 166 * Scale) == background,
                 qPrintable(u"the rule is thicker at x %1"_s.arg(x)));
    }
    QCOMPARE(shot.pixel(6 * Scale - 1, 163 * Scale), background);
    QCOMPARE(shot.pixel(377 * Scale, 163 * Scale), background);
    QCOMPARE(shot.pixel(7 * Scale - 1, 164 * Scale), background);
}

void TestAboutWindowHiDpi::labels_fitTheirBoxesAtTheDoubledFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::newRow("lblTitle") << u"lblTitle"_s << 1;
    QTest::newRow("lblVersion") << u"lblVersion"_s << 1;
    QTest::newRow("lblDescription") << u"lblDescription"_s << 2;
    QTest::newRow("lblDisclaimer") << u"lblDisclaimer"_s << 3;
    QTest::newRow("cmdOK") << u"cmdOK"_s << 1;
    QTest::newRow("cmdSysInfo") << u"cmdSysInfo"_s << 1;
}

// The text's pixels lie inside its box with room to spare (a cut text runs
// into the edge), and stand as tall as its lines at the doubled font.
void TestAboutWindowHiDpi::labels_fitTheirBoxesAtTheDoubledFont()
{
    QFETCH(QString, name);
    QFETCH(int, lines);

    auto *w = about->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(w);
    const QRect r(w->mapTo(about.get(), QPoint(0, 0)) * Scale, w->size() * Scale);
    const bool isButton = qobject_cast<QPushButton *>(w);
    const QRect inside = isButton ? insideButtonOutline(r, Scale) : r;
    const QRect text = isButton ? darkInk(shot, r) : ink(shot, inside, background);
    QVERIFY2(!text.isNull(), "no text drawn");
    QVERIFY2(captionFits(text, inside, isButton),
             qPrintable(u"text %1 reaches the edge of %2"_s.arg(describe(text), describe(inside))));
    const QFontMetrics metrics = w->fontMetrics();
    const int tallest = Scale * ((lines - 1) * metrics.lineSpacing() + metrics.capHeight());
    QVERIFY2(
        text.height() >= tallest - 2 * Scale,
        qPrintable(
            u"text %1 device pixels tall, %2 lines want %3"_s.arg(text.height()).arg(lines).arg(tallest)));
}

// Inside the 2-pixel sunken edge, 64 x 64 device pixels: the drawn 64-pixel
// image over the window's background where it is clear.
void TestAboutWindowHiDpi::picIcon_drawnFromTheLargerImage()
{
    const QImage drawn(u":/icon/zorvane_64.png"_s);
    QCOMPARE(drawn.size(), QSize(64, 64));
    const QPoint origin = (about->picIcon->mapTo(about.get(), QPoint(0, 0)) + QPoint(2, 2)) * Scale;
    int opaque = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            const QRgb seen = shot.pixel(origin + QPoint(x, y));
            if (c.alpha() == 255) {
                QVERIFY2(seen == c.rgb(), qPrintable(u"pixel %1,%2 of the icon"_s.arg(x).arg(y)));
                ++opaque;
            } else if (c.alpha() == 0) {
                QVERIFY2(seen == background, qPrintable(u"clear pixel %1,%2 of the icon"_s.arg(x).arg(y)));
            }
        }
    }
    QVERIFY(opaque > 64 * 64 / 3);

    const QPixmap pixmap = about->picIcon->pixmap();
    QCOMPARE(pixmap.devicePixelRatio(), qreal(Scale));
    QCOMPARE(pixmap.size(), QSize(32 * Scale, 32 * Scale));
}

QTEST_MAIN(TestAboutWindowHiDpi)
#include "tst_about_window_hidpi.moc"
