// How a window follows the desktop, in the cases the desktop settings suite
// cannot tell apart: a style change while the window is up, a dark palette
// whose text colours differ, and a window pushed back to the screen's edges.
#include "fake_desktop_services.h"
#include "fake_registry.h"
#include "ui/about/about_window.h"
#include "ui/controls/desktop_colours.h"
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

QTEST_MAIN(TestFollowDesktop)
#include "tst_follow_desktop.moc"
