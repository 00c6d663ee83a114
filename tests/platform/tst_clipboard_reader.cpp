// The clipboard's text as another X client offers it, in each text format
// and through an incremental transfer, read by the program's own reader.
// Each format gives what Qt's text() gives for it. An owner of the test's
// own (xcb_clipboard_owner.h) asks what ICCCM lets an owner ask of a reader.
#include "platform/clipboard_reader.h"

#include "clipboard_notice.h"
#include "clipboard_owner.h"
#include "xcb_clipboard_owner.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int WaitMs = 30000;

// xclip offers one format of our choosing, with the bytes of a file as they are.
class XclipOwner
{
public:
    ~XclipOwner()
    {
        process.kill();
        process.waitForFinished();
    }
    bool start(const QString &Target, const QString &Path)
    {
        // xclip says nothing once it owns the clipboard: wait for an owner
        // that is not the one before, which may not have left yet.
        const xcb_window_t before = ClipboardOwnerWindow();
        ClipboardNotice notice;
        process.start(u"xclip"_s,
                      {u"-quiet"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, Target, u"-i"_s, Path});
        const auto taken = [before] {
            const xcb_window_t now = ClipboardOwnerWindow();
            return now != XCB_WINDOW_NONE && now != before;
        };
        return process.waitForStarted(WaitMs) && QTest::qWaitFor(taken, WaitMs) && notice.wait(WaitMs);
    }

private:
    QProcess process;
};

QString writeFile(const QTemporaryDir &Dir, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(u"offered"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size())
        return {};
    return path;
}

// The address space this process holds (VmSize) or has held at most
// (VmPeak), from the kernel.
qint64 addressSpace(QByteArrayView Field = "VmSize:")
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(Field))
            return line.mid(Field.size()).trimmed().split(' ').constFirst().toLongLong() * 1024;
    return -1;
}

qint64 peakAddressSpace()
{
    return addressSpace("VmPeak:");
}

} // namespace

class TestClipboardReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eachFormat_data();
    void eachFormat();
    void largeTextInPieces();
    void noOwner();
    void ownerOfItsOwn_data();
    void ownerOfItsOwn();
    void announcementNoReservation_data();
    void announcementNoReservation();
    void displayOfQt();

private:
    QTemporaryDir dir;
};

void TestClipboardReader::initTestCase()
{
    QVERIFY(dir.isValid());
    if (QStandardPaths::findExecutable(u"xclip"_s).isEmpty())
        QFAIL("xclip is not installed: scripts/deps.sh installs it");
}

void TestClipboardReader::eachFormat_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // null: no text offered

    QTest::newRow("UTF8_STRING, its last NUL dropped")
        << u"UTF8_STRING"_s << QByteArray("H\xC3\xA9llo \xE2\x82\xAC.JPG\0", 14) << u"Héllo €.JPG"_s;
    QTest::newRow("text/plain;charset=utf-8, as it is")
        << u"text/plain;charset=utf-8"_s << QByteArray("\xC3\xA9.jpg\0", 7) << QString(u"é.jpg\0"_s);
    QTest::newRow("STRING is Latin-1") << u"STRING"_s << QByteArray("caf\xE9.JPG\0", 9) << u"café.JPG"_s;
    QTest::newRow("TEXT is Latin-1") << u"TEXT"_s << QByteArray("\xC5.jpg") << u"Å.jpg"_s;
    QTest::newRow("text/plain is UTF-8") << u"text/plain"_s << QByteArray("\xC3\x85.jpg") << u"Å.jpg"_s;
    QTest::newRow("empty") << u"UTF8_STRING"_s << QByteArray() << u""_s;
    QTest::newRow("no text format") << u"image/png"_s << QByteArray("\x89PNG") << QString();
}

void TestClipboardReader::eachFormat()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    XclipOwner owner;
    QVERIFY(owner.start(target, writeFile(dir, bytes)));
    const std::optional<QString> got = ReadClipboardTextFromOwner();
    QVERIFY(got.has_value());
    QCOMPARE(*got, text);
    QCOMPARE(got->isNull(), text.isNull());
}

void TestClipboardReader::largeTextInPieces()
{
    // 18 MB of two-, three- and four-byte characters, offered by a Qt program
    // in every format Qt offers, in two pieces: UTF-8 is taken over Latin-1,
    // and the pieces and slices cut characters anywhere.
    QString names;
    for (int i = 0; names.size() < 14'000'000; ++i)
        names += u"Ünïcödé €uro \U0001D11E "_s + QString::number(i) + u".JPG\r\n"_s;
    ClipboardOwner owner(QStringLiteral(ZORVANE_CLIPBOARD_HELPER), WaitMs);
    QVERIFY(owner.start(writeFile(dir, names.toUtf8())));
    const std::optional<QString> got = ReadClipboardTextFromOwner();
    QVERIFY(got.has_value());
    QVERIFY(*got == names); // not QCOMPARE: it would print both texts
    QVERIFY(got->capacity() <= names.toUtf8().size()); // one buffer, sized as the owner announced
}

void TestClipboardReader::noOwner()
{
    ClipboardOwner owner(QStringLiteral(ZORVANE_CLIPBOARD_HELPER), WaitMs);
    QVERIFY(owner.start(writeFile(dir, "a.jpg")));
    owner.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!AnotherClientOwnsClipboard(), WaitMs);
    const std::optional<QString> got = ReadClipboardTextFromOwner();
    QVERIFY(got.has_value());
    QVERIFY(got->isNull());
}

void TestClipboardReader::ownerOfItsOwn_data()
{
    QTest::addColumn<OwnerBehaviour>("how");
    QTest::addColumn<QString>("text"); // null: a failure
    QTest::addColumn<QStringList>("asked");

    const QString utf8 = u"text/plain;charset=utf-8"_s;
    const QByteArray small = "Holiday 01.JPG B.Jpg\r\n"; // 22 bytes
    QByteArray large;
    for (int i = 0; large.size() < 300'000; ++i)
        large += "\xC3\x9Cn\xC3\xAF \xE2\x82\xAC " + QByteArray::number(i) + ".JPG\n";
    const auto incr = [](const QByteArray &Text, qint64 Announced, int PieceBytes, int Writes) {
        OwnerBehaviour how{{u"UTF8_STRING"_s}, {}, Text};
        how.announced = Announced;
        how.pieceBytes = PieceBytes;
        how.writesPerPiece = Writes;
        // Slow enough that the reader has looked at every change before the next piece.
        how.pieceDelayMs = Writes > 1 ? 20 : 0;
        return how;
    };
    const QStringList askedUtf8String{u"TARGETS"_s, u"UTF8_STRING"_s};

    OwnerBehaviour strict{{u"UTF8_STRING"_s}, {}, small};
    strict.strictTime = true;
    QTest::newRow("takes only requests stamped with a server time")
        << strict << QString::fromUtf8(small) << askedUtf8String;
    QTest::newRow("refuses the first text format: the next is asked")
        << OwnerBehaviour{{utf8, u"UTF8_STRING"_s, u"STRING"_s}, {utf8}, "\xC3\x89t\xC3\xA9.jpg"}
        << u"Été.jpg"_s << QStringList{u"TARGETS"_s, utf8, u"UTF8_STRING"_s};
    QTest::newRow("refuses every text format it offers")
        << OwnerBehaviour{{utf8, u"UTF8_STRING"_s, u"image/png"_s}, {utf8, u"UTF8_STRING"_s}, small}
        << QString() << QStringList{u"TARGETS"_s, utf8, u"UTF8_STRING"_s};
    QTest::newRow("a small text in one piece of two writes")
        << incr(small, small.size(), 64, 2) << QString::fromUtf8(small) << askedUtf8String;
    QTest::newRow("300 kB in pieces of 64 kB, each of six writes")
        << incr(large, large.size(), 65536, 6) << QString::fromUtf8(large) << askedUtf8String;
    QTest::newRow("announces less than it sends")
        << incr(large, 1, 65536, 1) << QString::fromUtf8(large) << askedUtf8String;
    QTest::newRow("announces more than it sends")
        << incr(small, small.size() + 1, 64, 1) << QString() << askedUtf8String;
    OwnerBehaviour closedEarly = incr(large, large.size(), 65536, 1);
    closedEarly.closeOverLastPiece = true;
    QTest::newRow("closes the transfer over its last piece") << closedEarly << QString() << askedUtf8String;
    // Six pieces and the closing one, each well inside its own wait: the
    // transfer as a whole takes 5.6 s, past its 5 s, or 4.2 s.
    OwnerBehaviour trickle = incr(small, small.size(), 4, 1);
    trickle.pieceDelayMs = 800;
    QTest::newRow("trickles its pieces past 5 s in all") << trickle << QString() << askedUtf8String;
    trickle.pieceDelayMs = 600;
    QTest::newRow("trickles its pieces inside 5 s in all")
        << trickle << QString::fromUtf8(small) << askedUtf8String;
}

void TestClipboardReader::ownerOfItsOwn()
{
    QFETCH(OwnerBehaviour, how);
    QFETCH(QString, text);
    QFETCH(QStringList, asked);
    XcbClipboardOwner owner(how);
    QVERIFY(owner.start(qgetenv("DISPLAY")));
    std::optional<QString> got;
    bool failed = false;
    try {
        got = ReadClipboardTextFromOwner();
    } catch (const std::runtime_error &) {
        failed = true;
    }
    QCOMPARE(failed, text.isNull());
    if (!failed) {
        QVERIFY(got.has_value());
        QVERIFY(*got == text); // not QCOMPARE: it would print 300 kB
    }
    QCOMPARE(owner.asked(), asked);
}

void TestClipboardReader::announcementNoReservation_data()
{
    QTest::addColumn<qint64>("announced");
    QTest::newRow("128 MiB, the most it reserves") << qint64(128) * 1024 * 1024;
    QTest::newRow("2^31") << (qint64(1) << 31);
    QTest::newRow("2^32 - 1") << (qint64(1) << 32) - 1;
}

void TestClipboardReader::announcementNoReservation()
{
    // An announcement is what the owner says, not what it sends: a text
    // that falls short of it is a failure, and took no more room than a
    // reasonable text would on the way: a buffer of 128 Mi characters at
    // the most, held until the transfer ends.
    QFETCH(qint64, announced);
    OwnerBehaviour how{{u"UTF8_STRING"_s}, {}, "Holiday 01.JPG B.Jpg\r\n"};
    how.announced = announced;
    std::atomic<qint64> held = -1; // as the owner closes the transfer
    how.beforeClosing = [&held] { held = addressSpace(); };
    XcbClipboardOwner owner(how);
    QVERIFY(owner.start(qgetenv("DISPLAY")));
    const qint64 before = peakAddressSpace();
    const qint64 size = addressSpace();
    QVERIFY(before > 0 && size > 0);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadClipboardTextFromOwner());
    const qint64 grown = peakAddressSpace() - before;
    QVERIFY2(grown < (qint64(1) << 30), qPrintable(u"%1 MiB"_s.arg(grown >> 20)));
    QVERIFY2(held > 0, "the transfer was never closed");
    const qint64 reserved = held - size, bound = 128 * 1024 * 1024 * qint64(sizeof(QChar));
    qInfo("%lld KiB held beside the buffer of 128 Mi characters", (reserved - bound) >> 10);
    const QString seen = u"%1 KiB held for the transfer"_s.arg(reserved >> 10);
    QVERIFY2(reserved >= bound && reserved < bound + 1024 * 1024, qPrintable(seen));
}

void TestClipboardReader::displayOfQt()
{
    // The reader asks the server Qt is on, whatever DISPLAY says now.
    const QByteArray display = qgetenv("DISPLAY");
    XcbClipboardOwner owner(OwnerBehaviour{{u"UTF8_STRING"_s}, {}, "a.jpg"});
    QVERIFY(owner.start(display));
    qputenv("DISPLAY", ":59999");
    const std::optional<QString> got = ReadClipboardTextFromOwner();
    qputenv("DISPLAY", display);
    QVERIFY(got.has_value());
    QCOMPARE(*got, u"a.jpg"_s);
}

QTEST_MAIN(TestClipboardReader)
#include "tst_clipboard_reader.moc"
