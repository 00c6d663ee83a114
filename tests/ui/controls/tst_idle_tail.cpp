// A long line written by its head first: drawn as the whole line, written
// whole once the program is idle or the box is used, never under a modal
// window, and written whole at once where a head would show.
#include "settled_text_boxes.h"
#include "ui/controls/text_box.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// A filter of some 32000 characters from Names, over and over.
QString filterOf(const QStringList &Names)
{
    QString filter = u"Subject: "_s;
    for (int i = 0; filter.size() < 32000; ++i)
        filter += (i ? u" | "_s : QString()) + Names[i % Names.size()];
    return filter;
}

const QStringList CameraNames{u"img_4821.jpg"_s, u"dsc01234.jpg"_s, u"pxl_20230714_153012.jpg"_s};
// Kerned pairs ("re", "ro", "y."), a ligature ("ff"): shaped.
const QStringList KernedNames{u"office_ferry_wave.jpg"_s, u"holiday 000123.jpg"_s};

// A copy area as the main window makes it, in a window of its own, with
// the focus on a button beside it.
struct Fixture
{
    QWidget window;
    QPushButton *button = new QPushButton(u"Generate"_s, &window);
    QPlainTextEdit *box = new QPlainTextEdit(&window);

    explicit Fixture(QSize Size = {120, 193}, const QFont &Font = QFont())
    {
        box->setFont(Font);
        box->setGeometry(QRect(QPoint(10, 10), Size));
        TextBox::setUp(*box);
        button->move(Size.width() + 20, 10);
        button->setFocus(Qt::OtherFocusReason);
        window.resize(Size + QSize(140, 20));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), button);
    }

    TextBox &text() const { return TextBox::of(*box); }
};

} // namespace

class IdleTailTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void head_drawnAsTheWholeLine_data();
    void head_drawnAsTheWholeLine();
    void usedBox_getsTheWholeLineAtOnce_data();
    void usedBox_getsTheWholeLineAtOnce();
    void writtenWholeAtOnce_data();
    void writtenWholeAtOnce();
    void rest_waitsUnderAModalWindow();
    void newWrite_dropsTheRest();
};

void IdleTailTest::head_drawnAsTheWholeLine_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("head"); // the shortest of 128, 512, 2048 that will do
    QTest::newRow("camera names") << CameraNames << 0 << 128;
    QTest::newRow("kerned names") << KernedNames << 0 << 128;
    QTest::newRow("24 pt, a box scaled with it") << CameraNames << 24 << 512;
}

// The box, frame and scroll bars included, is drawn the same with the head
// as with the whole line: the copy area looks written whole from the start.
void IdleTailTest::head_drawnAsTheWholeLine()
{
    QFETCH(QStringList, names);
    QFETCH(int, pointSize);
    QFETCH(int, head);
    QFont font;
    if (pointSize)
        font.setPointSize(pointSize);
    const qreal scale = pointSize ? pointSize / QFont().pointSizeF() : 1;
    Fixture f(QSize(120, 193) * scale, font);
    const QString filter = filterOf(names);

    f.text().setText(filter);

    QVERIFY(f.text().restWaits());
    QCOMPARE(f.text().text(), filter);
    QCOMPARE(f.box->document()->characterCount(), head + 1);
    const int headRange = f.box->horizontalScrollBar()->maximum();
    const QImage headImage = f.box->grab().toImage();
    QVERIFY(SettleTextBoxes());
    QVERIFY(!f.text().restWaits());
    QCOMPARE(f.box->toPlainText(), filter);
    QVERIFY(f.box->horizontalScrollBar()->maximum() > 4 * headRange);
    QCOMPARE(headImage, f.box->grab().toImage());
}

void IdleTailTest::usedBox_getsTheWholeLineAtOnce_data()
{
    QTest::addColumn<QString>("use");
    for (const char *use : {"focus", "click", "wheel", "scroll bar", "resize", "font"})
        QTest::newRow(use) << QString::fromLatin1(use);
}

// Whatever reads the line's layout next finds it whole: no event loop runs in between.
void IdleTailTest::usedBox_getsTheWholeLineAtOnce()
{
    QFETCH(QString, use);
    Fixture f;
    const QString filter = filterOf(CameraNames);
    f.text().setText(filter);
    QVERIFY(f.text().restWaits());
    QWidget *view = f.box->viewport();
    const QPoint point(view->width() / 2, 5);

    if (use == u"focus"_s)
        f.box->setFocus(Qt::TabFocusReason);
    if (use == u"click"_s)
        QTest::mouseClick(view, Qt::LeftButton, {}, point);
    if (use == u"wheel"_s) {
        QWheelEvent wheel(point, view->mapToGlobal(point), {}, QPoint(-120, 0), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }
    if (use == u"scroll bar"_s) {
        QScrollBar *bar = f.box->horizontalScrollBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 25, bar->height() / 2));
    }
    if (use == u"resize"_s)
        f.box->resize(f.box->size() + QSize(40, 0));
    if (use == u"font"_s) {
        QFont font = f.box->font();
        font.setPointSize(font.pointSize() + 4);
        f.box->setFont(font);
    }

    QVERIFY(!f.text().restWaits());
    QCOMPARE(f.box->toPlainText(), filter);
    if (use == u"click"_s)
        QCOMPARE(f.box->textCursor().position(), f.box->cursorForPosition(point).position());
    if (use == u"wheel"_s || use == u"scroll bar"_s)
        QVERIFY(f.box->horizontalScrollBar()->value() > 0);
}

void IdleTailTest::writtenWholeAtOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("state");
    const QString filter = filterOf(CameraNames);
    QTest::newRow("short") << filter.left(512) << QString();
    QTest::newRow("a line break") << filter.left(100) + u"\n"_s + filter << QString();
    QTest::newRow("a tab") << filter.left(100) + u"\t"_s + filter << QString();
    QTest::newRow("Arabic") << filter + u" | \u0635\u0648\u0631\u0629.jpg"_s << QString();
    QTest::newRow("focused box") << filter << u"focus"_s;
    QTest::newRow("hidden box") << filter << u"hidden"_s;
    // The head's slider would be longer than the whole line's.
    QTest::newRow("box wider than a head") << filter << u"wide"_s;
}

void IdleTailTest::writtenWholeAtOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, state);
    Fixture f(state == u"wide"_s ? QSize(6000, 193) : QSize(120, 193));
    if (state == u"focus"_s)
        f.box->setFocus(Qt::OtherFocusReason);
    if (state == u"hidden"_s)
        f.box->hide();

    f.text().setText(text);

    QVERIFY(!f.text().restWaits());
    QVERIFY(!IdleTail::anyWaiting());
    QCOMPARE(f.text().text(), text);
    QCOMPARE(f.box->document()->characterCount(), text.size() + 1);
}

// A message box's or the About window's loop never writes the rest: the
// program's Generate waits under the capacity message.
void IdleTailTest::rest_waitsUnderAModalWindow()
{
    Fixture f;
    f.text().setText(filterOf(CameraNames));
    QDialog modal(&f.window);
    bool waitedUnder = false;
    QTimer::singleShot(200, &modal, [&] {
        waitedUnder = f.text().restWaits();
        modal.accept();
    });
    modal.exec();
    QVERIFY(waitedUnder);
    QVERIFY(SettleTextBoxes());
    QCOMPARE(f.box->toPlainText(), filterOf(CameraNames));
}

void IdleTailTest::newWrite_dropsTheRest()
{
    {
        Fixture f;
        f.text().setText(filterOf(CameraNames));
        f.text().setText(u"Subject: a.jpg"_s);
        QVERIFY(!IdleTail::anyWaiting());
        QVERIFY(SettleTextBoxes());
        QCOMPARE(f.box->toPlainText(), u"Subject: a.jpg"_s);
        f.text().setText(filterOf(KernedNames));
        QVERIFY(IdleTail::anyWaiting());
    }
    // The box went while its rest waited.
    QVERIFY(!IdleTail::anyWaiting());
    QVERIFY(SettleTextBoxes());
}

QTEST_MAIN(IdleTailTest)
#include "tst_idle_tail.moc"
