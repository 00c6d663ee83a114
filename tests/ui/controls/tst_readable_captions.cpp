// Button captions that read on the face the style paints: the palette's
// ButtonText where it reaches 4.5:1 there, else black or white. Read from
// the drawn pixels of both windows and a message box, at palettes whose
// ButtonText suits their Button and at ones where it does not (as Windows'
// visual style paints light faces under a dark colour scheme).
#include "contrast.h"
#include "desktop_windows.h"
#include "pixels.h"
#include "platform/qt_desktop_services.h"
#include "ui/controls/readable_captions.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Sets a palette for the whole application, then compares what buttons report and what they draw
// with the caption colour expected. The colour rule is first checked alone through
// ReadableCaption, then through live widgets, once KeepCaptionsReadable has been applied to the
// application. The palette tests read ButtonText back from each button and measure its grabbed
// pixels, because a correct palette entry does not prove what the style painted. Ratio and
// description come from one helper, so a failure names the button and its colours.
QPalette scheme(const QColor &Window, const QColor &WindowText, const QColor &Button,
                const QColor &ButtonText)
{
    QPalette p(WindowText, Button, Button.lighter(150), Button.darker(150), Button.darker(120), WindowText,
               Qt::white, Window, Window);
    // The constructor used above has no parameter for ButtonText, so it is set on its own, for all
    // colour groups.
    p.setColor(QPalette::ButtonText, ButtonText);
    return p;
}

// The caption's ink inside Button's middle, against the face most of it is.
QString captionContrast(QPushButton &Button, double &Ratio)
{
    const QImage image = Button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Keeps to the inner two thirds of the width and half of the height, so that the frame and the
    // window behind rounded corners count neither as face nor as ink.
    const QRect middle(image.width() / 6, image.height() / 4, image.width() * 2 / 3, image.height() / 2);
    const QRgb face = Pixels::commonest(image, middle);
    // Starting from the face gives 1:1 when no caption is drawn, which fails the callers' 4.5
    // check. Taking the pixel of strongest contrast passes over the blended edges of antialiased
    // letters.
    QRgb ink = face;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (Contrast::ratio(image.pixel(x, y), face) > Contrast::ratio(ink, face))
                ink = image.pixel(x, y);
    Ratio = Contrast::ratio(ink, face);
    return u"%1: ink %2 on %3, %4:1"_s.arg(Button.objectName(), Pixels::rgb(ink), Pixels::rgb(face))
        .arg(Ratio, 0, 'f', 2);
}

} // namespace

class TestReadableCaptions : public QObject, private DesktopWindows
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rule_data();
    void rule();
    void palette_everyCaptionReads_data();
    void palette_everyCaptionReads();
    void liveChange_captionsFollow();
    void messageBox_captionReads();
};

void TestReadableCaptions::initTestCase()
{
    rememberDesktop();
    KeepCaptionsReadable(*qApp);
}

// Runs before each data row as well as each test; the tests set application palettes and do not
// put them back themselves.
void TestReadableCaptions::init()
{
    restoreDesktop();
}

void TestReadableCaptions::cleanup()
{
    close();
}

void TestReadableCaptions::rule_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QList<QColor>>("faces");
    QTest::addColumn<QColor>("caption");
    const QColor white(255, 255, 255), black(0, 0, 0), light(225, 225, 225);
    QTest::newRow("black on light: its own") << black << QList<QColor>{light, white} << black;
    QTest::newRow("white on black: its own") << white << QList<QColor>{black} << white;
    QTest::newRow("white on light: black") << white << QList<QColor>{light, QColor(240, 240, 240)} << black;
    QTest::newRow("black on dark grey: white") << black << QList<QColor>{QColor(40, 40, 40)} << white;
    // Grey 110 on 140 is about 1.5:1, so it is replaced; black reaches about 6.2:1 there and white
    // only 3.4:1.
    QTest::newRow("dark grey on mid grey: black")
        << QColor(110, 110, 110) << QList<QColor>{QColor(140, 140, 140)} << black;
    // 4.5:1 on the face at rest is not enough where the pressed one is darker.
    QTest::newRow("reads at rest, not pressed: black")
        << QColor(90, 90, 90) << QList<QColor>{white, QColor(170, 170, 170)} << black;
    // Grey 118 on white is about 4.54:1, while 119 would already fall below 4.5. The row pins the
    // threshold from the passing side.
    QTest::newRow("just 4.5:1: its own")
        << QColor(118, 118, 118) << QList<QColor>{white} << QColor(118, 118, 118);
}

void TestReadableCaptions::rule()
{
    QFETCH(QColor, text);
    QFETCH(QList<QColor>, faces);
    QFETCH(QColor, caption);
    QCOMPARE(ReadableCaption(text, faces), caption);
}

void TestReadableCaptions::palette_everyCaptionReads_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("caption");
    QTest::newRow("the style's own, light")
        << QApplication::style()->standardPalette()
        << QApplication::style()->standardPalette().color(QPalette::ButtonText);
    QTest::newRow("dark scheme, dark faces: its white")
        << scheme(Qt::black, Qt::white, QColor(20, 20, 20), Qt::white) << QColor(Qt::white);
    QTest::newRow("high contrast: its yellow")
        << scheme(Qt::black, Qt::white, Qt::black, QColor(255, 255, 0)) << QColor(255, 255, 0);
    // What a dark scheme under Windows' visual style comes to: white captions
    // for faces that are painted light.
    QTest::newRow("white captions, light faces: black")
        << scheme(Qt::black, Qt::white, QColor(225, 225, 225), Qt::white) << QColor(Qt::black);
    QTest::newRow("black captions, dark faces: white")
        << scheme(QColor(40, 40, 40), Qt::white, QColor(40, 40, 40), Qt::black) << QColor(Qt::white);
}

void TestReadableCaptions::palette_everyCaptionReads()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, caption);
    // Set before open(), so the windows start out under this palette; a change under open windows
    // is tested separately.
    QApplication::setPalette(palette);
    open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QList<QPushButton *> buttons = window->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    buttons += about->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    // The fixed count keeps the loop from passing on an empty or shortened list. It has to change
    // when a button is added to or removed from either window.
    QCOMPARE(buttons.size(), 12);
    for (QPushButton *b : buttons) {
        double ratio = 0;
        const QString seen = captionContrast(*b, ratio);
        QCOMPARE(b->palette().color(QPalette::ButtonText), caption);
        QVERIFY2(ratio >= 4.5, qPrintable(seen));
    }
}

void TestReadableCaptions::liveChange_captionsFollow()
{
    QApplication::setPalette(scheme(Qt::black, Qt::white, QColor(20, 20, 20), Qt::white));
    open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->cmdPaste->palette().color(QPalette::ButtonText), QColor(Qt::white));
    // Only Button differs from the first scheme; ButtonText is still white. The caption can
    // therefore turn black only because the face changed.
    QApplication::setPalette(scheme(Qt::black, Qt::white, QColor(225, 225, 225), Qt::white));
    QTRY_COMPARE(window->cmdPaste->palette().color(QPalette::ButtonText), QColor(Qt::black));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Checks that the black chosen for the previous palette does not stick: the caption must
    // return to the style's own colour. The polling allows for a change that arrives through the
    // event loop.
    QTRY_COMPARE(window->cmdPaste->palette().color(QPalette::ButtonText),
                 QApplication::style()->standardPalette().color(QPalette::ButtonText));
}

void TestReadableCaptions::messageBox_captionReads()
{
    QApplication::setPalette(scheme(Qt::black, Qt::white, QColor(225, 225, 225), Qt::white));
    QWidget owner;
    owner.show();
    QtDesktopServices qtServices;
    QColor caption;
    double ratio = 0;
    QString seen;
    // Queued before ShowMessage, which does not return until the box is dismissed; the lambda runs
    // in the box's own event loop. The locals captured by reference are still alive then.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        auto *ok = qobject_cast<QPushButton *>(box->buttons().constFirst());
        caption = ok->palette().color(QPalette::ButtonText);
        seen = captionContrast(*ok, ratio);
        // Comes last, since the click closes the box: colour and pixels must be read while it is
        // open.
        ok->click();
    });
    qtServices.ShowMessage(u"Hmmm"_s, owner);
    // If no box was found, caption is still an invalid QColor, which does not equal black, so the
    // test fails here.
    QCOMPARE(caption, QColor(Qt::black));
    QVERIFY2(ratio >= 4.5, qPrintable(seen));
}

QTEST_MAIN(TestReadableCaptions)
#include "tst_readable_captions.moc"
