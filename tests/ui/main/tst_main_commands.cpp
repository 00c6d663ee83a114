// Paste, Generate, Copy and Clear on the offscreen platform, with the fake
// desktop services: texts, focus and colours, Paste's guard, and commands
// run from inside Generate's event pump.
#include "program_texts.h"
#include "fake_desktop_services.h"
#include "settled_text_boxes.h"
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "ui/main/status_throttle.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ProgramText;

namespace {

// The colour a command that succeeds gives the guidance line. Fixture starts the line in the other
// one, red, so a failed command can be recognised by the red that stays.
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

// The buffer, with a way to make the append run out of memory.
class TestPasted : public Module1
{
public:
    // Looked at on every allocation, so a test can make one Paste fail and let the next one
    // through on the same buffer.
    bool failAllocation = false;

protected:
    QString allocateBuffer(qsizetype Capacity) override
    {
        if (failAllocation)
            throw std::bad_alloc();
        return Module1::allocateBuffer(Capacity);
    }
};

// The services and the buffer stand before the window because it is built on them and must not
// outlive them. The tests read the focus through window.focusWidget(), which remembers the
// window's own focus widget, so this window need not be made the active one.
struct Fixture
{
    FakeDesktopServices services;
    TestPasted pasted;
    Main window{services, pasted};

    Fixture()
    {
        window.show();
        // Red, so that a test sees whether a command set the colour.
        QPalette palette = window.lblFeedback->palette();
        // The palette is copied, changed and set as a whole, so the label's other colours stay as
        // they were.
        palette.setColor(QPalette::WindowText, Red);
        window.lblFeedback->setPalette(palette);
        // Elsewhere, so that a test sees whether a command moved the focus.
        window.cmdGenerate->setFocus(Qt::OtherFocusReason);
    }

    QColor feedbackColour() const { return window.lblFeedback->palette().color(QPalette::WindowText); }
    // What the copy areas show once the program is idle.
    QStringList areas() const
    {
        // Settling comes before the reading, so that the texts returned are the final ones and not
        // a state on the way there.
        SettleTextBoxes();
        QStringList texts;
        for (const QPlainTextEdit *box : window.txtOut)
            texts.append(box->toPlainText());
        return texts;
    }
    // Takes a shorter list too: value() gives an empty string past its end, so {"old"} fills the
    // first area and empties the other four. The text goes straight into the box, as if typed by
    // hand, without any command.
    void setAreas(const QStringList &Texts)
    {
        for (int i = 0; i < Main::CopySlots; ++i)
            window.txtOut[i]->setPlainText(Texts.value(i));
    }
};

// One empty string for each copy area. areas() returns as many entries as there are boxes, and two
// lists of different length never compare equal, so this has to grow with them.
const QStringList NoAreas{{}, {}, {}, {}, {}};

// A name of exactly Length characters; 32 of 1000 fill a filter past 32000.
QString longName(int Number, int Length = 1000)
{
    // longName(7) is "000007", then 990 times "n", then ".jpg": 6 + 990 + 4 = 1000. The number at
    // the front keeps the names apart, and Length must be at least 10 to leave room for it and the
    // ending.
    QString name = QString::number(Number).rightJustified(6, u'0');
    name += QString(Length - name.size() - 4, u'n');
    return name + u".jpg"_s;
}

// The text Generate is expected to write for these names. For 32 names of 1000 characters it is 9
// + 32000 + 31 * 3 = 32102 long; with 31 it would be 31099, so it is the 32nd name that crosses
// 32000.
QString filterOf(const QStringList &Names)
{
    return u"Subject: "_s + Names.join(u" | "_s);
}

} // namespace

// The slots run one after the other, those with a _data partner once for each row. The tests of
// commands start from a fresh Fixture, so the buffer, the clipboard and the pump count begin anew
// each time.
class MainCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paste_data();
    void paste();
    void twoPastes_runTogetherIntoOneToken();
    void pasteFailure_data();
    void pasteFailure();
    void pasteGuard_letsProgramEndingThrough();
    void generate_data();
    void generate();
    void generate_overCapacity_showsOneMessagePerRun();
    void generateFailure_leavesTheNameLocatedLastOnShow_data();
    void generateFailure_leavesTheNameLocatedLastOnShow();
    void copy_data();
    void copy();
    void copyFailure_isShownAndTheProgramGoesOn();
    void clear_emptiesAllButTheStatusLine();
    void commandInsidePump_data();
    void commandInsidePump();
    void statusThrottle_writesAtMostOncePerFrame();
};

void MainCommandsTest::paste_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("status");

    // Exactly at the limit. The rows below use it as it is, which must not count as cut, and with
    // one character more, which must.
    const QString full(32000, u'x');
    // Only the case changes: the line end and the space at the end stay in the buffer, where they
    // separate the names for Generate.
    QTest::newRow("lower-cased into an empty buffer")
        << QString() << u"Holiday 01.JPG\r\nB.Jpg "_s << u"holiday 01.jpg\r\nb.jpg "_s << QString();
    QTest::newRow("no text on the clipboard") << u"a.jpg "_s << QString() << u"a.jpg "_s << QString();
    QTest::newRow("exactly 32000 characters") << QString() << full << full << QString();
    QTest::newRow("past 32000 characters") << QString() << full + u"Y"_s << full + u"y"_s << Truncated;
    // 20000 + 12001 = 32001. Neither part is over the limit alone, so this row fails if Paste
    // measures the clipboard text and not the whole buffer.
    QTest::newRow("past 32000 only together") << QString(20000, u'a') << QString(12001, u'B')
                                              << QString(20000, u'a') + QString(12001, u'b') << Truncated;
    // Nothing is added here, yet the view is still a cut one, so the status line has to say so
    // again.
    QTest::newRow("no text, buffer already past 32000")
        << full + u"z"_s << QString() << full + u"z"_s << Truncated;
}

void MainCommandsTest::paste()
{
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, buffer);
    QFETCH(QString, status);
    Fixture f;
    // Goes straight into the buffer, past the Paste command, so the row starts with an earlier
    // content but with no trace of a command in the window.
    f.pasted.AppendPastedText(before);
    f.services.clipboard = clipboard;
    f.window.txtIn->setPlainText(u"typed by hand"_s);

    f.window.cmdPaste->click();

    QCOMPARE(f.pasted.GetPastedText(), buffer);
    // The paste area shows the whole buffer, cut at 32000, not the text just pasted.
    QVERIFY(SettleTextBoxes());
    // QPlainTextEdit gives its line ends back as "\n", so the expected text is brought to that
    // form. The buffer itself keeps "\r\n", as the comparison above shows.
    QCOMPARE(f.window.txtIn->toPlainText(), buffer.left(32000).replace(u"\r\n"_s, u"\n"_s));
    QCOMPARE(f.window.lblStatus->text(), status);
    QCOMPARE(f.window.lblFeedback->text(), AfterPaste);
    QCOMPARE(f.feedbackColour(), Blue);
    // The focus was on Generate before the click, so this shows that Paste moved it.
    QCOMPARE(f.window.focusWidget(), f.window.txtIn);
    QVERIFY(f.services.messages.isEmpty());
}

// Paste puts nothing between two texts. "a.jpg" and "B.jpg " become "a.jpgb.jpg ", which holds one
// separator, at its end, and so counts as one file. A separator added by Paste would make two of
// it and change the filter.
void MainCommandsTest::twoPastes_runTogetherIntoOneToken()
{
    Fixture f;
    f.services.clipboard = u"a.jpg"_s;
    f.window.cmdPaste->click();
    f.services.clipboard = u"B.jpg "_s;
    f.window.cmdPaste->click();
    f.window.cmdGenerate->click();

    QCOMPARE(f.window.txtIn->toPlainText(), u"a.jpgb.jpg "_s);
    QCOMPARE(f.window.lblStatus->text(), u"Located 1 files"_s);
    QCOMPARE(f.window.txtOut[0]->toPlainText(), u"Subject: a.jpgb.jpg"_s);
}

// The first two fail while the clipboard is read, before there is anything to append. The third
// fails later, with the text already in hand, when the buffer needs room for it.
enum class Failure { ClipboardUnreadable, ClipboardOutOfMemory, AppendOutOfMemory };

void MainCommandsTest::pasteFailure_data()
{
    QTest::addColumn<Failure>("failure");

    QTest::newRow("clipboard unreadable") << Failure::ClipboardUnreadable;
    QTest::newRow("clipboard read out of memory") << Failure::ClipboardOutOfMemory;
    QTest::newRow("append out of memory") << Failure::AppendOutOfMemory;
}

void MainCommandsTest::pasteFailure()
{
    QFETCH(Failure, failure);
    Fixture f;
    // The buffer and the paste area start with the same text, so a Paste that fails halfway would
    // show as a change in one of them.
    f.pasted.AppendPastedText(u"a.jpg "_s);
    f.window.txtIn->setPlainText(u"a.jpg "_s);
    f.services.clipboard = u"B.jpg "_s;
    switch (failure) {
    case Failure::ClipboardUnreadable:
        f.services.clipboardFailure = [] { throw std::runtime_error("no clipboard"); };
        break;
    case Failure::ClipboardOutOfMemory:
        f.services.clipboardFailure = [] { throw std::bad_alloc(); };
        break;
    case Failure::AppendOutOfMemory:
        f.pasted.failAllocation = true;
        break;
    }
    // The guidance line is empty while the box is up.
    QString feedbackDuringMessage = u"unset"_s;
    // The value "unset" from before tells a handler that never ran from a guidance line that was
    // empty when it did.
    f.services.onMessage = [&](const QString &) { feedbackDuringMessage = f.window.lblFeedback->text(); };

    f.window.cmdPaste->click();

    QCOMPARE(f.services.messages, QStringList{PasteFailed});
    QCOMPARE(f.services.messageOwners, QList<QWidget *>{&f.window});
    QCOMPARE(feedbackDuringMessage, QString());
    // A failed Paste must leave the buffer, the paste area and the status line as they were. The
    // guidance is the one text that changes: it is emptied before the box comes up and stays
    // empty.
    QCOMPARE(f.pasted.GetPastedText(), u"a.jpg "_s);
    QCOMPARE(f.window.txtIn->toPlainText(), u"a.jpg "_s);
    QCOMPARE(f.window.lblStatus->text(), u"Status:"_s);
    QCOMPARE(f.window.lblFeedback->text(), QString());
    // Still the fixture's red and the fixture's focus, so the steps that end a successful Paste
    // were not reached.
    QCOMPARE(f.feedbackColour(), Red);
    QCOMPARE(f.window.focusWidget(), f.window.cmdGenerate);

    // Nothing is left broken: the next Paste works.
    f.services.clipboardFailure = {};
    // Both causes are switched off because a row sets just one of them and this part is shared by
    // all three.
    f.pasted.failAllocation = false;
    f.window.cmdPaste->click();
    // The text comes in once. Had the failed attempt left a part of it behind, "b.jpg " would be
    // there twice.
    QCOMPARE(f.pasted.GetPastedText(), u"a.jpg b.jpg "_s);
    QCOMPARE(f.window.lblFeedback->text(), AfterPaste);
}

void MainCommandsTest::pasteGuard_letsProgramEndingThrough()
{
    Fixture f;
    // Ends the program from within the clipboard read, at the very point where the failures of the
    // test above arise. Paste must not take this for an error: no message box appears, and neither
    // the guidance nor the focus of a finished Paste is set.
    f.services.clipboardFailure = [&] { f.services.EndProgram(); };

    f.window.cmdPaste->click();

    QVERIFY(f.services.ending);
    QVERIFY(f.services.messages.isEmpty());
    QCOMPARE(f.window.lblFeedback->text(), QString());
    QCOMPARE(f.window.focusWidget(), f.window.cmdGenerate);
}

void MainCommandsTest::generate_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QStringList>("areasBefore");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<int>("pumps"); // one a block of up to sixteen names

    // The text in the third area stands where these rows write no filter, so a Generate that
    // emptied the areas it does not fill would be noticed.
    const QStringList typed{{}, {}, u"typed by hand"_s, {}, {}};
    // None of the three counts: two are not .jpg names, and "a.jpg" has no separator after it.
    // With nothing located there is no pump either, and not even the first area is touched.
    QTest::newRow("nothing located") << u"cat.gif dog.png a.jpg"_s << typed << u"Located 0 files"_s << typed
                                     << 0;
    QTest::newRow("empty buffer") << QString() << NoAreas << u"Located 0 files"_s << NoAreas << 0;
    QTest::newRow("one name") << u"a.jpg "_s << typed << u"Located 1 files"_s
                              << QStringList{u"Subject: a.jpg"_s, {}, u"typed by hand"_s, {}, {}} << 1;
    // A space, "\n" and "\r\n" all end a name, and x.png is passed over without leaving a gap in
    // the filter.
    QTest::newRow("three names, one filter")
        << u"a.jpg b.jpg\nx.png d.jpg\r\n"_s << NoAreas << u"Located 3 files"_s
        << QStringList{u"Subject: a.jpg | b.jpg | d.jpg"_s, {}, {}, {}, {}} << 1;

    QStringList names;
    for (int i = 0; i < 40; ++i)
        names.append(longName(i));
    // 40 names come in blocks of 16, 16 and 8, hence three pumps. The first 32 go to the first
    // area and the other 8 to the second; the third keeps its old text, since there is no third
    // filter.
    QTest::newRow("two filters, earlier areas overwritten")
        << names.join(u' ') + u" "_s << QStringList{u"old 1"_s, u"old 2"_s, u"old 3"_s, {}, {}}
        << u"Located 40 files"_s
        << QStringList{filterOf(names.mid(0, 32)), filterOf(names.mid(32)), u"old 3"_s, {}, {}} << 3;
}

void MainCommandsTest::generate()
{
    QFETCH(QString, buffer);
    QFETCH(QStringList, areasBefore);
    QFETCH(QString, status);
    QFETCH(QStringList, areas);
    QFETCH(int, pumps);
    Fixture f;
    f.pasted.AppendPastedText(buffer);
    f.window.txtIn->setPlainText(u"typed by hand"_s);
    f.setAreas(areasBefore);
    QString feedbackDuringScan = u"unset"_s;
    // Overwritten at every pump, so the value compared later is the one from the last block: the
    // guidance has to be empty up to there.
    f.services.onPump = [&] { feedbackDuringScan = f.window.lblFeedback->text(); };

    f.window.cmdGenerate->click();

    QCOMPARE(f.areas(), areas);
    QCOMPARE(f.window.lblStatus->text(), status);
    QCOMPARE(f.window.lblFeedback->text(), AfterGenerate);
    QCOMPARE(f.feedbackColour(), Blue);
    QCOMPARE(f.services.pumps, pumps);
    // In the rows without a pump the handler never runs and the value is still "unset", so there
    // is nothing to compare.
    if (pumps > 0)
        QCOMPARE(feedbackDuringScan, QString());
    // Generate reads only the buffer and leaves it, the paste area and the focus alone.
    QCOMPARE(f.pasted.GetPastedText(), buffer);
    QCOMPARE(f.window.txtIn->toPlainText(), u"typed by hand"_s);
    QCOMPARE(f.window.focusWidget(), f.window.cmdGenerate);
    QVERIFY(f.services.messages.isEmpty());

    // Copy's guidance sees a copy area that Generate left alone.
    f.window.cmdCopy[1]->click();
    // The button pressed is Copy 2, whose next area is the third, index 2. In the rows with text
    // typed there the guidance names Copy 3; in the others it stops after the plain sentence.
    QCOMPARE(f.window.lblFeedback->text(),
             areas[2].isEmpty() ? AfterCopy : AfterCopy + u" and then select 'Copy 3'"_s);
}

void MainCommandsTest::generate_overCapacity_showsOneMessagePerRun()
{
    // 32 names fill a filter: five filters, then 50 names that find no slot;
    // the builder reports the capacity once, at the 192nd name.
    QStringList names;
    // 5 * 32 = 160 names find a slot. The next 32 would fill a sixth filter, so the capacity is
    // reported at name 160 + 32 = 192, which has index 191.
    for (int i = 0; i < 210; ++i)
        names.append(longName(i));
    Fixture f;
    f.pasted.AppendPastedText(names.join(u"\r\n"_s) + u"\r\n"_s);
    QStringList statusAtMessage;
    // Notes what the status line shows at the moment the box appears, which the final text would
    // hide.
    f.services.onMessage = [&](const QString &) { statusAtMessage.append(f.window.lblStatus->text()); };
    // A Generate pressed during the scan is a run of its own, with its own message.
    bool nested = false;
    f.services.onPump = [&] {
        // The fifth pump comes after 5 * 16 = 80 names, well before the outer run reaches its own
        // message. The count goes on through the nested run, and the flag makes sure that a second
        // Generate is started once and lets the test check that it was.
        if (f.services.pumps == 5 && !nested) {
            nested = true;
            f.window.cmdGenerate->click();
        }
    };

    f.window.cmdGenerate->click();

    QVERIFY(nested);
    QCOMPARE(f.services.messages, (QStringList{Capacity, Capacity}));
    QCOMPARE(f.services.messageOwners, (QList<QWidget *>{&f.window, &f.window}));
    // The box comes with the name that overflowed on show.
    QCOMPARE(statusAtMessage, (QStringList{u"Located:"_s + names[191], u"Located:"_s + names[191]}));
    // The count takes in the 50 names that found no slot: running out of areas ends neither the
    // scan nor the counting.
    QCOMPARE(f.window.lblStatus->text(), u"Located 210 files"_s);
    QVERIFY(SettleTextBoxes());
    // Slot 4, for instance, holds names 128 to 159. Both runs scan the same buffer and fill the
    // same slots, so the nested run leaves nothing behind that differs.
    for (int slot = 0; slot < Main::CopySlots; ++slot)
        QCOMPARE(f.window.txtOut[slot]->toPlainText(), filterOf(names.mid(slot * 32, 32)));
    QCOMPARE(f.window.lblFeedback->text(), AfterGenerate);
}

void MainCommandsTest::generateFailure_leavesTheNameLocatedLastOnShow_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::newRow("a pump that throws") << false;
    QTest::newRow("out of memory in a pump") << true;
}

// The second exception takes another path to the message, so both are tried; what the window shows
// afterwards must be the same.
void MainCommandsTest::generateFailure_leavesTheNameLocatedLastOnShow()
{
    QFETCH(bool, outOfMemory);
    Fixture f;
    QString names;
    for (int i = 0; i < 48; ++i)
        names += u"n%1.jpg "_s.arg(i);
    f.pasted.AppendPastedText(names);
    // The status line has taken n15.jpg, the first block's last name, and
    // holds n31.jpg back for the next frame when the scan fails there.
    f.services.onPump = [&] {
        // 48 names make three blocks, so the failure falls in the middle of the scan: after
        // n31.jpg, with 16 names still to come.
        if (f.services.pumps == 2) {
            if (outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("the pump failed");
        }
    };

    f.window.cmdGenerate->click();

    // The name held back must be written when the scan breaks off. Otherwise the line would stay
    // at n15.jpg, 16 names behind the place where it stopped.
    QCOMPARE(f.window.lblStatus->text(), u"Located:n31.jpg"_s);
    // An ordinary exception is shown with its own text, while running out of memory gets a fixed
    // one.
    QCOMPARE(f.services.messages, QStringList{outOfMemory ? u"Out of memory"_s : u"the pump failed"_s});
    QCOMPARE(f.services.messageOwners, QList<QWidget *>{&f.window});
    QCOMPARE(f.window.lblFeedback->text(), QString());
    // 32 short names are far from filling a filter, and the last, partly filled one is written at
    // the end of a scan, which this run does not reach. So all the areas stay empty.
    QCOMPARE(f.areas(), QStringList(5, QString()));
}

void MainCommandsTest::copy_data()
{
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("feedback");

    // The number is that of the next button, counted from 1: after a copy from index 0 the
    // guidance names Copy 2, so a row passes its index plus 2.
    const QString next = AfterCopy + u" and then select 'Copy %1'"_s;
    const QStringList two{u"Subject: a.jpg"_s, u"Subject: b.jpg"_s, {}, {}, {}};
    const QStringList all{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    QTest::newRow("copy 1, next holds text") << two << 0 << next.arg(2);
    QTest::newRow("copy 2, next empty") << two << 1 << AfterCopy;
    // A single space is text as well: the next area counts as filled unless it is quite empty.
    QTest::newRow("copy 4, next typed by hand")
        << QStringList{{}, {}, {}, u"Subject: d.jpg"_s, u" "_s} << 3 << next.arg(5);
    // There is no area after the fifth, so the guidance ends there, however full the others are.
    QTest::newRow("copy 5, all areas hold text") << all << 4 << AfterCopy;
    // Copying an empty area is no error. The guidance depends on the next area, not on the one
    // copied.
    QTest::newRow("copy of an empty area") << QStringList{{}, {}, {}, u"x"_s, {}} << 2 << next.arg(4);
}

void MainCommandsTest::copy()
{
    QFETCH(QStringList, areas);
    QFETCH(int, index);
    QFETCH(QString, feedback);
    Fixture f;
    f.setAreas(areas);
    // Something to be replaced, so the copy of an empty area is seen to write an empty text and
    // not to leave the clipboard alone.
    f.services.clipboard = u"old clipboard"_s;

    f.window.cmdCopy[index]->click();

    // Compares the list of writes and not just the last content, so a second write of the same
    // text would fail too.
    QCOMPARE(f.services.clipboardWrites, QStringList{areas[index]});
    QCOMPARE(f.window.lblFeedback->text(), feedback);
    QCOMPARE(f.feedbackColour(), Blue);
    QCOMPARE(f.window.lblStatus->text(), u"Status:"_s);
    // Copy leaves the focus where it was, unlike Paste and Clear, which both move it to the paste
    // area.
    QCOMPARE(f.window.focusWidget(), f.window.cmdGenerate);
    QCOMPARE(f.areas(), areas);
}

void MainCommandsTest::copyFailure_isShownAndTheProgramGoesOn()
{
    Fixture f;
    f.setAreas({u"Subject: a.jpg"_s});
    f.services.clipboardSetFailure = [] { throw std::runtime_error("The clipboard is gone"); };

    f.window.cmdCopy[0]->click();

    // The exception's own text reaches the user, and with the guidance left empty the window does
    // not claim that anything was copied.
    QCOMPARE(f.services.messages, QStringList{u"The clipboard is gone"_s});
    QCOMPARE(f.window.lblFeedback->text(), QString());
    QVERIFY(!f.services.ending);

    f.services.clipboardSetFailure = {};
    // The same button works again once the cause is gone, so the failure has left no state behind.
    f.window.cmdCopy[0]->click();
    QCOMPARE(f.services.clipboard, u"Subject: a.jpg"_s);
    QCOMPARE(f.window.lblFeedback->text(), AfterCopy);
}

void MainCommandsTest::clear_emptiesAllButTheStatusLine()
{
    Fixture f;
    f.services.clipboard = u"a.jpg b.jpg "_s;
    f.window.cmdPaste->click();
    f.window.cmdGenerate->click();
    // Generate filled the first area only. This text in the last one shows that Clear empties the
    // areas no filter was written to as well.
    f.window.txtOut[4]->setPlainText(u"typed by hand"_s);
    // Paste and Generate have by now turned the guidance blue and moved the focus to the paste
    // area, just what Clear is to do. Both are set back here, so that the checks below see Clear's
    // own work.
    f.window.cmdGenerate->setFocus(Qt::OtherFocusReason);
    QPalette palette = f.window.lblFeedback->palette();
    palette.setColor(QPalette::WindowText, Red);
    f.window.lblFeedback->setPalette(palette);

    f.window.cmdClear->click();

    QCOMPARE(f.window.txtIn->toPlainText(), QString());
    QCOMPARE(f.areas(), NoAreas);
    QCOMPARE(f.pasted.GetPastedText(), QString());
    // This is the count of the Generate before: Clear leaves the status line as it finds it.
    QCOMPARE(f.window.lblStatus->text(), u"Located 2 files"_s);
    QCOMPARE(f.window.lblFeedback->text(), AfterClear);
    QCOMPARE(f.feedbackColour(), Blue);
    QCOMPARE(f.window.focusWidget(), f.window.txtIn);

    // After Clear a new Paste starts from nothing.
    f.services.clipboard = u"c.jpg "_s;
    f.window.cmdPaste->click();
    QCOMPARE(f.pasted.GetPastedText(), u"c.jpg "_s);
}

// What is done while Generate waits in its pump. The first four are commands that must leave the
// outer scan to finish its work; the last two end it.
enum class Inside { Copy, Clear, Paste, PasteAndGenerate, Exit, Close };

void MainCommandsTest::commandInsidePump_data()
{
    QTest::addColumn<Inside>("action");
    QTest::addColumn<QString>("text");
    // Right after the action, still inside the pump of the second block of names.
    QTest::addColumn<QString>("statusInside");
    QTest::addColumn<QString>("areaInside");
    // Once the outer Generate is over.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("feedback");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<int>("pumps");
    QTest::addColumn<bool>("ending");

    // Three blocks of names: the action runs in the pump after the second.
    QStringList names;
    // 40 names make blocks of 16, 16 and 8. The second pump therefore comes after n31.jpg, with
    // the last eight names still to be scanned.
    for (int i = 0; i < 40; ++i)
        names.append(u"n%1.jpg"_s.arg(i));
    const QString located = u"Located:n31.jpg"_s;
    const QString all = u"Subject: "_s + names.join(u" | "_s);
    const QString start = names.join(u' ') + u" "_s;
    // A handler sees the name located last, not the one the status line last showed.
    QTest::newRow("copy") << Inside::Copy << start << located << u"old"_s << u"Located 40 files"_s << all
                          << AfterGenerate << start << 3 << false;
    // The scan goes on over what it took at its start.
    QTest::newRow("clear") << Inside::Clear << start << located << QString() << u"Located 40 files"_s << all
                           << AfterGenerate << QString() << 3 << false;
    // What Paste writes is not overwritten by a name located before it.
    QTest::newRow("paste") << Inside::Paste << start << QString() << u"old"_s << u"Located 40 files"_s << all
                           << AfterGenerate << start + u"d.jpg "_s << 3 << false;
    // The nested run scans 41 names and fills slot 0; the outer one then
    // finishes its own 40-name filter into slot 0 again.
    QTest::newRow("paste and generate")
        << Inside::PasteAndGenerate << start << u"Located 41 files"_s << all + u" | d.jpg"_s
        << u"Located 40 files"_s << all << AfterGenerate << start + u"d.jpg "_s << 3 + 3 << false;
    // Exit and a close end the scan at once: no filter, no final status.
    QTest::newRow("exit") << Inside::Exit << start << located << u"old"_s << located << u"old"_s << QString()
                          << start << 2 << true;
    // Closing the window must come out just as Exit does: the pump count stays at 2, so no third
    // block was scanned, and the area keeps its old text.
    QTest::newRow("close") << Inside::Close << start << located << u"old"_s << located << u"old"_s
                           << QString() << start << 2 << true;
}

void MainCommandsTest::commandInsidePump()
{
    QFETCH(Inside, action);
    QFETCH(QString, text);
    QFETCH(QString, statusInside);
    QFETCH(QString, areaInside);
    QFETCH(QString, status);
    QFETCH(QString, area);
    QFETCH(QString, feedback);
    QFETCH(QString, buffer);
    QFETCH(int, pumps);
    QFETCH(bool, ending);
    Fixture f;
    f.pasted.AppendPastedText(text);
    // Fills the first area and empties the rest. "old" still standing there tells that no filter
    // has been written yet.
    f.setAreas({u"old"_s});
    // In upper case, so the "d.jpg " expected in the buffer shows that the nested Paste went the
    // usual way.
    f.services.clipboard = u"D.jpg "_s;
    bool done = false;
    QString seenStatus;
    QString seenArea;
    f.services.onPump = [&] {
        // The action belongs to the second pump alone. The count runs on through a nested
        // Generate, whose pumps are the third to the fifth here, so they return at this line and
        // start nothing of their own.
        if (f.services.pumps != 2 || done)
            return;
        // Marked before the action, since that may itself pump again before it returns.
        done = true;
        switch (action) {
        case Inside::Copy:
            f.window.cmdCopy[0]->click();
            break;
        case Inside::Clear:
            f.window.cmdClear->click();
            break;
        case Inside::Paste:
            f.window.cmdPaste->click();
            break;
        case Inside::PasteAndGenerate:
            f.window.cmdPaste->click();
            f.window.cmdGenerate->click();
            break;
        case Inside::Exit:
            f.window.cmdExit->click();
            break;
        case Inside::Close:
            f.window.close();
            break;
        }
        // Read while the outer Generate is still waiting in its pump, for what it writes later
        // would cover what the action left.
        seenStatus = f.window.lblStatus->text();
        seenArea = f.window.txtOut[0]->toPlainText();
    };

    f.window.cmdGenerate->click();

    QVERIFY(done);
    QCOMPARE(seenStatus, statusInside);
    QCOMPARE(seenArea, areaInside);
    QCOMPARE(f.window.lblStatus->text(), status);
    QCOMPARE(f.window.txtOut[0]->toPlainText(), area);
    QCOMPARE(f.window.lblFeedback->text(), feedback);
    QCOMPARE(f.pasted.GetPastedText(), buffer);
    // For the nested Generate this is 3 + 3: its 41 names make blocks of 16, 16 and 9, and the
    // outer run has three blocks of its own.
    QCOMPARE(f.services.pumps, pumps);
    QCOMPARE(f.services.ending, ending);
    QVERIFY(f.services.messages.isEmpty());
}

void MainCommandsTest::statusThrottle_writesAtMostOncePerFrame()
{
    QLabel label;
    // Declared after the label it writes to, so it is destroyed first and never outlives it.
    StatusThrottle status(label);

    // A frame passes only with the event loop: however slow the machine,
    // nothing passes between these calls.
    status.set(u"Located:", u"a.jpg");
    QCOMPARE(label.text(), u"Located:a.jpg"_s);
    // The second text falls within the first one's frame and waits; the third takes its place.
    // That is why "b.jpg" is never shown, and the flush below writes "c.jpg".
    status.set(u"Located:", u"b.jpg");
    status.set(u"Located:", u"c.jpg");
    QCOMPARE(label.text(), u"Located:a.jpg"_s);
    QVERIFY(status.hasPending());

    // Writes the waiting text at once, without a frame having passed. The next text still has to
    // wait, as "d.jpg" does below, so a flush does not open the way for the one after it.
    status.flush();
    QCOMPARE(label.text(), u"Located:c.jpg"_s);
    QVERIFY(!status.hasPending());

    // A text that waits is written when the frame passes, with no further call.
    status.set(u"Located:", u"d.jpg");
    QCOMPARE(label.text(), u"Located:c.jpg"_s);
    // QTRY_COMPARE keeps the event loop running until the text matches or its time is up, which is
    // what lets the frame pass; a plain comparison would still find "c.jpg".
    QTRY_COMPARE(label.text(), u"Located:d.jpg"_s);
    QVERIFY(!status.hasPending());

    // Once a frame has passed with nothing pending, the next text goes straight through.
    status.framePassed();
    // Writing "d.jpg" began a frame of its own. The call above reports that frame as over without
    // waiting for it, so this text is not held back.
    status.set(u"Located:", u"e.jpg");
    QCOMPARE(label.text(), u"Located:e.jpg"_s);
}

QTEST_MAIN(MainCommandsTest)
#include "tst_main_commands.moc"
