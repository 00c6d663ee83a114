// Paste from a clipboard owned by another process that misbehaves: offers
// no text, a text of 50 MB, answers slowly, stops answering or dies in the
// middle of a transfer. Paste must neither crash nor hang past the toolkit's
// time-out, must tell an unreadable clipboard from an empty one, must leave
// the buffer whole, and the next ordinary Paste must work.
#include "program_texts.h"
#include "clipboard_owner.h"
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "recording_desktop_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>

using namespace Qt::StringLiterals;
using namespace ProgramText;

namespace {

const QString Helper = QStringLiteral(ZORVANE_CLIPBOARD_HELPER);
const QString Before = u"before.jpg "_s;
constexpr int WaitMs = 60000;
// Qt's X11 clipboard gives up on an owner after 5 s; well past that is a hang.
constexpr qint64 HangMs = 30000;

// 17,000 characters of upper-case names; 3000 times over is 51 MB.
QString names()
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += u"IMG_"_s + QString::number(i).rightJustified(7, u'0') + u".JPG\r\n"_s;
    return text;
}

} // namespace

enum class Outcome { Appended, NothingThere, Failure };

class PasteFaultyOwnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paste_data();
    void paste();

private:
    QTemporaryDir dir;
};

void PasteFaultyOwnerTest::paste_data()
{
    QTest::addColumn<QString>("mode"); // the helper's; empty: nobody owns the clipboard
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<Outcome>("outcome");
    // What the owner says it was asked, once stopped, as a pattern; empty: not checked.
    QTest::addColumn<QString>("report");

    struct Row
    {
        const char *name;
        QString mode, text;
        int repeat, delayMs;
        Outcome outcome;
        QString report;
    };
    const QString small = u"Holiday 01.JPG B.Jpg "_s;
    const Row rows[] = {
        {"no owner", {}, {}, 1, 0, Outcome::NothingThere, {}},
        {"offers no text", u"notext"_s, small, 1, 0, Outcome::NothingThere, {}},
        {"offers empty text", u"serve"_s, {}, 1, 0, Outcome::NothingThere, {}},
        {"offers 51 MB", u"serve"_s, names(), 3000, 0, Outcome::Appended, {}},
        // Each answer 1.5 s late: within the time-out, the text arrives.
        {"answers slowly", u"slow"_s, small, 1, 1500, Outcome::Appended, u"requests 2 pieces 0"_s},
        // Only the list of formats is asked for, once: one time-out, not three.
        {"stops answering", u"stall"_s, small, 1, 0, Outcome::Failure, u"requests 1 pieces 0"_s},
        {"answers after the time-out", u"slow"_s, small, 1, 6000, Outcome::Failure, u"requests 1 pieces 0"_s},
        {"dies during 51 MB", u"die"_s, names(), 3000, 0, Outcome::Failure,
         u"died in the middle of the transfer"_s},
        // Two requests and five pieces, each 0.4 s late: within the time-out.
        // The reader's last delete, after the empty closing piece, asks for
        // nothing and may reach the owner before or after it is stopped.
        {"answers 51 MB slowly", u"slow"_s, names(), 3000, 400, Outcome::Appended,
         u"requests 2 pieces [56]"_s},
        // Names its formats, then never sends the text: one request for it, not two.
        {"names its formats, then stops answering", u"mute"_s, small, 1, 0, Outcome::Failure,
         u"requests 2 pieces 0"_s},
        {"offers empty UTF-8 text", u"utf8"_s, {}, 1, 0, Outcome::NothingThere, {}},
        {"offers UTF-8 text", u"utf8"_s, u"Héllo Ünïcode.JPG "_s, 1, 0, Outcome::Appended,
         u"requests 2 pieces 0"_s},
    };
    // CTest runs the rows in shards side by side (ZORVANE_TEST_SHARD=K/N),
    // so the time-outs do not add up; run alone, the test takes every row.
    const QStringList shard = qEnvironmentVariable("ZORVANE_TEST_SHARD").split(u'/');
    const int shards = shard.size() == 2 ? shard[1].toInt() : 1;
    const int mine = shards > 1 ? shard[0].toInt() : 0;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &r = rows[i];
        if (i % shards == mine)
            QTest::newRow(r.name) << r.mode << r.text << r.repeat << r.delayMs << r.outcome << r.report;
    }
}

void PasteFaultyOwnerTest::paste()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(int, repeat);
    QFETCH(int, delayMs);
    QFETCH(Outcome, outcome);
    QFETCH(QString, report);
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"owner.txt"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(text.toUtf8()) >= 0);
    }

    RecordingDesktopServices services;
    Module1 pasted;
    Main window(services, pasted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    pasted.AppendPastedText(Before);
    window.cmdGenerate->setFocus(Qt::OtherFocusReason);

    ClipboardOwner owner(Helper, WaitMs);
    if (!mode.isEmpty())
        QVERIFY(owner.start(path, repeat, mode, delayMs));
    QElapsedTimer timer;
    timer.start();
    window.cmdPaste->click();
    const qint64 elapsed = timer.elapsed();
    qInfo("Paste took %lld ms", static_cast<long long>(elapsed));

    QVERIFY2(elapsed < HangMs, "Paste held the window past the toolkit's time-out");
    const QString expected = outcome == Outcome::Appended ? Before + text.repeated(repeat).toLower() : Before;
    QVERIFY(pasted.GetPastedText() == expected); // not QCOMPARE: it would print 100 MB
    if (outcome == Outcome::Failure) {
        QCOMPARE(services.messages, QStringList{PasteFailed});
        QCOMPARE(window.lblFeedback->text(), QString());
        QCOMPARE(window.focusWidget(), window.cmdGenerate);
    } else {
        QCOMPARE(services.messages, QStringList{});
        QCOMPARE(window.lblFeedback->text(), AfterPaste);
    }
    if (!report.isEmpty()) {
        const QString said = owner.report();
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(report)).match(said).hasMatch(),
                 qPrintable(said));
    }
    owner.stop();

    // Nothing is left broken: an ordinary owner's text comes next, whole.
    const QString nextPath = dir.filePath(u"next.txt"_s);
    {
        QFile file(nextPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("Next.JPG ") > 0);
    }
    ClipboardOwner next(Helper, WaitMs);
    QVERIFY(next.start(nextPath));
    window.cmdPaste->click();
    QVERIFY(pasted.GetPastedText() == expected + u"next.jpg "_s);
    QCOMPARE(window.lblFeedback->text(), AfterPaste);
    QCOMPARE(services.messages.size(), outcome == Outcome::Failure ? 1 : 0);
}

QTEST_MAIN(PasteFaultyOwnerTest)
#include "tst_paste_faulty_owner.moc"
