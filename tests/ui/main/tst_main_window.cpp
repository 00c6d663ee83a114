// The window Main as built from its control table: controls, window
// properties, tab order and keyboard roles. Commands run against a fake.
#include "fake_desktop_services.h"
#include "control_places.h"
#include "settled_text_boxes.h"
#include "ui/main/main_window.h"
#include "core/module1.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using ControlPlaces::mainTwips;

namespace {

// Glyph, font and place of every glyph, runs in the order of their places,
// relative to the line: what a text layout puts on the screen.
QStringList drawn(const QTextLayout &Layout, int Length)
{
    // The line's own offset is taken off every glyph, so a line inside a document and a
    // free-standing one compare equal although they start at different points.
    const QPointF line = Layout.lineAt(0).position();
    QList<QGlyphRun> runs = Layout.glyphRuns(0, Length);
    // Two layouts of one text may hand out their runs in a different order, so both are put in
    // left-to-right order by first glyph. value(0) gives a null point for a run without positions,
    // where [0] would read out of range.
    std::sort(runs.begin(), runs.end(), [](const QGlyphRun &A, const QGlyphRun &B) {
        return A.positions().value(0).x() < B.positions().value(0).x();
    });
    QStringList glyphs;
    for (const QGlyphRun &run : runs) {
        // A glyph number means something only within its own font. With the family and pixel size
        // in the entry, a different fallback font shows up as a difference even when the numbers
        // happen to agree.
        const QString font = run.rawFont().familyName() + u' ' + QString::number(run.rawFont().pixelSize());
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            const QPointF at = run.positions()[i] - line;
            glyphs.append(
                u"%1 at %2,%3 in %4"_s.arg(run.glyphIndexes()[i]).arg(at.x()).arg(at.y()).arg(font));
        }
    }
    return glyphs;
}

// How the box draws its first line, beside how the toolkit lays the same
// text out in the box's font.
void compareWithToolkit(QPlainTextEdit &Box)
{
    const QTextBlock block = Box.document()->firstBlock();
    // The plain text layout lays a block out lazily, when its rectangle is asked for. Without this
    // call block.layout() could still have no line for drawn() to read.
    Box.document()->documentLayout()->blockBoundingRect(block); // laid out
    QTextLayout toolkit(block.text(), Box.font());
    toolkit.beginLayout();
    // No width is set on the line, so endLayout() puts the whole text into it, which matches the
    // unwrapped boxes.
    toolkit.createLine();
    toolkit.endLayout();
    // A block's length counts its closing separator: "img_0001.jpg" has 12 characters and a length
    // of 13.
    const int length = block.length() - 1;
    // Two empty lists would compare equal, so the reference must hold some glyphs before the
    // comparison means anything.
    QVERIFY(!drawn(toolkit, length).isEmpty());
    QCOMPARE(drawn(*block.layout(), length), drawn(toolkit, length));
}

} // namespace

// Each test function, and each data row of one, runs between its own init() and cleanup() and so
// gets a new window, fake and module. The _data functions run before init(), when window is still
// null, so they must build their rows without it.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void window_fixedSizeCentredWithCloseBoxOnly();
    void window_defaultFontSystemColoursBlueGuidance();
    void window_iconHasBothSizes();
    void start_focusInEmptyPasteArea();
    void textBoxes_scrollBothWaysNoWrapNoLimit();
    void textBoxes_drawTheGlyphsTheToolkitWould_data();
    void textBoxes_drawTheGlyphsTheToolkitWould();
    void typedText_isShapedAsTheToolkitWould_data();
    void typedText_isShapedAsTheToolkitWould();
    void longLine_paintedAsTheToolkitWould_data();
    void longLine_paintedAsTheToolkitWould();
    void tab_cyclesInTableOrderBothWays();
    void keys_pressTheRightButton_data();
    void keys_pressTheRightButton();
    void close_endsTheProgram();
    void close_duringScanStopsItWithoutMessage();

private:
    // control() searches the widget tree by name, member() reads the fields of Main. They are kept
    // independent so that controls() can check one against the other. An Index of -1 stands for a
    // control outside an array.
    QWidget *control(const QString &Name, int Index) const;
    QWidget *member(const QString &Name, int Index) const;
    // The expected focus order, starting with the control that has the focus when the window
    // opens.
    QList<QWidget *> tabCycle() const;

    std::unique_ptr<FakeDesktopServices> services;
    std::unique_ptr<Module1> pasted;
    // Built from the two objects above, so it is declared after them and destroyed before them.
    std::unique_ptr<Main> window;
};

// The wait for activation matters because QApplication::focusWidget() is null while no window of
// the program is active, and many tests read it. If the wait fails, the test function is skipped.
void TestMainWindow::init()
{
    services = std::make_unique<FakeDesktopServices>();
    pasted = std::make_unique<Module1>();
    window = std::make_unique<Main>(*services, *pasted);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// Reverse order of creation: the window goes first, while the objects it was constructed with
// still exist.
void TestMainWindow::cleanup()
{
    window.reset();
    pasted.reset();
    services.reset();
}

// Found as a test or a screen reader finds it: by object name and array index.
QWidget *TestMainWindow::control(const QString &Name, int Index) const
{
    QWidget *found = nullptr;
    // Looking at direct children only keeps out the inner widgets of the boxes, such as viewports
    // and scroll bars.
    for (QWidget *w : window->findChildren<QWidget *>(Name, Qt::FindDirectChildrenOnly)) {
        // Array members carry their place in a dynamic property "Index"; on other controls the
        // property is missing and the variant invalid. So ("cmdCopy", 3) matches the button whose
        // property is 3, while ("cmdExit", -1) matches a button that has no such property.
        const QVariant index = w->property("Index");
        if ((Index < 0 && !index.isValid()) || (index.isValid() && index.toInt() == Index)) {
            if (found)
                return nullptr; // two controls answer to one name
            found = w;
        }
    }
    return found;
}

// Index matters for cmdCopy and txtOut alone and is not range-checked here, so callers pass 0 to 4
// for those. An unknown name gives null, which fails the comparison in controls().
QWidget *TestMainWindow::member(const QString &Name, int Index) const
{
    const Main &m = *window;
    if (Name == u"txtIn")
        return m.txtIn;
    if (Name == u"cmdPaste")
        return m.cmdPaste;
    if (Name == u"cmdClear")
        return m.cmdClear;
    if (Name == u"cmdGenerate")
        return m.cmdGenerate;
    if (Name == u"cmdCopy")
        return m.cmdCopy[Index];
    if (Name == u"cmdAbout")
        return m.cmdAbout;
    if (Name == u"cmdExit")
        return m.cmdExit;
    if (Name == u"lblStatus")
        return m.lblStatus;
    if (Name == u"Label1")
        return m.Label1;
    if (Name == u"txtOut")
        return m.txtOut[Index];
    if (Name == u"lblFeedback")
        return m.lblFeedback;
    return nullptr;
}

// One paste box, three buttons, five copy buttons, About, Exit and five copy boxes: 16 stops.
// Labels are left out because they take no focus.
QList<QWidget *> TestMainWindow::tabCycle() const
{
    const Main &m = *window;
    QList<QWidget *> order{m.txtIn, m.cmdPaste, m.cmdClear, m.cmdGenerate};
    order.append(QList<QWidget *>(m.cmdCopy.begin(), m.cmdCopy.end()));
    order.append({m.cmdAbout, m.cmdExit});
    order.append(QList<QWidget *>(m.txtOut.begin(), m.txtOut.end()));
    return order;
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index"); // -1: not a control array
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // Places are given in the table's unit; controls() converts them with ControlPlaces::pixels()
    // before comparing them with the widget's geometry.
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("accessibleName");

    const QString box = u"QPlainTextEdit"_s, button = u"QPushButton"_s, label = u"QLabel"_s;
    const QString copyTip = u"Copies a filter to the Clipboard"_s;
    QTest::newRow("txtIn") << u"txtIn"_s << -1 << box << QString() << mainTwips("txtIn")
                           << u"The 'Paste area'"_s << u"Paste Area"_s;
    QTest::newRow("cmdPaste") << u"cmdPaste"_s << -1 << button << u"Paste"_s << mainTwips("cmdPaste")
                              << u"Copies the contents of the Clipboard into the 'Paste area'"_s
                              << u"Paste"_s;
    QTest::newRow("cmdClear") << u"cmdClear"_s << -1 << button << u"Clear"_s << mainTwips("cmdClear")
                              << u"Clears the 'Paste area'"_s << u"Clear"_s;
    QTest::newRow("cmdGenerate")
        << u"cmdGenerate"_s << -1 << button << u"Generate"_s << mainTwips("cmdGenerate")
        << u"Analyses the 'Paste area' and copies the generated filter(s) to the 'Copy areas'"_s
        << u"Generate"_s;
    // The index counts from 0 but the caption from 1: cmdCopy(0) reads "Copy 1". The accessible
    // names of the copy boxes below follow the same rule.
    for (int i = 0; i < 5; ++i) {
        const QString caption = u"Copy "_s + QString::number(i + 1);
        QTest::addRow("cmdCopy(%d)", i)
            << u"cmdCopy"_s << i << button << caption << mainTwips("cmdCopy", i) << copyTip << caption;
    }
    QTest::newRow("cmdAbout") << u"cmdAbout"_s << -1 << button << u"About"_s << mainTwips("cmdAbout")
                              << u"Shows a basic About window"_s << u"About"_s;
    // The ampersand marks X as the Alt key of the button. text() returns it as written, while the
    // accessible name is expected without it.
    QTest::newRow("cmdExit") << u"cmdExit"_s << -1 << button << u"E&xit"_s << mainTwips("cmdExit")
                             << u"Ends the application"_s << u"Exit"_s;
    QTest::newRow("lblStatus") << u"lblStatus"_s << -1 << label << u"Status:"_s << mainTwips("lblStatus")
                               << u"Status information"_s << u"Status:"_s;
    QTest::newRow("Label1") << u"Label1"_s << -1 << label << u"Paste Area"_s << mainTwips("Label1")
                            << QString() << u"Paste Area"_s;
    for (int i = 0; i < 5; ++i)
        QTest::addRow("txtOut(%d)", i) << u"txtOut"_s << i << box << QString() << mainTwips("txtOut", i)
                                       << u"The 'Copy area'"_s << u"Copy area "_s + QString::number(i + 1);
    QTest::newRow("lblFeedback") << u"lblFeedback"_s << -1 << label << u"Start with 'Paste'"_s
                                 << mainTwips("lblFeedback") << u"Feedback information"_s
                                 << u"Start with 'Paste'"_s;
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    QFETCH(QString, tooltip);
    QFETCH(QString, accessibleName);

    QWidget *w = control(name, index);
    QVERIFY2(w, "no single control under this name and index");
    // Ties the object name to the field: a control that carries another one's name or index is
    // found, but is the wrong pointer.
    QCOMPARE(w, member(name, index));
    // The exact class name is compared, so a subclass with its own Q_OBJECT would fail here
    // although the casts below would accept it.
    QCOMPARE(w->metaObject()->className(), kind.toLatin1());
    QCOMPARE(w->geometry(), ControlPlaces::pixels(twips));
    QCOMPARE(w->toolTip(), tooltip);
    QVERIFY(w->isEnabled());
    // True only when the window is shown as well, which init() has seen to.
    QVERIFY(w->isVisible());

    if (auto *b = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(b->text(), text);
        QVERIFY(b->focusPolicy() & Qt::TabFocus);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        QCOMPARE(l->text(), text);
        QCOMPARE(l->focusPolicy(), Qt::NoFocus);
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        QCOMPARE(t->toPlainText(), text);
        QVERIFY(t->focusPolicy() & Qt::TabFocus);
    }

    // This is the interface a screen reader asks, so the name checked is the one it would speak,
    // whether it was set explicitly or derived from the caption.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), accessibleName);
}

void TestMainWindow::window_fixedSizeCentredWithCloseBoxOnly()
{
    QCOMPARE(window->objectName(), u"Main"_s);
    QCOMPARE(window->windowTitle(), u"Zorvane"_s);
    QVERIFY(window->isWindow());
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->windowType(), Qt::Window); // a top-level window has a taskbar button

    // Flags are checked one by one, because windowFlags() also holds the window type and may hold
    // other hints.
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));

    const QSize client(680, 504);
    QCOMPARE(window->size(), client);
    // Equal minimum and maximum sizes are what fixes the window: the resize to 900 x 700 below is
    // clamped back to 680 x 504.
    QCOMPARE(window->minimumSize(), client);
    QCOMPARE(window->maximumSize(), client);
    window->resize(900, 700);
    QCOMPARE(window->size(), client);

    // Placed before the frame is known: centred give or take the frame's width.
    const QPoint offCentre = window->screen()->availableGeometry().center() - window->geometry().center();
    // The window frame adds its own width and height to the client area. With a frame 10 wide and
    // 30 high in total, the centre may be off by 11 and 31 pixels; without a frame, by one pixel
    // for rounding.
    const QSize frame = window->frameGeometry().size() - window->size();
    QVERIFY2(qAbs(offCentre.x()) <= frame.width() + 1 && qAbs(offCentre.y()) <= frame.height() + 1,
             "not centred on the screen");
}

void TestMainWindow::window_defaultFontSystemColoursBlueGuidance()
{
    // The search is recursive, so viewports and scroll bars are checked too, and the window itself
    // is put in front.
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window.get());
    for (QWidget *w : all) {
        // Qt sets this attribute when a widget is given a font of its own. Unset, the widget
        // follows the font of its parent or the application.
        QVERIFY2(!w->testAttribute(Qt::WA_SetFont), qPrintable(w->objectName()));
        if (w != window->lblFeedback)
            QVERIFY2(!w->testAttribute(Qt::WA_SetPalette), qPrintable(w->objectName()));
    }
    // Text boxes keep the default font and, empty, lay text out as the toolkit does.
    for (QPlainTextEdit *box : window->findChildren<QPlainTextEdit *>()) {
        const QFont font = box->document()->defaultFont();
        QCOMPARE(font.family(), box->font().family());
        QCOMPARE(font.pointSizeF(), box->font().pointSizeF());
        // The strategy is compared too because it can switch shaping or kerning off while family
        // and size stay the same.
        QCOMPARE(font.styleStrategy(), box->font().styleStrategy());
    }
    const QColor blue(0, 0, 255);
    // A palette keeps a separate colour for each group. Setting just the active one would let the
    // guidance change colour when the window loses focus or the label is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(window->lblFeedback->palette().color(group, window->lblFeedback->foregroundRole()), blue);
}

void TestMainWindow::window_iconHasBothSizes()
{
    // The sizes listed are those the icon holds as images, so a 32-pixel image scaled down does
    // not stand in for a missing 16-pixel one.
    const QList<QSize> sizes = window->windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    // The 16-colour image is the one shown: its title bar is cyan.
    const QImage image = window->windowIcon().pixmap(QSize(32, 32)).toImage();
    bool cyan = false;
    for (int y = 0; y < image.height() && !cyan; ++y)
        for (int x = 0; x < image.width() && !cyan; ++x)
            cyan = image.pixelColor(x, y) == QColor(0, 255, 255);
    QVERIFY(cyan);
}

void TestMainWindow::start_focusInEmptyPasteArea()
{
    QCOMPARE(QApplication::focusWidget(), window->txtIn);
    QVERIFY(window->cmdPaste->isDefault());
    // The keys go to whatever has the focus, not to txtIn by name, so this shows that a user can
    // type at once. The space must arrive as text too.
    QTest::keyClicks(QApplication::focusWidget(), u"a.JPG b"_s);
    QCOMPARE(window->txtIn->toPlainText(), u"a.JPG b"_s);
}

void TestMainWindow::textBoxes_scrollBothWaysNoWrapNoLimit()
{
    QList<QPlainTextEdit *> boxes{window->txtIn};
    boxes.append(QList<QPlainTextEdit *>(window->txtOut.begin(), window->txtOut.end()));
    // Longer than the 32767 that some text widgets cut at.
    const QString line = u"Subject: "_s + QString(100000, u'x');
    for (QPlainTextEdit *box : boxes) {
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        box->setPlainText(line);
        QCOMPARE(box->toPlainText(), line);
        // A box that wrapped the text would report more than one line here.
        QCOMPARE(box->document()->lineCount(), 1);
        QVERIFY(box->horizontalScrollBar()->maximum() > 0); // one long line scrolls sideways
    }
}

// The rows pick scripts where shaping matters in different ways: joined letters, right-to-left
// order, marks placed on a base letter, kerned pairs and ligatures, and plain ASCII as the simple
// case.
void TestMainWindow::textBoxes_drawTheGlyphsTheToolkitWould_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Arabic") << u"\u0635\u0648\u0631\u0629_\u0627\u0644\u0639\u0627\u0626\u0644\u0629.jpg"_s;
    QTest::newRow("Hebrew") << u"\u05ea\u05de\u05d5\u05e0\u05d4.jpg"_s;
    QTest::newRow("Hebrew with vowel points") << u"\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd.jpg"_s;
    QTest::newRow("Latin with a combining accent") << u"cafe\u0301_creme\u0300.jpg"_s;
    QTest::newRow("ASCII with kerning and ligatures") << u"office_ferry_wave.jpg"_s;
    QTest::newRow("ASCII") << u"img_0001.jpg"_s;
}

void TestMainWindow::textBoxes_drawTheGlyphsTheToolkitWould()
{
    QFETCH(QString, name);
    // The name travels from the fake clipboard through Paste into txtIn, and from there through
    // Generate into the first copy box. The newline closes the name, so the first block of txtIn
    // is the bare name that compareWithToolkit() looks at.
    services->clipboard = name + u"\n"_s;
    window->cmdPaste->click();
    window->cmdGenerate->click();
    QCOMPARE(window->txtOut[0]->toPlainText(), u"Subject: "_s + name);
    compareWithToolkit(*window->txtIn);
    compareWithToolkit(*window->txtOut[0]);
}

void TestMainWindow::typedText_isShapedAsTheToolkitWould_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("short filter") << QStringList{u"img_0001.jpg"_s};
    // A long line keeps its shaped glyphs: the new font must still reach them.
    QStringList many;
    // The number is padded to four digits, as in img_0007.jpg. The filter is then 9 + 100 x 12 +
    // 99 x 3 = 1506 characters long, against 21 for the short row.
    for (int i = 0; i < 100; ++i)
        many.append(u"img_%1.jpg"_s.arg(i, 4, 10, QChar(u'0')));
    QTest::newRow("long filter") << many;
}

void TestMainWindow::typedText_isShapedAsTheToolkitWould()
{
    QFETCH(QStringList, names);
    services->clipboard = names.join(u'\n') + u"\n"_s;
    window->cmdPaste->click();
    window->cmdGenerate->click();
    // The boxes must have settled before their layout is looked at; a false result ends the test
    // here.
    QVERIFY(SettleTextBoxes());
    QPlainTextEdit *area = window->txtOut[0];
    const QString filter = u"Subject: "_s + names.join(u" | "_s);
    QCOMPARE(area->toPlainText(), filter);
    // A layout is expected to keep its shaped glyphs once the text is longer than 256 characters:
    // no for the 21 of the short row, yes for the 1506 of the long one.
    QCOMPARE(area->document()->firstBlock().layout()->cacheEnabled(), filter.size() > 256);
    compareWithToolkit(*area);
    area->setFocus(Qt::OtherFocusReason);
    // Moves the caret to the end of the document, so that the typed characters extend the filter.
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    for (QChar c : u" | \u0635\u0648\u0631\u0629.jpg"_s) {
        // The event is built by hand because the letters have no plain ASCII key to click. The box
        // inserts the text the event carries, and Key_unknown matches no shortcut.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(area, &key);
    }
    QCOMPARE(area->toPlainText(), filter + u" | \u0635\u0648\u0631\u0629.jpg"_s);
    // The line now mixes left-to-right and right-to-left text, so glyphs shaped before the edit
    // would no longer match a fresh layout.
    compareWithToolkit(*area);
    // Shaping turned on, and the edit still reaches the clipboard whole.
    window->cmdCopy[0]->click();
    QCOMPARE(services->clipboard, filter + u" | \u0635\u0648\u0631\u0629.jpg"_s);
}

// Whether a paint event got through to the toolkit's own paint.
class PaintSeen final : public QObject
{
public:
    bool seen = false;

protected:
    // Returning false lets the event go on to the widget, so the spy watches without changing the
    // painting. seen is never reset here, so one spy answers for a single grab.
    bool eventFilter(QObject *, QEvent *Event) override
    {
        seen = seen || Event->type() == QEvent::Paint;
        return false;
    }
};

void TestMainWindow::longLine_paintedAsTheToolkitWould_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<double>("scrolled"); // share of the scroll range
    QTest::addColumn<QString>("state");
    // False: the long-line painter must do the painting itself and keep the event. True: it must
    // pass the event on, as for focus, a selection, a drag, Arabic or a short line.
    QTest::addColumn<bool>("byToolkit");
    QTest::newRow("at the start") << QString() << 0.0 << QString() << false;
    QTest::newRow("scrolled to the middle") << QString() << 0.5 << QString() << false;
    QTest::newRow("scrolled to the end") << QString() << 1.0 << QString() << false;
    QTest::newRow("disabled") << QString() << 0.3 << u"disabled"_s << false;
    QTest::newRow("with focus") << QString() << 0.0 << u"focus"_s << true;
    QTest::newRow("with a selection") << QString() << 0.0 << u"selection"_s << true;
    QTest::newRow("a drag over it") << QString() << 0.0 << u"drag"_s << true;
    QTest::newRow("Arabic in the line") << u"\u0635\u0648\u0631\u0629.jpg"_s << 0.0 << QString() << true;
    // "short" is a marker, not a name to insert: the test answers it by using 3 names in place of
    // 2500.
    QTest::newRow("short line") << u"short"_s << 0.0 << QString() << true;
}

// The copy area draws only the stretch of a long line in view: the pixels
// must be the toolkit's, wherever the line is scrolled to.
void TestMainWindow::longLine_paintedAsTheToolkitWould()
{
    QFETCH(QString, extra);
    QFETCH(double, scrolled);
    QFETCH(QString, state);
    QFETCH(bool, byToolkit);
    // Kerned pairs ("re", "ro", "y."), a ligature ("ff"), upper and lower case.
    const QStringList kinds{u"office_ferry_wave.jpg"_s, u"holiday 000123.JPG"_s, u"DSC01234.JPG"_s,
                            u"PXL_20230714_153012.jpg"_s, u"IMG_4821.jpg"_s};
    QStringList names;
    for (int i = 0; i < (extra == u"short"_s ? 3 : 2500); ++i)
        names.append(kinds[i % kinds.size()]);
    if (extra != u"short"_s && !extra.isEmpty())
        names.insert(1, extra);
    services->clipboard = names.join(u'\n') + u"\n"_s;
    window->cmdPaste->click();
    window->cmdGenerate->click();
    QVERIFY(SettleTextBoxes());
    QPlainTextEdit *area = window->txtOut[0];
    // An empty document counts one character, so this shows that the box was really filled.
    QVERIFY(area->document()->characterCount() > 20);
    QScrollBar *bar = area->horizontalScrollBar();
    // The share is taken of the scroll range and cut to a whole number: 0.5 of a maximum of 10001
    // gives 5000.
    bar->setValue(int(bar->maximum() * scrolled));
    if (state == u"disabled"_s)
        area->setEnabled(false);
    if (state == u"focus"_s)
        area->setFocus(Qt::OtherFocusReason);
    if (state == u"selection"_s) {
        QTextCursor cursor = area->textCursor();
        cursor.setPosition(3);
        // The anchor stays at 3 while the position moves to 12, which selects the nine characters
        // "ject: off".
        cursor.setPosition(12, QTextCursor::KeepAnchor);
        area->setTextCursor(cursor);
    }
    QWidget *view = area->viewport();
    // The drag event holds a pointer to this data and does not own it, so it is declared outside
    // the branch and lives until after the leave event.
    QMimeData dragged;
    dragged.setText(u"a.jpg"_s);
    if (state == u"drag"_s) {
        QDragEnterEvent enter(QPoint(20, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
    }
    QObject *ours = nullptr;
    // The painter is found among the box's children by its class name, so the test needs no header
    // for it.
    for (QObject *child : area->findChildren<QObject *>())
        if (qstrcmp(child->metaObject()->className(), "LongLinePainter") == 0)
            ours = child;
    QVERIFY(ours);
    // The spy sits behind the long-line painter: it sees what reaches the toolkit.
    PaintSeen spy;
    // Qt calls the filter installed last first. Taking the painter off and putting it back after
    // the spy makes it run ahead of the spy, which then sees just the events the painter lets
    // through.
    view->removeEventFilter(ours);
    view->installEventFilter(&spy);
    view->installEventFilter(ours);
    const QImage fast = view->grab().toImage();
    // Checked before the second grab, because that one reaches the toolkit in any case and would
    // set seen.
    QCOMPARE(spy.seen, byToolkit);
    // With the painter off, the same view in the same state is drawn by the toolkit alone, which
    // gives the reference picture.
    view->removeEventFilter(ours);
    const QImage toolkit = view->grab().toImage();
    view->installEventFilter(ours);
    view->removeEventFilter(&spy);
    // Ends the drag in the box while the dragged data still exists.
    if (state == u"drag"_s) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(view, &leave);
    }
    // In these rows the toolkit painted both pictures, so comparing them would show nothing about
    // the painter.
    if (byToolkit)
        return;
    // Two blank pictures would be equal as well, so at least one pixel must differ from the
    // background before the comparison counts.
    bool ink = false;
    const QColor base = area->palette().color(QPalette::Base);
    for (int y = 0; y < fast.height() && !ink; ++y)
        for (int x = 0; x < fast.width() && !ink; ++x)
            ink = fast.pixelColor(x, y) != base;
    QVERIFY(ink);
    QCOMPARE(fast, toolkit);
}

void TestMainWindow::tab_cyclesInTableOrderBothWays()
{
    const QList<QWidget *> order = tabCycle();
    QCOMPARE(QApplication::focusWidget(), order.constFirst());
    // The loop runs one step past the last control: with 16 stops, step 16 gives index 0 and
    // checks that the focus wraps round to the first.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order.at(i % order.size()));
    }
    // Starts from the first control again, so the first step back must wrap to the last one.
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order.at(i));
    }
    // Tab moved on and left nothing behind in the text areas.
    QVERIFY(window->txtIn->toPlainText().isEmpty());
    for (QPlainTextEdit *box : window->txtOut)
        QVERIFY(box->toPlainText().isEmpty());
}

void TestMainWindow::keys_pressTheRightButton_data()
{
    QTest::addColumn<QString>("focusName");
    QTest::addColumn<int>("focusIndex");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("pressedName");
    QTest::addColumn<int>("pressedIndex");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Enter in paste area: Paste")
        << u"txtIn"_s << -1 << int(Qt::Key_Return) << none << u"cmdPaste"_s << -1;
    // The keypad key has its own code, Key_Enter, apart from Key_Return, and must reach the
    // default button too.
    QTest::newRow("keypad Enter in copy area: Paste")
        << u"txtOut"_s << 2 << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
        << u"cmdPaste"_s << -1;
    // A focused button takes Enter for itself, ahead of the default button Paste.
    QTest::newRow("Enter on Generate")
        << u"cmdGenerate"_s << -1 << int(Qt::Key_Return) << none << u"cmdGenerate"_s << -1;
    QTest::newRow("Enter on Copy 4") << u"cmdCopy"_s << 3 << int(Qt::Key_Return) << none << u"cmdCopy"_s << 3;
    QTest::newRow("Enter on Exit") << u"cmdExit"_s << -1 << int(Qt::Key_Return) << none << u"cmdExit"_s << -1;
    QTest::newRow("Space on Clear") << u"cmdClear"_s << -1 << int(Qt::Key_Space) << none << u"cmdClear"_s
                                    << -1;
    QTest::newRow("Space on About") << u"cmdAbout"_s << -1 << int(Qt::Key_Space) << none << u"cmdAbout"_s
                                    << -1;
    QTest::newRow("Space on Copy 1") << u"cmdCopy"_s << 0 << int(Qt::Key_Space) << none << u"cmdCopy"_s << 0;
    QTest::newRow("Esc in paste area: Exit")
        << u"txtIn"_s << -1 << int(Qt::Key_Escape) << none << u"cmdExit"_s << -1;
    QTest::newRow("Esc in copy area: Exit")
        << u"txtOut"_s << 4 << int(Qt::Key_Escape) << none << u"cmdExit"_s << -1;
    QTest::newRow("Esc on Generate: Exit")
        << u"cmdGenerate"_s << -1 << int(Qt::Key_Escape) << none << u"cmdExit"_s << -1;
    QTest::newRow("Alt+X in paste area: Exit")
        << u"txtIn"_s << -1 << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::AltModifier) << u"cmdExit"_s << -1;
    QTest::newRow("Alt+X in copy area: Exit")
        << u"txtOut"_s << 0 << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::AltModifier) << u"cmdExit"_s << -1;
    QTest::newRow("Alt+X on Paste: Exit") << u"cmdPaste"_s << -1 << int(Qt::Key_X)
                                          << Qt::KeyboardModifiers(Qt::AltModifier) << u"cmdExit"_s << -1;
}

void TestMainWindow::keys_pressTheRightButton()
{
    QFETCH(QString, focusName);
    QFETCH(int, focusIndex);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, pressedName);
    QFETCH(int, pressedIndex);

    QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    // Paste, Clear, Generate, About, Exit and five Copy buttons. The spies are made in the same
    // order, so an index into one list serves for the other.
    QCOMPARE(buttons.size(), 10);
    // Held by pointer because a QSignalSpy cannot be copied.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton *b : buttons)
        spies.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::clicked));

    QWidget *focus = member(focusName, focusIndex);
    focus->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);

    QWidget *expected = member(pressedName, pressedIndex);
    // A control that is no button gives -1, which becomes a huge size_t; at() then throws, where
    // [] would read out of range.
    const auto pressed = buttons.indexOf(expected);
    QTRY_COMPARE(spies.at(size_t(pressed))->count(), 1); // Alt+X clicks after a short animation
    // A wait that proves an absence: no second click and no other button
    // once the animation is over.
    QTest::qWait(150);
    for (size_t i = 0; i < spies.size(); ++i)
        QCOMPARE(spies[i]->count(), qsizetype(i == size_t(pressed)));
    // The program must be ending in the rows that press Exit, and in no other row.
    QCOMPARE(services->ending, expected == window->cmdExit);
    if (auto *box = qobject_cast<QPlainTextEdit *>(focus))
        QVERIFY2(box->toPlainText().isEmpty(), "the key went into the text area");
}

void TestMainWindow::close_endsTheProgram()
{
    // close() returns false if the window refuses, so this shows it was accepted; closing must
    // mark the program as ending, as the Exit button does.
    QVERIFY(window->close());
    QVERIFY(services->ending);
    QVERIFY(!window->isVisible());
}

void TestMainWindow::close_duringScanStopsItWithoutMessage()
{
    // Enough names for all five copy areas and a capacity message after them.
    QString list;
    for (int i = 0; i < 15000; ++i)
        list += u"pic"_s + QString::number(i) + u".jpg\n"_s;
    services->clipboard = list;
    window->cmdPaste->click();
    // The hook runs inside the click on Generate, whenever the scan lets waiting events through,
    // so the window closes in the middle of the scan. It belongs to the fake of this test and goes
    // away with it.
    services->onPump = [this] {
        if (services->pumps == 3)
            window->close();
    };
    window->cmdGenerate->click();
    QVERIFY(services->ending);
    // A count still at 3 shows that the scan did not pump again after the close.
    QCOMPARE(services->pumps, 3);
    QVERIFY(services->messages.isEmpty());
    QVERIFY(!window->isVisible());
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
