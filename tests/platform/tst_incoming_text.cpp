// A text decoded piece by piece must come out exactly as the whole would from
// QString::fromUtf8 or fromLatin1, wherever the pieces happen to be cut.
#include "platform/incoming_text.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Encoding = IncomingText::Encoding;

QString wholeAtOnce(QByteArray Bytes, Encoding How, bool DropTrailingNul)
{
    if (DropTrailingNul && Bytes.endsWith('\0'))
        Bytes.chop(1);
    return How == Encoding::Utf8 ? QString::fromUtf8(Bytes) : QString::fromLatin1(Bytes);
}

QString inPieces(const QByteArray &Bytes, const std::vector<qsizetype> &Cuts, Encoding How,
                 bool DropTrailingNul, qsizetype Announced)
{
    IncomingText text(How, DropTrailingNul, Announced);
    qsizetype from = 0;
    for (qsizetype cut : Cuts) {
        text.append(QByteArrayView(Bytes).sliced(from, cut - from));
        from = cut;
    }
    text.append(QByteArrayView(Bytes).sliced(from));
    return std::move(text).take();
}

} // namespace

Q_DECLARE_METATYPE(Encoding)

class TestIncomingText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutAnywhere_data();
    void cutAnywhere();
    void randomPieces();
    void emptyIsNotNull();
};

void TestIncomingText::cutAnywhere_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<bool>("dropTrailingNul");
    QTest::addColumn<QString>("text");

    const auto row = [](const char *Name, const QByteArray &Bytes, Encoding How, bool Drop,
                        const QString &Text) { QTest::newRow(Name) << Bytes << How << Drop << Text; };
    row("ASCII", "IMG_1.JPG b.jpg", Encoding::Utf8, true, u"IMG_1.JPG b.jpg"_s);
    row("two-, three- and four-byte sequences", "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E.jpg", Encoding::Utf8,
        true, u"é€\U0001D11E.jpg"_s);
    row("a byte order mark opens the text: dropped",
        "\xEF\xBB\xBF"
        "a\xEF\xBB\xBF"
        "b",
        Encoding::Utf8, true, u"a\uFEFFb"_s);
    row("invalid bytes: a replacement each", "a\xE2\x82 \xFF\x80\xC3", Encoding::Utf8, true,
        u"a\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD"_s);
    row("a last NUL is dropped, one only", QByteArray("a\0b\0\0", 5), Encoding::Utf8, true, u"a\0b\0"_s);
    row("a last NUL is kept where asked", QByteArray("a\0", 2), Encoding::Utf8, false, QString(u"a\0"_s));
    row("an unfinished sequence before the last NUL", QByteArray("a\xE2\x82\0", 4), Encoding::Utf8, true,
        u"a\uFFFD\uFFFD"_s);
    row("Latin-1", "caf\xE9 \xFF\0", Encoding::Latin1, true, u"café ÿ"_s);
}

void TestIncomingText::cutAnywhere()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(bool, dropTrailingNul);
    QFETCH(QString, text);
    QCOMPARE(wholeAtOnce(bytes, encoding, dropTrailingNul), text);
    // Every way to cut it in three, announced right, too short and not at all.
    for (qsizetype first = 0; first <= bytes.size(); ++first)
        for (qsizetype second = first; second <= bytes.size(); ++second)
            for (qsizetype announced : {bytes.size(), qsizetype(1), qsizetype(0)})
                QCOMPARE(inPieces(bytes, {first, second}, encoding, dropTrailingNul, announced), text);
}

void TestIncomingText::randomPieces()
{
    // Bytes drawn to make sequences, stray continuations, byte order marks and NULs common.
    QRandomGenerator random(15);
    const auto byte = [&random]() -> char {
        switch (random.bounded(8)) {
        case 0:
            return 'a';
        case 1:
            return static_cast<char>(0x80 + random.bounded(64));
        case 2:
            return static_cast<char>(0xC0 + random.bounded(32));
        case 3:
            return static_cast<char>(0xE0 + random.bounded(16));
        case 4:
            return static_cast<char>(0xF0 + random.bounded(16));
        case 5:
            return "\xEF\xBB\xBF"[random.bounded(3)];
        case 6:
            return '\0';
        default:
            return static_cast<char>(random.bounded(256));
        }
    };
    for (int run = 0; run < 20000; ++run) {
        QByteArray bytes;
        for (int i = random.bounded(40); i > 0; --i)
            bytes.append(byte());
        std::vector<qsizetype> cuts;
        for (qsizetype at = random.bounded(1, 10); at < bytes.size(); at += random.bounded(1, 10))
            cuts.push_back(at);
        for (Encoding how : {Encoding::Utf8, Encoding::Latin1})
            for (bool drop : {true, false}) {
                const QString expected = wholeAtOnce(bytes, how, drop);
                const QString got = inPieces(bytes, cuts, how, drop, random.bounded(2) ? bytes.size() : 0);
                if (got != expected)
                    QFAIL(qPrintable(u"%1 (%2, drop %3)"_s.arg(QString::fromLatin1(bytes.toHex(' ')))
                                         .arg(how == Encoding::Utf8 ? u"UTF-8"_s : u"Latin-1"_s)
                                         .arg(drop)));
            }
    }
}

void TestIncomingText::emptyIsNotNull()
{
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\0", 1), QByteArray("\xEF\xBB\xBF")}) {
        IncomingText text(Encoding::Utf8, true, bytes.size());
        text.append(bytes);
        const QString taken = std::move(text).take();
        QVERIFY(taken.isEmpty());
        QVERIFY(!taken.isNull());
    }
}

QTEST_APPLESS_MAIN(TestIncomingText)
#include "tst_incoming_text.moc"
