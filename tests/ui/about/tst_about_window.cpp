// The About window on the offscreen platform, opened from Main's About
// button with a modal showing of its own: its control table, the etched
// rule and the icon as painted, the labels' text fitting its boxes, the
// texts Form_Load writes at every opening, the keys that close it, System
// Info leaving it open, and About pressed from inside Generate's pump.
#include "program_texts.h"
#include "control_places.h"
#include "ui/about/about_window.h"
#include "fake_desktop_services.h"
#include "fake_registry.h"
#include "ui/controls/focus_ring.h"
#include "ui/controls/line_control.h"
#include "ui/main/main_window.h"
#include "core/module1.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using ControlPlaces::aboutTwips;
using namespace ProgramText;

namespace {

// The fake services, with a real modal showing, and an identity that a
// test can change between two openings.
class ModalServices final : public FakeDesktopServices
{
public:
    // This identity is what the control table expects: lblTitle reads "Zorvane", and version {1,
    // 0, 3} gives ProgramText::Version. A test that changes either must set it before the opening
    // it wants to affect.
    QString title = u"Zorvane"_s;
    AppVersionNumbers version{1, 0, 3};
    // What the window showed at the moment it became visible, per opening.
    QStringList shown;

    // How often the window was closed through cmdOK_Click, whichever way.
    int closes = 0;

    // Runs a nested event loop and returns once the dialog is done. A click on About therefore
    // blocks its caller until the window closes, and withAboutOpen is built around that.
    void ShowModal(QDialog &Window) override { Window.exec(); }
    // Ends the loop that ShowModal runs. The count lets a test tell one closing from a closing
    // handled twice.
    void CloseWindow(QDialog &Window) override
    {
        ++closes;
        Window.done(QDialog::Accepted);
    }
    QString AppTitle() override { return title; }
    AppVersionNumbers AppVersion() override { return version; }
};

// Records the window's texts when it is shown, before it reaches the screen.
class ShowWatcher final : public QObject
{
public:
    // Keeps a reference to the caller's list, so the list must outlive the watcher. The test that
    // uses it declares the list first for that reason.
    explicit ShowWatcher(QStringList &Shown) : shown(Shown) { }

protected:
    // A filter sees an event before the watched object does, so the texts recorded here were
    // already set when the Show event was sent. Texts set later, in reaction to the event, would
    // be missed.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show) {
            // The cast is unchecked: install this filter on a frmAbout and on nothing else.
            const auto &about = static_cast<const frmAbout &>(*Watched);
            shown.append(about.windowTitle() + u" | "_s + about.lblTitle->text() + u" | "_s
                         + about.lblVersion->text());
        }
        // False passes the event on to the window; true would swallow it.
        return false;
    }

private:
    QStringList &shown;
};

QRect twipsToPixels(const QRect &Twips)
{
    return ControlPlaces::pixels(Twips);
}

} // namespace

// Each test function, and each data row, gets its own main window and fakes through init() and
// cleanup(). Checks on the open dialog run inside withAboutOpen, because the click that opens
// About does not return until it has closed. Checks on what it left behind come after that call.
class TestAboutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void window_fixedModalDialogCentredOnMain();
    void window_defaultFontsBlackTextDefaultVersionColour();
    void tabOrder_followsTheTable();
    void line1_drawsTheEtchedRule();
    void picIcon_showsTheIconWithItsMask();
    void labels_wrapAtWordsAndFitTheirBoxes_data();
    void labels_wrapAtWordsAndFitTheirBoxes();
    void buttons_captionsFitTheirButtons();
    void open_formLoadSetsTextsBeforeShowingEveryTime();
    void open_focusOnOkAndOkIsDefault();
    void open_screenReaderGetsTitleVersionAndIconButNoFocusRing();
    void close_byKeyOrButtonLeavesMainAsItWas_data();
    void close_byKeyOrButtonLeavesMainAsItWas();
    void keys_enterOnSystemInfoAndAltSPressSystemInfo_data();
    void keys_enterOnSystemInfoAndAltSPressSystemInfo();
    void sysInfo_leavesTheWindowOpenInEveryOutcome_data();
    void sysInfo_leavesTheWindowOpenInEveryOutcome();
    void about_insideGeneratesPumpHoldsTheScanUntilClosed();

private:
    // Presses About and runs Act once the About window is up and active;
    // returns when the About window has closed.
    void withAboutOpen(const std::function<void(frmAbout &)> &Act);
    // The dialog as a direct child of Main, for looking at it while it is closed. It has to exist
    // already, so call this after a first opening.
    frmAbout &about() const;

    // Main is given references to the three objects below it in the making, so they are declared
    // ahead of window and, destroyed in reverse order, outlive it.
    std::unique_ptr<ModalServices> services;
    std::unique_ptr<FakeRegistry> keys;
    std::unique_ptr<Module1> pasted;
    std::unique_ptr<Main> window;
};

// Runs before each test and each data row, so no clipboard text, message or count carries over
// from one to the next.
void TestAboutWindow::init()
{
    services = std::make_unique<ModalServices>();
    keys = std::make_unique<FakeRegistry>();
    pasted = std::make_unique<Module1>();
    window = std::make_unique<Main>(*services, *pasted, *keys);
    window->show();
    // Focus and key checks depend on an active window, so a test does not start until the platform
    // has activated this one.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestAboutWindow::cleanup()
{
    // The window goes first, while the services, registry and pasted data it refers to still
    // exist.
    window.reset();
    pasted.reset();
    keys.reset();
    services.reset();
}

// The callback is queued before the click, and the dialog's own event loop then delivers it. Act
// must close the window itself. If a check in Act fails, Act returns early with the window still
// open, and the ten-second timer ends the wait.
void TestAboutWindow::withAboutOpen(const std::function<void(frmAbout &)> &Act)
{
    bool ran = false;
    QTimer::singleShot(0, this, [&Act, &ran] {
        // The cast gives null both when nothing is modal and when the modal window is some other
        // dialog, so either case fails the check below.
        auto *dialog = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "About opened no modal window");
        // Whatever the test does, the window closes in the end.
        QTimer::singleShot(10000, dialog, [dialog] { dialog->done(QDialog::Rejected); });
        // A transient window counts as active along with its parent: wait for the dialog itself.
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        // Set after the wait for activation and before Act. A failed check above leaves the lambda
        // early, ran stays false, and the test fails below instead of passing without having run
        // Act.
        ran = true;
        Act(*dialog);
    });
    // Does not return until the dialog has closed; the queued callback runs inside this call.
    window->cmdAbout->click();
    QVERIFY(ran);
    QVERIFY(!QApplication::activeModalWidget());
}

// The lookup is by object name as well as type, so renaming the dialog breaks it. A missing dialog
// stops at the assertion in builds that have assertions on.
frmAbout &TestAboutWindow::about() const
{
    auto *dialog = window->findChild<frmAbout *>(u"frmAbout"_s, Qt::FindDirectChildrenOnly);
    Q_ASSERT(dialog);
    return *dialog;
}

void TestAboutWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");

    const QString button = u"QPushButton"_s, label = u"QLabel"_s;
    // The empty text is a placeholder: controls() does not compare text for picIcon, which shows a
    // picture.
    QTest::newRow("picIcon") << u"picIcon"_s << label << QString() << aboutTwips("picIcon");
    QTest::newRow("cmdOK") << u"cmdOK"_s << button << u"OK"_s << aboutTwips("cmdOK");
    // The ampersand marks S as the access key. It belongs to the button's text but not to the name
    // a screen reader gets.
    QTest::newRow("cmdSysInfo") << u"cmdSysInfo"_s << button << u"&System Info..."_s
                                << aboutTwips("cmdSysInfo");
    QTest::newRow("lblDescription") << u"lblDescription"_s << label << Description
                                    << aboutTwips("lblDescription");
    QTest::newRow("lblTitle") << u"lblTitle"_s << label << u"Zorvane"_s << aboutTwips("lblTitle");
    QTest::newRow("lblVersion") << u"lblVersion"_s << label << ProgramText::Version
                                << aboutTwips("lblVersion");
    QTest::newRow("lblDisclaimer") << u"lblDisclaimer"_s << label << Disclaimer
                                   << aboutTwips("lblDisclaimer");
}

void TestAboutWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, twips);

    withAboutOpen([&](frmAbout &About) {
        // The search asks for a list so that a second control of the same name fails the size
        // check; findChild would return one of them and hide the other.
        const QList<QWidget *> found = About.findChildren<QWidget *>(name, Qt::FindDirectChildrenOnly);
        QCOMPARE(found.size(), 1);
        QWidget *w = found.constFirst();
        // Compares the exact class name, so even a subclass of QLabel or QPushButton with its own
        // meta-object would fail here.
        QCOMPARE(w->metaObject()->className(), kind.toLatin1());
        QCOMPARE(w->geometry(), twipsToPixels(twips));
        QVERIFY(w->isVisible());
        QVERIFY(w->isEnabled());
        QVERIFY(w->toolTip().isEmpty());
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            QCOMPARE(b->text(), text);
            // The accessible name is the caption without its ampersand: "&System Info..." must be
            // given as "System Info...".
            QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name),
                     QString(text).remove(u'&'));
        } else if (auto *l = qobject_cast<QLabel *>(w); l && name != u"picIcon") {
            QCOMPARE(l->text(), text);
            QCOMPARE(l->textFormat(), Qt::PlainText);
            QCOMPARE(l->alignment(), Qt::AlignLeft | Qt::AlignTop);
        }
        // Closing the window is part of each callback: it ends the modal loop and lets
        // withAboutOpen return.
        About.cmdOK->click();
    });
}

void TestAboutWindow::window_fixedModalDialogCentredOnMain()
{
    withAboutOpen([this](frmAbout &About) {
        QCOMPARE(About.objectName(), u"frmAbout"_s);
        // Its parent makes it transient for the main window: no task-bar button of its own.
        QCOMPARE(About.parentWidget(), window.get());
        QCOMPARE(About.windowType(), Qt::Dialog);
        QVERIFY(About.isModal());
        QCOMPARE(About.windowModality(), Qt::ApplicationModal);
        const Qt::WindowFlags flags = About.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!About.isSizeGripEnabled());

        const QSize client(382, 237);
        QCOMPARE(About.size(), client);
        QCOMPARE(About.minimumSize(), client);
        QCOMPARE(About.maximumSize(), client);
        // With minimum and maximum equal, the request for 500 x 400 is clamped back to 382 x 237.
        About.resize(500, 400);
        QCOMPARE(About.size(), client);

        // Modal: a key the window system sends to the main window does not reach it (Esc would end the
        // program).
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        // Both keys go to the window handle and not to a widget, because modality is applied on
        // that path; a key sent straight to a widget would go round it. The letter shows that
        // ordinary typing is held back too, since txtIn must stay empty.
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        QVERIFY(!services->ending);
        QVERIFY(window->txtIn->toPlainText().isEmpty());
        QVERIFY(About.isVisible());

        // Integer centres round: a width of 382 has its centre at offset 190 and not 190.5. One
        // pixel of difference each way is therefore allowed.
        const QPoint offCentre = window->geometry().center() - About.geometry().center();
        QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1, "not centred on the main window");
        About.cmdOK->click();
    });
}

void TestAboutWindow::window_defaultFontsBlackTextDefaultVersionColour()
{
    withAboutOpen([](frmAbout &About) {
        // findChildren goes through all levels but leaves out the window itself, which is added so
        // that its own font is checked too.
        QList<QWidget *> all = About.findChildren<QWidget *>();
        all.prepend(&About);
        for (QWidget *w : all)
            QVERIFY2(!w->testAttribute(Qt::WA_SetFont), qPrintable(w->objectName()));
        // The colour is checked in all three groups, as a palette can hold a different text colour
        // for an inactive window or a disabled label.
        for (QLabel *l : {About.lblDescription, About.lblTitle, About.lblDisclaimer})
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                QCOMPARE(l->palette().color(group, QPalette::WindowText), QColor(0, 0, 0));
        // The attribute is off as long as the label has no palette of its own, so its colour
        // follows the application's. The three labels above must be black whatever the application
        // uses.
        QVERIFY(!About.lblVersion->testAttribute(Qt::WA_SetPalette));
        QCOMPARE(About.lblVersion->palette().color(QPalette::WindowText),
                 QApplication::palette(About.lblVersion).color(QPalette::WindowText));
        // The casts give the braced list a single element type; from mixed pointer types the loop
        // could not deduce one.
        for (QWidget *w : {static_cast<QWidget *>(&About), static_cast<QWidget *>(About.cmdOK),
                           static_cast<QWidget *>(About.cmdSysInfo), static_cast<QWidget *>(About.picIcon)})
            QVERIFY2(!w->testAttribute(Qt::WA_SetPalette), qPrintable(w->objectName()));
        About.cmdOK->click();
    });
}

void TestAboutWindow::tabOrder_followsTheTable()
{
    withAboutOpen([](frmAbout &About) {
        // Tab index 0 to 6, labels and the picture included.
        const QList<QWidget *> table{About.cmdOK,          About.picIcon,       About.cmdSysInfo,
                                     About.lblDescription, About.lblDisclaimer, About.lblTitle,
                                     About.lblVersion};
        // A control's position in the list is its expected index: cmdOK has 0, lblVersion has 6.
        for (qsizetype i = 0; i < table.size(); ++i)
            QCOMPARE(table[i]->property("TabIndex"), QVariant(int(i)));

        // Only the buttons take the focus.
        for (QWidget *c : table)
            QCOMPARE(bool(c->focusPolicy() & Qt::TabFocus), qobject_cast<QPushButton *>(c) != nullptr);
        QCOMPARE(QApplication::focusWidget(), About.cmdOK);
        // Tab goes from OK to System Info and back, skipping picIcon although its index 1 lies
        // between their 0 and 2. Backtab from OK wraps round to System Info.
        QTest::keyClick(About.cmdOK, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), About.cmdSysInfo);
        QTest::keyClick(About.cmdSysInfo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), About.cmdOK);
        QTest::keyClick(About.cmdOK, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), About.cmdSysInfo);
        About.cmdOK->click();
    });
}

void TestAboutWindow::line1_drawsTheEtchedRule()
{
    withAboutOpen([](frmAbout &About) {
        // Both lines carry the same object name, so the Index property is what ties each to its
        // place in the Line1 array.
        const QList<LineControl *> lines = About.findChildren<LineControl *>(u"Line1"_s);
        QCOMPARE(lines.size(), 2);
        for (LineControl *l : lines)
            QCOMPARE(l, About.Line1[l->property("Index").toInt()]);
        // Line1(1): (90, 2445) to (5654, 2445), 1 pixel; Line1(0): (105, 2460) to (5654, 2460), 2 pixels.
        QCOMPARE(About.Line1[1]->geometry(), QRect(6, 163, 376 - 6 + 1, 1));
        QCOMPARE(About.Line1[1]->colour(), QColor(128, 128, 128));
        // At 15 twips to the pixel, 105 becomes 7, 2460 becomes 164, and 5654 becomes 376.9, cut
        // to 376. Both end pixels count, so the width is 376 - 7 + 1 = 370. The height of 2 covers
        // rows 164 and 165.
        QCOMPARE(About.Line1[0]->geometry(), QRect(7, 164, 376 - 7 + 1, 2));
        QCOMPARE(About.Line1[0]->colour(), QColor(255, 255, 255));
        QCOMPARE(About.Line1[0]->focusPolicy(), Qt::NoFocus);

        // As painted: grey over white, each ending at the pixel of x = 5654.
        const QImage image = About.grab().toImage();
        const QColor grey(128, 128, 128), white(255, 255, 255);
        // Sampled in the grey line's row but left of its start, so it shows the bare window.
        const QColor background = image.pixelColor(3, 163);
        // Were the background equal to one of the rule's colours, the checks for where the rule
        // ends would prove nothing.
        QVERIFY(background != grey && background != white);
        for (int x = 6; x <= 376; ++x) {
            QCOMPARE(image.pixelColor(x, 163), grey);
            // The white line starts one pixel further right than the grey one, so at x = 6 the row
            // below the grey is still background.
            if (x >= 7) {
                QCOMPARE(image.pixelColor(x, 164), white);
                QCOMPARE(image.pixelColor(x, 165), white);
            }
        }
        // The pixels just beyond both ends of each line, then one in the row above the rule and
        // one in the row below it.
        for (const QPoint p : {QPoint(5, 163), QPoint(377, 163), QPoint(6, 164), QPoint(377, 164),
                               QPoint(100, 162), QPoint(100, 166)})
            QCOMPARE(image.pixelColor(p), background);
        About.cmdOK->click();
    });
}

void TestAboutWindow::picIcon_showsTheIconWithItsMask()
{
    withAboutOpen([](frmAbout &About) {
        const QImage icon(u":/icon/zorvane_32x32_16.xpm"_s);
        // An image that failed to load has size 0 x 0, so this also catches a missing resource.
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(icon.hasAlphaChannel());
        // Both sides are brought to one pixel format, so the comparison does not depend on how the
        // pixmap stores its image.
        QCOMPARE(About.picIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 icon.convertToFormat(QImage::Format_ARGB32));
        // Sized to its picture: the 32 x 32 image inside a 2-pixel sunken edge.
        QCOMPARE(About.picIcon->frameWidth(), 2);
        QCOMPARE(About.picIcon->contentsRect(), QRect(2, 2, 32, 32));

        // Painted: every opaque pixel of the icon as drawn, the background where it is masked.
        const QImage shot = About.grab(About.picIcon->geometry()).toImage();
        const QColor background = About.palette().color(QPalette::Window);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QColor drawn = icon.pixelColor(x, y);
                const QColor expected = drawn.alpha() == 0 ? background : drawn;
                // The offset of 2 steps over the sunken edge: icon pixel (0, 0) is at (2, 2) in
                // the grabbed picture. rgb() leaves alpha out of the comparison.
                QCOMPARE(shot.pixelColor(x + 2, y + 2).rgb(), expected.rgb());
            }
        About.cmdOK->click();
    });
}

void TestAboutWindow::labels_wrapAtWordsAndFitTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::newRow("lblDescription") << u"lblDescription"_s << 2;
    QTest::newRow("lblDisclaimer") << u"lblDisclaimer"_s << 3;
    QTest::newRow("lblTitle") << u"lblTitle"_s << 1;
    QTest::newRow("lblVersion") << u"lblVersion"_s << 1;
}

void TestAboutWindow::labels_wrapAtWordsAndFitTheirBoxes()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    withAboutOpen([&](frmAbout &About) {
        // The expected line counts and the fit in pixels hold for 96 dots per inch; at another
        // density the font would have another pixel size.
        QCOMPARE(About.screen()->logicalDotsPerInchY(), 96.0);
        auto *l = About.findChild<QLabel *>(name);
        QVERIFY(l->wordWrap());
        QVERIFY(!l->testAttribute(Qt::WA_SetFont));
        const QString text = l->text();
        const QRect box = l->contentsRect();

        // Laid out as the label lays it out: its font, its width, wrapped at words.
        QTextLayout layout(text, l->font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        QStringList texts;
        // createLine returns an invalid line once the text is used up, which ends the loop.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line is measured: this call decides how much text
            // the line takes, and with it the start, length and height read below.
            line.setLineWidth(box.width());
            // WordWrap does not break inside a word. A word too long for the label would stick out
            // past the edge, and this catches it.
            QVERIFY2(line.naturalTextWidth() <= box.width(), "a word is wider than the label");
            height += line.height();
            texts.append(text.mid(line.textStart(), line.textLength()));
            // Each line after the first must follow a space, which shows that the break fell
            // between words.
            if (line.textStart() > 0)
                QCOMPARE(text.at(line.textStart() - 1), u' ');
        }
        layout.endLayout();
        // The pieces put together must give the whole text, with the space at each break counted
        // to the line it ends. Otherwise the line count below could be right for a text with parts
        // missing.
        QCOMPARE(texts.join(QString()), text);
        QCOMPARE(texts.size(), lines);
        QVERIFY2(height <= box.height(),
                 qPrintable(u"needs "_s + QString::number(height) + u" of "_s + QString::number(box.height())
                            + u" pixels: "_s + texts.join(u" / "_s)));
        // And by the label's own measure.
        QVERIFY(l->heightForWidth(l->width()) <= l->height());
        About.cmdOK->click();
    });
}

void TestAboutWindow::buttons_captionsFitTheirButtons()
{
#ifdef Q_OS_WIN
    // QSKIP leaves the function, so on Windows no window is opened here.
    QSKIP("the offscreen platform hints fully on Windows: whether a caption fits is Linux's alone");
#endif
    withAboutOpen([](frmAbout &About) {
        for (QPushButton *b : {About.cmdOK, About.cmdSysInfo}) {
            // At the default font "System Info..." takes 82 of its button's 83 pixels.
            const int width = b->fontMetrics().horizontalAdvance(b->text().remove(u'&'));
            QVERIFY2(width <= b->width(), qPrintable(b->objectName()));
            QVERIFY(b->fontMetrics().height() <= b->height());
        }
        About.cmdOK->click();
    });
}

void TestAboutWindow::open_formLoadSetsTextsBeforeShowingEveryTime()
{
    window->cmdAbout->setFocus(Qt::OtherFocusReason);
    QStringList shown;
    ShowWatcher watcher(shown);
    // This first opening goes unwatched: it makes sure the dialog exists, so that the filter can
    // be installed on it. That is why three openings leave two entries in shown.
    withAboutOpen([](frmAbout &About) { About.cmdOK->click(); });
    about().installEventFilter(&watcher);
    // Never seen: the design-time texts, before any opening.
    QCOMPARE(about().lblDescription->text(), Description);

    // A second opening loads it afresh: the texts come from the identity again.
    services->title = u"Other"_s;
    // The two-digit 10 shows that each part of the version is written out in full: "Version
    // 2.10.0".
    services->version = {2, 10, 0};
    withAboutOpen([](frmAbout &About) { About.cmdOK->click(); });
    services->title = u"Zorvane"_s;
    services->version = {1, 0, 3};
    withAboutOpen([](frmAbout &About) { About.cmdOK->click(); });
    QCOMPARE(shown,
             (QStringList{u"About Other | Other | Version 2.10.0"_s,
                          u"About Zorvane | Zorvane | Version 1.0.3"_s}));
    QCOMPARE(window->findChildren<frmAbout *>().size(), 1); // one instance for the run
}

void TestAboutWindow::open_focusOnOkAndOkIsDefault()
{
    // Left on System Info at the first closing; the next opening starts on OK again.
    withAboutOpen([](frmAbout &About) {
        QCOMPARE(QApplication::focusWidget(), About.cmdOK);
        QVERIFY(About.cmdOK->isDefault());
        QVERIFY(!About.cmdSysInfo->isDefault());
        QTest::keyClick(About.cmdOK, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), About.cmdSysInfo);
        // Closes the window while System Info still has the focus, so the second opening shows
        // whether the focus is put back on OK.
        QTest::keyClick(About.cmdSysInfo, Qt::Key_Escape);
    });
    withAboutOpen([](frmAbout &About) {
        QCOMPARE(QApplication::focusWidget(), About.cmdOK);
        QVERIFY(About.cmdOK->isDefault());
        QVERIFY(!About.cmdSysInfo->isDefault());
        About.cmdOK->click();
    });
}

void TestAboutWindow::open_screenReaderGetsTitleVersionAndIconButNoFocusRing()
{
    // A screen reader reads out labels of three words or more only: the
    // window's description carries the title and the version, set anew at
    // each opening.
    services->title = u"Other"_s;
    services->version = {2, 10, 0};
    withAboutOpen([](frmAbout &About) {
        QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(&About);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Description), u"Other, Version 2.10.0"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(About.picIcon)->text(QAccessible::Name), u"Other"_s);
        // The ring has to be visible first; otherwise its absence among the accessible children
        // could come merely from its being hidden.
        QVERIFY(About.focusRing->isVisible());
        for (int i = 0; i < dialog->childCount(); ++i)
            QVERIFY(dialog->child(i)->object() != About.focusRing);
        QCOMPARE(dialog->childCount(), 9); // the table's seven controls and the two lines
        About.cmdOK->click();
    });
    services->title = u"Zorvane"_s;
    services->version = {1, 0, 3};
    withAboutOpen([](frmAbout &About) {
        QCOMPARE(QAccessible::queryAccessibleInterface(&About)->text(QAccessible::Description),
                 u"Zorvane, "_s + ProgramText::Version);
        About.cmdOK->click();
    });
}

void TestAboutWindow::close_byKeyOrButtonLeavesMainAsItWas_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("OK clicked") << u"click"_s;
    QTest::newRow("Enter") << u"enter"_s;
    QTest::newRow("keypad Enter") << u"keypad"_s;
    QTest::newRow("Esc") << u"escape"_s;
    QTest::newRow("Esc on System Info") << u"escapeOnSysInfo"_s;
    QTest::newRow("Space on OK") << u"space"_s;
    QTest::newRow("title bar close box") << u"close"_s;
}

void TestAboutWindow::close_byKeyOrButtonLeavesMainAsItWas()
{
    QFETCH(QString, way);
    // Gives the main window contents that a closing could disturb: pasted names in txtIn and,
    // below, a text of the test's own in an output box.
    services->clipboard = u"a.jpg b.jpg"_s;
    window->cmdPaste->click();
    window->txtOut[2]->setPlainText(u"typed by hand"_s);
    // With the cursor at the end, the letter typed after the closing is appended, and the last
    // comparison can expect the old text plus "c".
    window->txtIn->moveCursor(QTextCursor::End);
    // Collects all that is compared before and after. The text of txtIn comes first, and the last
    // check relies on that through constFirst().
    const auto texts = [this] {
        QStringList all{window->txtIn->toPlainText(), window->lblStatus->text(), window->lblFeedback->text(),
                        window->windowTitle()};
        for (const QPlainTextEdit *box : window->txtOut)
            all.append(box->toPlainText());
        return all;
    };
    const QStringList before = texts();

    withAboutOpen([&way](frmAbout &About) {
        QWidget *focus = QApplication::focusWidget();
        if (way == u"click")
            QTest::mouseClick(About.cmdOK, Qt::LeftButton);
        else if (way == u"enter")
            QTest::keyClick(focus, Qt::Key_Return);
        else if (way == u"keypad")
            QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        else if (way == u"escape")
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (way == u"escapeOnSysInfo") {
            // Moves the focus off the default button, so that Esc is also tried from the other
            // one.
            About.cmdSysInfo->setFocus(Qt::TabFocusReason);
            QTest::keyClick(About.cmdSysInfo, Qt::Key_Escape);
        } else if (way == u"space")
            QTest::keyClick(focus, Qt::Key_Space);
        else
            QVERIFY(About.close());
        QTRY_VERIFY(!About.isVisible());
    });
    QCOMPARE(texts(), before);
    // Every way of closing runs cmdOK_Click, and so CloseWindow, once.
    QCOMPARE(services->closes, 1);
    QVERIFY(services->messages.isEmpty());
    // No registry call means that no way of closing set off System Info, Esc on that very button
    // included.
    QVERIFY(keys->calls.isEmpty());
    // Esc in the main window ends the program; this shows that the Esc which closed About did not
    // get through to it.
    QVERIFY(!services->ending);

    // The main window takes input again: keys through the window system reach it.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->txtIn->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window->windowHandle(), Qt::Key_C);
    QCOMPARE(window->txtIn->toPlainText(), before.constFirst() + u"c"_s);
}

void TestAboutWindow::keys_enterOnSystemInfoAndAltSPressSystemInfo_data()
{
    QTest::addColumn<bool>("altS");
    QTest::newRow("Enter with the focus on System Info") << false;
    QTest::newRow("Alt+S with the focus on OK") << true;
}

void TestAboutWindow::keys_enterOnSystemInfoAndAltSPressSystemInfo()
{
    QFETCH(bool, altS);
    withAboutOpen([this, altS](frmAbout &About) {
        if (altS) {
            // Alt+S is sent to OK, which has the focus, and has to find System Info through its
            // access key.
            QTest::keyClick(About.cmdOK, Qt::Key_S, Qt::AltModifier);
        } else {
            About.cmdSysInfo->setFocus(Qt::TabFocusReason);
            // Enter must press the focused button and not the default OK, which would close the
            // window.
            QTest::keyClick(About.cmdSysInfo, Qt::Key_Return);
        }
        QTRY_COMPARE(services->messages.size(), 1); // an access key clicks after a short animation
        // A wait that proves an absence: nothing closes the window once the
        // animation is over.
        QTest::qWait(150);
        QVERIFY(About.isVisible());
        About.cmdOK->click();
    });
    // Exactly one message: the fake registry is empty, so one run of the routine ends in this
    // text, and a key that pressed twice would leave two.
    QCOMPARE(services->messages, QStringList{SysInfoUnavailable});
}

void TestAboutWindow::sysInfo_leavesTheWindowOpenInEveryOutcome_data()
{
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("bindingFails");
    QTest::addColumn<QStringList>("launches");
    QTest::addColumn<QStringList>("messages");
    const QString tool = u"C:\\Windows\\msinfo32.exe"_s;
    QTest::newRow("tool started") << true << false << QStringList{tool} << QStringList{};
    QTest::newRow("no tool: the message")
        << false << false << QStringList{} << QStringList{SysInfoUnavailable};
    // Here the key is present and the call throws, so the message comes from the failure and not
    // from a missing entry.
    QTest::newRow("registry failure: the message")
        << true << true << QStringList{} << QStringList{SysInfoUnavailable};
}

void TestAboutWindow::sysInfo_leavesTheWindowOpenInEveryOutcome()
{
    QFETCH(bool, found);
    QFETCH(bool, bindingFails);
    if (found)
        keys->keys
            = {{"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", {{"PATH", 1, "C:\\Windows\\msinfo32.exe\0"}}}};
    if (bindingFails)
        keys->onCall = [](const char *) { throw std::runtime_error("Cannot bind"); };
    withAboutOpen([](frmAbout &About) {
        // The second press shows that the window is not just still visible but still working after
        // the first outcome.
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(About.cmdSysInfo, Qt::LeftButton);
            QVERIFY(About.isVisible());
            QCOMPARE(QApplication::activeModalWidget(), &About);
        }
        About.cmdOK->click();
    });
    // Each press runs the whole routine again.
    QFETCH(QStringList, launches);
    QFETCH(QStringList, messages);
    // Two presses, so each row's list is expected twice over: the started tool appears two times,
    // and an empty list stays empty.
    QCOMPARE(services->launches, launches + launches);
    QCOMPARE(services->messages, messages + messages);
}

void TestAboutWindow::about_insideGeneratesPumpHoldsTheScanUntilClosed()
{
    QString list;
    // Ten blocks of sixteen names, one pump each.
    for (int i = 0; i < 160; ++i)
        list += u"pic"_s + QString::number(i) + u".jpg "_s;
    services->clipboard = list;
    window->cmdPaste->click();

    // A value no count can have, so a callback that never reached the sampling fails the
    // comparison with 5.
    int pumpsWhileOpen = -1;
    bool opened = false;
    services->onPump = [&] {
        // Acts once, halfway through the ten pumps. The flag keeps a further call that still finds
        // the count at 5 from opening About again.
        if (services->pumps != 5 || opened)
            return;
        // Set before the window opens, because the dialog's event loop runs inside this callback.
        opened = true;
        withAboutOpen([&](frmAbout &About) {
            QCOMPARE(About.lblVersion->text(), ProgramText::Version);
            // The scan waits: nothing pumps it on while the window is up. A
            // wait that proves an absence.
            QTest::qWait(50);
            // Taken after the wait and before the closing; a scan that had gone on under the
            // dialog would show more than 5.
            pumpsWhileOpen = services->pumps;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
    };
    // The whole scan runs inside this click, with About opened and closed on the way, so the
    // checks below see the finished result.
    window->cmdGenerate->click();
    QVERIFY(opened);
    QCOMPARE(pumpsWhileOpen, 5);
    // 160 names in blocks of 16 make 10 pumps: 5 up to the opening and 5 after it. The scan went
    // on where it had stopped and did not start over or end early.
    QCOMPARE(services->pumps, 10);
    QCOMPARE(window->lblStatus->text(), ProgramText::Located(160));
    QCOMPARE(window->lblFeedback->text(), ProgramText::AfterGenerate);
    // The output begins with the first names of the list, so the part scanned before About opened
    // was kept.
    QVERIFY(window->txtOut[0]->toPlainText().startsWith(u"Subject: pic0.jpg | pic1.jpg"_s));
}

// Supplies a main() that creates the QApplication and runs the slots. The test class is declared
// in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
