// What Main tells a screen reader, through Qt's accessibility interfaces on
// the offscreen platform: roles, names, descriptions and relations, the
// focus ring left out, the notifications shown after each command, and
// Alt with a character typing nothing. tst_app_screen_reader hears the
// same through Orca.
#include "fake_desktop_services.h"
#include "program_texts.h"
#include "ui/controls/announcer.h"
#include "ui/controls/focus_ring.h"
#include "ui/controls/text_box.h"
#include "ui/main/main_window.h"
#include "core/module1.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProgramText;

namespace {

// The names of the notifications as they are shown, in order: what a screen
// reader says. Qt's bridge tells a screen reader of each showing; offscreen
// there is no bridge, so the widgets' own show events stand in for it.
class NotificationsShown final : public QObject
{
public:
    // Filled in the order the Show events arrive. A test clears it after its setup commands, so
    // what is left belongs to the commands under test.
    QStringList names;

    // Filters the announcers that exist at the time of the call, so it has to run after the window
    // has built its children; one created later would go unheard.
    void watch(Main &Window)
    {
        for (Announcer *a : Window.findChildren<Announcer *>())
            a->installEventFilter(this);
    }

protected:
    // Runs before the announcer handles its own Show event. The name is read at that moment, so a
    // text given to the announcer after it is shown would be recorded as the old one or as empty.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show) {
            QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(Watched);
            if (shown->role() == QAccessible::Notification)
                names.append(shown->text(QAccessible::Name));
        }
        // False lets the event go on to the announcer, which is shown as usual; true would swallow
        // it.
        return false;
    }
};

// Members are built in the order they stand and destroyed in reverse. The services and the buffer
// are therefore there before the window that is built on them and are still there when it goes,
// and the filter object goes before the window whose children it watches.
struct Fixture
{
    FakeDesktopServices services;
    Module1 pasted;
    Main window{services, pasted};
    NotificationsShown shown;

    Fixture()
    {
        window.show();
        // QApplication::focusWidget() reports a widget of the active window, so without this the
        // tests that compare it after a command could not tell where the focus is.
        QApplication::setActiveWindow(&window);
        shown.watch(window);
    }
    // Qt keeps the interface it returns in its own cache, so a caller must not delete it.
    QAccessibleInterface *of(QObject *Object) const { return QAccessible::queryAccessibleInterface(Object); }
};

// names(3) gives "n0.jpg n1.jpg n2.jpg " with a space at the end. The scan takes a name once a
// separator follows it, so without that last space Generate would count one name fewer.
QString names(int Count)
{
    QString list;
    for (int i = 0; i < Count; ++i)
        list += u"n%1.jpg "_s.arg(i);
    return list;
}

// Enough names for two filters: the second copy area gets text.
QString twoFilters()
{
    // A name is 1005 or 1006 characters long here: 1000 letters, one or two digits and ".jpg".
    // With "Subject: " and the " | " between names, 31 of them make 31275 characters and the 32nd
    // takes the filter past 32000, so the first area gets 32 names and the second the other 8.
    QString list;
    for (int i = 0; i < 40; ++i)
        list += QString(1000, u'a') + QString::number(i) + u".jpg "_s;
    return list;
}

} // namespace

// Qt Test calls the private slots in turn, and one with a _data partner once for each of its rows.
// Every test here builds a Fixture of its own, so no text, focus or recorded notification carries
// over from one row to the next.
class MainAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window_isAFrameNamedByItsTitle();
    void controls_data();
    void controls();
    void pasteArea_labelledByItsCaption();
    void statusBar_keepsItsCaption_data();
    void statusBar_keepsItsCaption();
    void copyArea_describedByTheNamesItHolds_data();
    void copyArea_describedByTheNamesItHolds();
    void focusRingAndNotifications_notReadAsControls();
    void commands_sayTheirFinalLinesOnce_data();
    void commands_sayTheirFinalLinesOnce();
    void notification_comesAfterTheCommandAndTakesNoFocus();
    void commandInsidePump_saysItsOwnLinesWhenItEnds();
    void altWithCharacter_typesNothingInATextArea_data();
    void altWithCharacter_typesNothingInATextArea();
};

void MainAccessibilityTest::window_isAFrameNamedByItsTitle()
{
    Fixture f;
    QAccessibleInterface *main = f.of(&f.window);
    QCOMPARE(main->role(), QAccessible::Window);
    QCOMPARE(main->text(QAccessible::Name), u"Zorvane"_s);
}

void MainAccessibilityTest::controls_data()
{
    // The role travels as an int, and the test casts the interface's role the same way before it
    // compares the two.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("guidance line: its text")
        << u"lblFeedback"_s << int(QAccessible::StaticText) << AtStart << u"Feedback information"_s;
    QTest::newRow("status line: a status bar")
        << u"lblStatus"_s << int(QAccessible::StatusBar) << StatusAtStart << u"Status information"_s;
    QTest::newRow("paste area: its caption")
        << u"txtIn"_s << int(QAccessible::EditableText) << u"Paste Area"_s << u"The 'Paste area'"_s;
    // The areas are indexed from 0 but named from 1: txtOut0 must be read as "Copy area 1".
    for (int i = 0; i < Main::CopySlots; ++i)
        QTest::addRow("copy area %d: by its number", i + 1)
            << u"txtOut%1"_s.arg(i) << int(QAccessible::EditableText) << u"Copy area %1"_s.arg(i + 1)
            << u"Empty"_s;
}

void MainAccessibilityTest::controls()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    Fixture f;
    // A copy area is taken from the window's array by the last digit of its name, so "txtOut3"
    // becomes index 3; this holds while the index has one digit. Other controls are looked up by
    // object name, and the check below stops the row if that finds nothing.
    QWidget *w = control.startsWith(u"txtOut") ? f.window.txtOut[control.back().digitValue()]
                                               : f.window.findChild<QWidget *>(control);
    QVERIFY(w);
    QAccessibleInterface *a = f.of(w);
    QCOMPARE(int(a->role()), role);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(a->text(QAccessible::Description), description);
}

void MainAccessibilityTest::pasteArea_labelledByItsCaption()
{
    Fixture f;
    QCOMPARE(f.window.Label1->buddy(), f.window.txtIn);
    // The relation is asked for from both ends, since a screen reader may start from either: the
    // paste area reports its label, and the label reports what it labels. The size is compared
    // first because first() must not be called on an empty list.
    const auto labels = f.of(f.window.txtIn)->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), f.window.Label1);
    const auto labelled = f.of(f.window.Label1)->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), f.window.txtIn);
}

void MainAccessibilityTest::statusBar_keepsItsCaption_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("generate");
    QTest::addColumn<QString>("name");
    // Paste leaves the status text empty here, and the name must then fall back to the caption
    // alone, not to an empty string. With a text, as in the rows below, the name is the caption, a
    // space and that text.
    QTest::newRow("Paste empties the line") << names(3) << false << StatusAtStart;
    QTest::newRow("Paste cuts the view") << QString(32001, u'x') << false << StatusAtStart + u' ' + Truncated;
    QTest::newRow("Generate counts") << names(3) << true << StatusAtStart + u' ' + Located(3);
}

void MainAccessibilityTest::statusBar_keepsItsCaption()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, generate);
    QFETCH(QString, name);
    Fixture f;
    f.services.clipboard = clipboard;
    f.window.cmdPaste->click();
    if (generate)
        f.window.cmdGenerate->click();
    // Asked for after the commands, because a new text in the label could have replaced the
    // accessible name or the role it had at the start.
    QCOMPARE(f.of(f.window.lblStatus)->text(QAccessible::Name), name);
    QCOMPARE(f.of(f.window.lblStatus)->role(), QAccessible::StatusBar);
}

void MainAccessibilityTest::copyArea_describedByTheNamesItHolds_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("description");
    // The count follows the text in the box, whoever put it there: two separators make three
    // names, and a lone "x" without the "Subject: " heading still makes one. One is worded "1
    // name", and none "Empty".
    QTest::newRow("empty") << QString() << QString() << u"Empty"_s;
    QTest::newRow("one name") << u"Subject: a.jpg"_s << QString() << u"1 name"_s;
    QTest::newRow("three names") << u"Subject: a.jpg | b.jpg | c.jpg"_s << QString() << u"3 names"_s;
    QTest::newRow("a name typed on") << u"Subject: a.jpg"_s << u" | b.jpg"_s << u"2 names"_s;
    QTest::newRow("typed into an empty one") << QString() << u"x"_s << u"1 name"_s;
}

void MainAccessibilityTest::copyArea_describedByTheNamesItHolds()
{
    QFETCH(QString, written);
    QFETCH(QString, typed);
    QFETCH(QString, description);
    Fixture f;
    QPlainTextEdit *box = f.window.txtOut[2];
    TextBox::of(*box).setText(written); // as Generate writes it
    if (!typed.isEmpty()) {
        box->setFocus(Qt::OtherFocusReason);
        // Keys go in at the cursor, so it is moved behind the written text; " | b.jpg" then
        // continues the filter as a user would.
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, typed);
    }
    QCOMPARE(f.of(box)->text(QAccessible::Description), description);
    QCOMPARE(f.of(box)->text(QAccessible::Name), u"Copy area 3"_s);
}

void MainAccessibilityTest::focusRingAndNotifications_notReadAsControls()
{
    Fixture f;
    f.window.cmdPaste->setFocus(Qt::OtherFocusReason);
    // The ring has to be on show first. Otherwise its absence from the children below could come
    // from its being hidden and would prove nothing.
    QVERIFY(f.window.focusRing->isVisible());
    QAccessibleInterface *main = f.of(&f.window);
    QList<QAccessible::Role> roles;
    for (int i = 0; i < main->childCount(); ++i) {
        QVERIFY(main->child(i)->object() != f.window.focusRing);
        roles.append(main->child(i)->role());
    }
    // The nineteen controls and the two lines' notifications, nothing else.
    QCOMPARE(main->childCount(), 21);
    // The notifications do count as children of the window even while they are hidden, which is
    // why the total is 21 and not 19.
    QCOMPARE(roles.count(QAccessible::Notification), 2);
    // Hidden until a command has said something.
    for (Announcer *a : f.window.findChildren<Announcer *>()) {
        QVERIFY(a->isHidden());
        // An empty size means the announcer covers nothing of the window, and the next check that
        // Tab or a click cannot give it the focus.
        QVERIFY(a->size().isEmpty());
        QCOMPARE(a->focusPolicy(), Qt::NoFocus);
    }
}

void MainAccessibilityTest::commands_sayTheirFinalLinesOnce_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("before"); // pressed first
    QTest::addColumn<QStringList>("pressed"); // then these, in turn
    QTest::addColumn<QStringList>("said"); // what those said
    const QString paste = u"cmdPaste"_s, generate = u"cmdGenerate"_s, copy1 = u"cmdCopy0"_s;
    QTest::newRow("Paste") << names(3) << QStringList() << QStringList{paste} << QStringList{AfterPaste};
    // The status line's text is said before the guidance. In the row above the status line is
    // empty after Paste, so the guidance is all there is to say.
    QTest::newRow("Paste past the view's limit")
        << QString(32001, u'x') << QStringList() << QStringList{paste} << QStringList{Truncated, AfterPaste};
    QTest::newRow("Generate: the count, not each name")
        << names(3) << QStringList{paste} << QStringList{generate} << QStringList{Located(3), AfterGenerate};
    // A count of zero is a result too and is said like any other.
    QTest::newRow("Generate with nothing pasted")
        << QString() << QStringList() << QStringList{generate} << QStringList{Located(0), AfterGenerate};
    QTest::newRow("Copy 1 with a second filter") << twoFilters() << QStringList{paste, generate}
                                                 << QStringList{copy1} << QStringList{AfterCopyThen(2)};
    // Showing a widget that is already visible sends no Show event, so two equal entries also
    // prove that the notification was hidden again between the two presses.
    QTest::newRow("Copy 1 twice: said each time")
        << names(3) << QStringList{paste, generate} << QStringList{copy1, copy1}
        << QStringList{AfterCopy, AfterCopy};
    QTest::newRow("Clear") << names(3) << QStringList{paste} << QStringList{u"cmdClear"_s}
                           << QStringList{AfterClear};
}

void MainAccessibilityTest::commands_sayTheirFinalLinesOnce()
{
    QFETCH(QString, clipboard);
    QFETCH(QStringList, before);
    QFETCH(QStringList, pressed);
    QFETCH(QStringList, said);
    Fixture f;
    f.services.clipboard = clipboard;
    const auto press = [&f](const QString &Name) {
        QPushButton *b = Name.startsWith(u"cmdCopy") ? f.window.cmdCopy[Name.back().digitValue()]
                                                     : f.window.findChild<QPushButton *>(Name);
        b->click();
    };
    for (const QString &name : before)
        press(name);
    // Drops what the preparing commands said, so that the comparison covers the pressed ones
    // alone.
    f.shown.names.clear();
    for (const QString &name : pressed)
        press(name);
    QCOMPARE(f.shown.names, said);
    QCOMPARE(f.services.messages, QStringList());
}

void MainAccessibilityTest::notification_comesAfterTheCommandAndTakesNoFocus()
{
    Fixture f;
    f.services.clipboard = names(3);
    f.window.cmdPaste->click();
    // Paste moved the focus to the paste area, so it is put on the button here; the check at the
    // end can then tell whether showing the notifications took it away.
    f.window.cmdGenerate->setFocus(Qt::OtherFocusReason);
    QStringList duringScan;
    // Collects at every pump what has been shown by then, so a notification that came out in the
    // middle of the scan would turn up in the list.
    f.services.onPump = [&] { duringScan += f.shown.names; };
    f.shown.names.clear();
    f.window.cmdGenerate->click();
    // Without at least one pump the handler never ran, and the empty list checked next would mean
    // nothing.
    QVERIFY(f.services.pumps > 0);
    QCOMPARE(duringScan, QStringList());
    QCOMPARE(f.shown.names, (QStringList{Located(3), AfterGenerate}));
    QCOMPARE(QApplication::focusWidget(), f.window.cmdGenerate);
    // On the screen nothing of them: the lines show what they always did.
    QCOMPARE(f.window.lblStatus->text(), Located(3));
    QCOMPARE(f.window.lblFeedback->text(), AfterGenerate);
}

void MainAccessibilityTest::commandInsidePump_saysItsOwnLinesWhenItEnds()
{
    Fixture f;
    f.services.clipboard = twoFilters();
    f.window.cmdPaste->click();
    f.window.cmdGenerate->click(); // two filters, so Copy 1 names Copy 2
    f.shown.names.clear();
    QStringList atFirstPump;
    f.services.onPump = [&] {
        f.services.onPump = nullptr;
        f.window.cmdCopy[0]->click();
        atFirstPump = f.shown.names;
    };
    f.window.cmdGenerate->click();
    // Copy pressed inside the pump has already said its line when click() returns, without waiting
    // for the Generate around it. That Generate then adds its own count and guidance, once, when
    // it ends.
    QCOMPARE(atFirstPump, QStringList{AfterCopyThen(2)});
    QCOMPARE(f.shown.names, (QStringList{AfterCopyThen(2), Located(40), AfterGenerate}));
}

void MainAccessibilityTest::altWithCharacter_typesNothingInATextArea_data()
{
    QTest::addColumn<int>("box"); // -1: the paste area, else a copy area
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    const int alt = Qt::AltModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
    QTest::newRow("Alt+P in the paste area") << -1 << int(Qt::Key_P) << alt << QString();
    QTest::newRow("Alt+G in a copy area") << 0 << int(Qt::Key_G) << alt << QString();
    QTest::newRow("Alt+1 in a copy area") << 4 << int(Qt::Key_1) << alt << QString();
    QTest::newRow("Alt+Shift+E in the paste area") << -1 << int(Qt::Key_E) << (alt | shift) << QString();
    // The rows without Alt show that keys do reach the area and are typed. The empty results above
    // are therefore the work of Alt and not of keys that got lost.
    QTest::newRow("P alone types") << -1 << int(Qt::Key_P) << none << u"p"_s;
    QTest::newRow("1 alone types") << 4 << int(Qt::Key_1) << none << u"1"_s;
}

void MainAccessibilityTest::altWithCharacter_typesNothingInATextArea()
{
    QFETCH(int, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    Fixture f;
    QPlainTextEdit *area = box < 0 ? f.window.txtIn : f.window.txtOut[box];
    area->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(area, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(area->toPlainText(), typed);
    // Apart from typing nothing, the key must not end the program or move the focus out of the
    // area.
    QVERIFY(!f.services.ending);
    QCOMPARE(QApplication::focusWidget(), area);
}

// The test class with Q_OBJECT is declared in this source file, so its generated moc code has to
// be included here, after the class.
QTEST_MAIN(MainAccessibilityTest)
#include "tst_main_accessibility.moc"
