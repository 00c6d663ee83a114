// Main on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2 under Xvfb),
// looked at in the picture the X server holds: the window and every
// control keep the table's places, doubled; each control draws to its
// doubled edges and no further, captions fit their boxes at the doubled
// font, and the window icon comes from the larger images, not blown up.
#include "fake_desktop_services.h"
#include "program_texts.h"
#include "control_places.h"
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "device_picture.h"
#include "xprobe.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;
using ControlPlaces::mainTwips;
using namespace DevicePicture;

namespace {

constexpr int Scale = 2;

// Through premultiplied alpha and back, as a pixmap holds it: the smooth
// edges' half-clear pixels round the same way.
QImage resourceImage(const QString &Name)
{
    return QImage(u":/icon/"_s + Name)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .convertToFormat(QImage::Format_ARGB32);
}

// Its pixels alone, for comparing with an image file.
QImage pixelsOf(const QPixmap &Pixmap)
{
    QImage image = Pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

class TestMainWindowHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void window_isTheClientAreaDoubled();
    void controls_drawnAtTheTablePlacesDoubled_data();
    void controls_drawnAtTheTablePlacesDoubled();
    void controls_doNotOverlap();
    void captions_fitTheirBoxesAtTheDoubledFont_data();
    void captions_fitTheirBoxesAtTheDoubledFont();
    void icon_drawnFromTheLargerImages();
    void icon_reachesTheServerFromTheLargerImages();

private:
    QWidget *control(const QString &Name, int Index) const;

    std::unique_ptr<FakeDesktopServices> services;
    std::unique_ptr<Module1> pasted;
    std::unique_ptr<Main> window;
    QImage shot; // the window's client area, in device pixels
    QRgb background = 0;
};

void TestMainWindowHiDpi::initTestCase()
{
    services = std::make_unique<FakeDesktopServices>();
    pasted = std::make_unique<Module1>();
    window = std::make_unique<Main>(*services, *pasted);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->devicePixelRatio(), qreal(Scale));

    // Grabbed from the X server, as a screenshot sees it, once painted.
    background = window->palette().color(QPalette::Window).rgb();
    shot = grabPainted(*window, background);
    QVERIFY(!shot.isNull());
}

void TestMainWindowHiDpi::cleanupTestCase()
{
    window.reset();
    pasted.reset();
    services.reset();
}

QWidget *TestMainWindowHiDpi::control(const QString &Name, int Index) const
{
    for (QWidget *w : window->findChildren<QWidget *>(Name, Qt::FindDirectChildrenOnly)) {
        const QVariant index = w->property("Index");
        if ((Index < 0 && !index.isValid()) || (index.isValid() && index.toInt() == Index))
            return w;
    }
    return nullptr;
}

void TestMainWindowHiDpi::window_isTheClientAreaDoubled()
{
    XProbe x;
    QVERIFY(x.connected());
    const XProbe::Geometry g = x.geometry(xcb_window_t(window->winId()));
    QCOMPARE(QSize(g.width, g.height), QSize(680 * Scale, 504 * Scale));
    QCOMPARE(shot.size(), QSize(680 * Scale, 504 * Scale));
    // Fixed at that size: the window manager is told the doubled size as both limits.
    const std::vector<uint32_t> hints = x.property32(xcb_window_t(window->winId()), "WM_NORMAL_HINTS");
    QVERIFY(hints.size() >= 9);
    QCOMPARE(std::vector<uint32_t>(hints.begin() + 5, hints.begin() + 9),
             (std::vector<uint32_t>{680 * Scale, 504 * Scale, 680 * Scale, 504 * Scale}));
}

void TestMainWindowHiDpi::controls_drawnAtTheTablePlacesDoubled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index"); // -1: not a control array
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("fills"); // draws its whole box (not a label)

    QTest::newRow("txtIn") << u"txtIn"_s << -1 << mainTwips("txtIn") << true;
    QTest::newRow("cmdPaste") << u"cmdPaste"_s << -1 << mainTwips("cmdPaste") << true;
    QTest::newRow("cmdClear") << u"cmdClear"_s << -1 << mainTwips("cmdClear") << true;
    QTest::newRow("cmdGenerate") << u"cmdGenerate"_s << -1 << mainTwips("cmdGenerate") << true;
    for (int i = 0; i < 5; ++i)
        QTest::addRow("cmdCopy(%d)", i) << u"cmdCopy"_s << i << mainTwips("cmdCopy", i) << true;
    QTest::newRow("cmdAbout") << u"cmdAbout"_s << -1 << mainTwips("cmdAbout") << true;
    QTest::newRow("cmdExit") << u"cmdExit"_s << -1 << mainTwips("cmdExit") << true;
    QTest::newRow("lblStatus") << u"lblStatus"_s << -1 << mainTwips("lblStatus") << false;
    QTest::newRow("Label1") << u"Label1"_s << -1 << mainTwips("Label1") << false;
    for (int i = 0; i < 5; ++i)
        QTest::addRow("txtOut(%d)", i) << u"txtOut"_s << i << mainTwips("txtOut", i) << true;
    QTest::newRow("lblFeedback") << u"lblFeedback"_s << -1 << mainTwips("lblFeedback") << false;
}

// In the picture: a box or a button reaches every one of its doubled edges,
// and nothing is drawn on the ring of pixels just outside them.
void TestMainWindowHiDpi::controls_drawnAtTheTablePlacesDoubled()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QRect, twips);
    QFETCH(bool, fills);

    QWidget *w = control(name, index);
    QVERIFY(w);
    const QRect r = devicePixels(twips, Scale);
    QCOMPARE(QRect(w->mapTo(window.get(), QPoint(0, 0)) * Scale, w->size() * Scale), r);
    if (!fills)
        return; // a label's place shows in its caption's test
    QVERIFY2(blankAround(shot, r, background), "drawing just outside the control's box");
    QVERIFY2(drawnToEdges(shot, r, background), "an edge of the control is not drawn");
}

void TestMainWindowHiDpi::controls_doNotOverlap()
{
    // The paste area's frame is drawn over the last pixel row of Label1's
    // box, below its caption; the caption test checks the caption itself.
    // The focus ring lies around a control by design.
    QList<QPair<QString, QRect>> boxes;
    for (QWidget *w : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->objectName() != u"Label1" && w->objectName() != u"FocusRing")
            boxes.append({w->objectName() + w->property("Index").toString(), w->geometry()});
    for (qsizetype i = 0; i < boxes.size(); ++i)
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes[i].second.intersects(boxes[j].second),
                     qPrintable(boxes[i].first + u" overlaps "_s + boxes[j].first));
    const QRect label = window->Label1->geometry(), paste = window->txtIn->geometry();
    QCOMPARE((label & paste).height(), 1);
}

void TestMainWindowHiDpi::captions_fitTheirBoxesAtTheDoubledFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");

    for (const char *button : {"cmdPaste", "cmdClear", "cmdGenerate", "cmdAbout", "cmdExit"})
        QTest::newRow(button) << QString::fromLatin1(button) << -1 << QString();
    for (int i = 0; i < 5; ++i)
        QTest::addRow("cmdCopy(%d)", i) << u"cmdCopy"_s << i << QString();
    QTest::newRow("Label1") << u"Label1"_s << -1 << QString();
    QTest::newRow("lblStatus") << u"lblStatus"_s << -1 << QString();
    QTest::newRow("lblFeedback") << u"lblFeedback"_s << -1 << QString();
    // The longest texts the commands write there, one line each.
    QTest::newRow("lblStatus, a long located count")
        << u"lblStatus"_s << -1 << ProgramText::Located(2147483647);
    QTest::newRow("lblFeedback, the longest guidance")
        << u"lblFeedback"_s << -1 << ProgramText::AfterCopyThen(5);
}

// The caption's pixels lie inside its box with room to spare where a cut would show
// (a cut caption runs into the box's edge), and stand twice as tall as the
// font's capitals do at scale 1.
void TestMainWindowHiDpi::captions_fitTheirBoxesAtTheDoubledFont()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, caption);

    QWidget *w = control(name, index);
    QVERIFY(w);
    QImage image = shot;
    auto *label = qobject_cast<QLabel *>(w);
    const QString before = label ? label->text() : QString();
    if (!caption.isEmpty()) {
        QVERIFY(label);
        label->setText(caption);
        QTRY_VERIFY((image = grab(window->winId())) != shot);
    }
    const QRect r(w->mapTo(window.get(), QPoint(0, 0)) * Scale, w->size() * Scale);
    const bool isButton = qobject_cast<QPushButton *>(w);
    QRect inside = isButton ? insideButtonOutline(r, Scale) : r;
    if (w == window->Label1)
        inside = r.adjusted(0, 0, 0, -2); // above the paste area's frame
    const QRect text = isButton ? darkInk(image, r) : ink(image, inside, background);
    if (label)
        label->setText(before);
    QVERIFY2(!text.isNull(), "no caption drawn");
    QVERIFY2(captionFits(text, inside, isButton),
             qPrintable(u"caption %1 reaches the edge of %2"_s.arg(describe(text), describe(inside))));
    const int capHeight = w->fontMetrics().capHeight();
    QVERIFY2(
        text.height() >= Scale * capHeight - 2,
        qPrintable(
            u"caption %1 device pixels tall, capitals %2 at scale 1"_s.arg(text.height()).arg(capHeight)));
}

void TestMainWindowHiDpi::icon_drawnFromTheLargerImages()
{
    const QIcon icon = window->windowIcon();
    // A 16-pixel title-bar icon takes the 32x32 16-colour image, a
    // 32-pixel one the 64x64 drawing: never a small image blown up.
    QCOMPARE(pixelsOf(icon.pixmap(QSize(16, 16), qreal(Scale))), resourceImage(u"zorvane_32x32_16.xpm"_s));
    QCOMPARE(pixelsOf(icon.pixmap(QSize(32, 32), qreal(Scale))), resourceImage(u"zorvane_64.png"_s));
    QCOMPARE(pixelsOf(icon.pixmap(QSize(64, 64), qreal(Scale))), resourceImage(u"zorvane_128.png"_s));
}

// What a title bar or taskbar gets: every image of _NET_WM_ICON of a size
// the icon has is that drawn image; none is smaller than the 16-pixel icon
// at this scale.
void TestMainWindowHiDpi::icon_reachesTheServerFromTheLargerImages()
{
    XProbe x;
    QVERIFY(x.connected());
    const std::vector<XProbe::Image> images = x.iconImages(xcb_window_t(window->winId()));
    QVERIFY(!images.empty());
    const QHash<int, QString> drawn{
        {32, u"zorvane_32x32_16.xpm"_s}, {64, u"zorvane_64.png"_s}, {128, u"zorvane_128.png"_s}};
    QSet<int> seen;
    for (const XProbe::Image &image : images) {
        QCOMPARE(image.width, image.height);
        QVERIFY2(image.width >= 16 * Scale, qPrintable(u"a %1-pixel image"_s.arg(image.width)));
        if (drawn.contains(image.width)) {
            QVERIFY2(toImage(image) == resourceImage(drawn.value(image.width)),
                     qPrintable(u"the %1-pixel image is not "_s.arg(image.width) + drawn.value(image.width)));
            seen.insert(image.width);
        }
    }
    QCOMPARE(seen, QSet<int>({32, 64, 128}));
}

QTEST_MAIN(TestMainWindowHiDpi)
#include "tst_main_window_hidpi.moc"
