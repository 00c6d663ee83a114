// How a window follows the desktop, in the cases the desktop settings suite
// cannot tell apart: a style change while the window is up, a dark palette
// whose text colours differ, a window pushed back to the screen's edges, a
// quoted name kept whole inside a text, and a framed window moved.
#include "fake_desktop_services.h"
#include "fake_registry.h"
#include "ui/about/about_window.h"
#include "ui/controls/control_table.h"
#include "ui/controls/desktop_colours.h"
#include "ui/controls/table_layout.h"
#include "ui/controls/text_fit.h"
#include "ui/controls/twips.h"
#include "ui/controls/window_on_screen.h"
#include "ui/main/main_window.h"
#include "core/module1.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

class TestFollowDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void styleChange_refitsTheShownWindow();
    void darkPalette_blackTextIsTheWindowText();
    void placedInside_meetsTheEdges_data();
    void placedInside_meetsTheEdges();
    void fit_leavesRoomForAQuotedNameKeptWhole();
    void framed_staysWhereItIsMoved();

private:
    QString startStyle;
    QFont startFont;
    QPalette startPalette;
    FakeDesktopServices services;
    FakeRegistry registry;
};

void TestFollowDesktop::initTestCase()
{
    startStyle = QApplication::style()->name();
    startFont = QApplication::font();
    startPalette = QApplication::palette();
}

void TestFollowDesktop::cleanup()
{
    QApplication::setStyle(startStyle);
    QApplication::setFont(startFont);
    QApplication::setPalette(startPalette);
}

void TestFollowDesktop::styleChange_refitsTheShownWindow()
{
    // At KDE's font the main window wants more than the 800 x 800 offscreen
    // screen holds, so it takes the screen's room, frame and all.
    QApplication::setFont(QFont(u"Noto Sans"_s, 10));
    Module1 pasted;
    Main window(services, pasted, registry);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(QFontInfo(window.cmdGenerate->font()).family(), u"Noto Sans"_s);
    const QRect room = window.screen()->availableGeometry();
    QVERIFY(!window.windowHandle()->frameMargins().isNull());
    QTRY_COMPARE(window.frameGeometry().width(), room.width());

    // Knocked off its fit, as a size from before the change would leave it;
    // a style change, as a desktop's settings tool makes it, refits it.
    const QSize fitted = window.size();
    window.setFixedSize(fitted + QSize(4, 3));
    const QString other = startStyle.compare(u"Windows"_s, Qt::CaseInsensitive) ? u"Windows"_s : u"Fusion"_s;
    QApplication::setStyle(other);
    QCOMPARE(window.style()->name().toLower(), other.toLower());
    QTRY_COMPARE(window.frameGeometry().width(), room.width());
    QVERIFY(room.contains(window.frameGeometry()));
}

void TestFollowDesktop::darkPalette_blackTextIsTheWindowText()
{
    // Text is for what is typed into boxes; a label's text is WindowText.
    QPalette dark(QColor(238, 238, 236), QColor(53, 53, 53));
    dark.setColor(QPalette::Text, QColor(255, 255, 160));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    QVERIFY(dark.color(QPalette::Text) != dark.color(QPalette::WindowText));
    QCOMPARE(ColoursFor(dark).black, dark.color(QPalette::WindowText));

    QApplication::setPalette(dark);
    frmAbout about(services, registry, nullptr);
    for (QLabel *l : {about.lblTitle, about.lblDescription, about.lblDisclaimer})
        QCOMPARE(l->palette().color(QPalette::WindowText), dark.color(QPalette::WindowText));
}

void TestFollowDesktop::placedInside_meetsTheEdges_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("placed");
    // A screen's available area, off the origin as below a top panel.
    QTest::newRow("inside, stays") << QRect(100, 100, 300, 200) << QPoint(100, 100);
    QTest::newRow("past the right and bottom") << QRect(700, 500, 300, 200) << QPoint(500, 430);
    QTest::newRow("past the left and top") << QRect(-50, 0, 300, 200) << QPoint(0, 30);
    QTest::newRow("exactly the room") << QRect(10, 40, 800, 600) << QPoint(0, 30);
    QTest::newRow("larger than the room, at its top left") << QRect(300, 300, 900, 700) << QPoint(0, 30);
}

void TestFollowDesktop::placedInside_meetsTheEdges()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, placed);
    const QRect room(0, 30, 800, 600);
    QCOMPARE(PlacedInside(frame, room), placed);
}

// The program's quoted names end their texts, where keeping one whole never
// costs a line; inside a text it can. At this font, in the box the text
// would need with a line break inside 'Copy 2', the name kept whole takes a
// third line: the fit makes room for the text as the label draws it, which,
// drawn taller than its box, has no ink below it.
void TestFollowDesktop::fit_leavesRoomForAQuotedNameKeptWhole()
{
    QApplication::setFont(QFont(u"DejaVu Sans"_s, 16));
    const QString text = u"Then select 'Copy 2' and Paste"_s;
    QWidget window;
    const ControlRow row{u"lblFixture", u"", 0, 0, 1710, 480};
    QLabel *label = ControlTable::label(window, row, text);
    const double scale = FitWindow(window, {{label, {text}}}, 4.0);
    PlaceAtScale(window, QSize(1710, 480), TwipsScale(scale));

    const QRect box = label->geometry();
    // The case this is about: a few pixels narrower, the text broken inside
    // the name would take two lines, and kept whole three.
    const QFontMetrics metrics(label->font());
    const auto lines = [&](const QString &Laid) {
        const QRect r(0, 0, box.width() - 3, 1 << 20);
        const int height = metrics.boundingRect(r, Qt::AlignLeft | Qt::TextWordWrap, Laid).height();
        return qRound(double(height) / metrics.lineSpacing());
    };
    QCOMPARE(lines(text), 2);
    QCOMPARE(lines(KeptWhole(text)), 3);

    label->resize(box.width(), box.height() * 2);
    const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb back = drawn.pixel(drawn.width() - 1, drawn.height() - 1);
    int lowestInk = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != back)
                lowestInk = y;
    qInfo("scale %.4f: the label %d x %d, its ink down to row %d", scale, box.width(), box.height(),
          lowestInk);
    QVERIFY2(lowestInk >= 0, "no text drawn");
    const QString cut = u"ink down to row %1 of a box %2 high"_s.arg(lowestInk).arg(box.height());
    QVERIFY2(lowestInk < box.height(), qPrintable(cut));
}

// Once framed, the main window is centred once: a window moved later, as a
// user drags it, stays where it is put.
void TestFollowDesktop::framed_staysWhereItIsMoved()
{
    Module1 pasted;
    Main window(services, pasted, registry);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.windowHandle()->frameMargins().isNull());
    const QRect room = window.screen()->availableGeometry();
    QTRY_VERIFY((window.frameGeometry().center() - room.center()).manhattanLength() <= 1);

    const QPoint moved = window.frameGeometry().topLeft() + QPoint(-37, 23);
    window.move(moved);
    QCoreApplication::processEvents();
    QCOMPARE(window.frameGeometry().topLeft(), moved);
}

QTEST_MAIN(TestFollowDesktop)
#include "tst_follow_desktop.moc"
