// The program icon: the committed images are what the generator draws, the
// Windows .ico holds the same three images as the embedded XPMs, and the
// icon theme's PNGs keep the small images' pixels and draw the large ones.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// The committed images, which the tests only read; the generator draws into a temporary directory
// instead. The macro has to expand to a string literal, as QStringLiteral takes nothing else.
const QDir IconDir(QStringLiteral(ZORVANE_ICON_DIR));

// A file that cannot be opened gives the same empty array as an empty file, so callers check for
// content before they trust a comparison.
QByteArray readAll(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads two bytes at any offset, aligned or not, in the .ico format's byte order whatever the
// host's. There is no bounds check: the caller makes sure that At + 2 lies within B.
quint16 u16(const QByteArray &B, qsizetype At)
{
    return qFromLittleEndian<quint16>(B.constData() + At);
}

quint32 u32(const QByteArray &B, qsizetype At)
{
    return qFromLittleEndian<quint32>(B.constData() + At);
}

} // namespace

// The tests share no state, so each can run alone. Qt Test calls a slot ending in _data first and
// then runs the test of that name once for each row.
class TestProgramIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void committedFiles_matchTheGenerator();
    void ico_holdsThreeImagesOfTheRightSizesAndColours();
    void ico_imagesEqualTheEmbeddedXpms_data();
    void ico_imagesEqualTheEmbeddedXpms();
    void themePngs_matchTheGenerator();
    void themePngs_smallOnesAreThe16ColourImages_data();
    void themePngs_smallOnesAreThe16ColourImages();
    void themePngs_largeOnesAreDrawnSmooth_data();
    void themePngs_largeOnesAreDrawnSmooth();
};

void TestProgramIcon::committedFiles_matchTheGenerator()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    // execute() waits for the generator and returns a negative number if it cannot start or
    // crashes, so comparing with 0 covers those cases as well as a failed run.
    QCOMPARE(QProcess::execute(QStringLiteral(ZORVANE_MAKE_ICON), {out.path()}), 0);
    for (const QString &name :
         {u"zorvane.ico"_s, u"zorvane_32x32_2.xpm"_s, u"zorvane_32x32_16.xpm"_s, u"zorvane_16x16_16.xpm"_s}) {
        const QByteArray drawn = readAll(QDir(out.path()).filePath(name));
        // Without this, a file missing on both sides would pass, as two empty arrays are equal.
        QVERIFY2(!drawn.isEmpty(), qPrintable(name));
        QVERIFY2(drawn == readAll(IconDir.filePath(name)),
                 qPrintable(name + u" differs from the generator's output: run make_icon on assets/icon"_s));
    }
}

void TestProgramIcon::ico_holdsThreeImagesOfTheRightSizesAndColours()
{
    const QByteArray ico = readAll(IconDir.filePath(u"zorvane.ico"_s));
    // The header takes 6 bytes and the three directory entries 16 each, 54 in all; past this check
    // every fixed offset read below is in range.
    QVERIFY(ico.size() > 6 + 3 * 16);
    QCOMPARE(u16(ico, 0), quint16(0));
    QCOMPARE(u16(ico, 2), quint16(1)); // an icon, not a cursor
    QCOMPARE(u16(ico, 4), quint16(3));
    struct Expected
    {
        int size, colours, bits;
    };
    // In directory order, which the image numbers of the XPM comparison rely on too. The colours
    // are 2 to the power of the bits: 1 bit gives 2, 4 bits give 16.
    const Expected expected[] = {{32, 2, 1}, {32, 16, 4}, {16, 16, 4}};
    for (int i = 0; i < 3; ++i) {
        // Entries start at bytes 6, 22 and 38.
        const qsizetype entry = 6 + 16 * i;
        QCOMPARE(int(quint8(ico[entry])), expected[i].size);
        QCOMPARE(int(quint8(ico[entry + 1])), expected[i].size);
        QCOMPARE(int(quint8(ico[entry + 2])), expected[i].colours);
        QCOMPARE(int(u16(ico, entry + 6)), expected[i].bits);
        const quint32 bytes = u32(ico, entry + 8), offset = u32(ico, entry + 12);
        QVERIFY(offset + bytes <= quint32(ico.size()));
        // The image's own header agrees with its directory entry.
        QCOMPARE(u32(ico, offset), quint32(40));
        QCOMPARE(int(u32(ico, offset + 4)), expected[i].size);
        // An icon's header counts the rows of the colour image and of the transparency mask
        // together, so the 32-pixel image states 64.
        QCOMPARE(int(u32(ico, offset + 8)), 2 * expected[i].size);
        QCOMPARE(int(u16(ico, offset + 14)), expected[i].bits);
    }
}

void TestProgramIcon::ico_imagesEqualTheEmbeddedXpms_data()
{
    QTest::addColumn<int>("image");
    QTest::addColumn<QString>("xpm");
    QTest::newRow("32x32, 2 colours") << 0 << u"zorvane_32x32_2.xpm"_s;
    QTest::newRow("32x32, 16 colours") << 1 << u"zorvane_32x32_16.xpm"_s;
    QTest::newRow("16x16, 16 colours") << 2 << u"zorvane_16x16_16.xpm"_s;
}

void TestProgramIcon::ico_imagesEqualTheEmbeddedXpms()
{
    QFETCH(int, image);
    QFETCH(QString, xpm);
    // The ico format comes from an optional Qt plugin, so its absence skips the row and does not
    // fail it.
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QSKIP("Qt's ico reader is not installed");
    QImageReader reader(IconDir.filePath(u"zorvane.ico"_s));
    QVERIFY(reader.jumpToImage(image));
    // Both pictures go to one pixel format, so that only their pixels decide, not how each reader
    // stores them.
    const QImage fromIco = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage fromXpm = QImage(IconDir.filePath(xpm)).convertToFormat(QImage::Format_ARGB32);
    // Two null images would compare equal; with this one known to be loaded, a failed ico read
    // fails the comparison.
    QVERIFY(!fromXpm.isNull());
    QCOMPARE(fromIco, fromXpm);
}

// Compared by their pixels: the bytes are the PNG writer's to choose.
void TestProgramIcon::themePngs_matchTheGenerator()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QCOMPARE(QProcess::execute(QStringLiteral(ZORVANE_MAKE_ICON), {out.path()}), 0);
    for (int size : {16, 32, 48, 64, 128}) {
        const QString name = u"zorvane_%1.png"_s.arg(size);
        const QImage drawn(QDir(out.path()).filePath(name));
        const QImage committed(IconDir.filePath(name));
        QVERIFY2(!drawn.isNull() && !committed.isNull(), qPrintable(name));
        // The committed image needs no size check of its own, as the comparison below fails on
        // different sizes.
        QCOMPARE(drawn.size(), QSize(size, size));
        QVERIFY2(drawn == committed,
                 qPrintable(name + u" differs from the generator's output: run make_icon on assets/icon"_s));
    }
}

void TestProgramIcon::themePngs_smallOnesAreThe16ColourImages_data()
{
    QTest::addColumn<QString>("png");
    QTest::addColumn<QString>("xpm");
    QTest::newRow("16") << u"zorvane_16.png"_s << u"zorvane_16x16_16.xpm"_s;
    QTest::newRow("32") << u"zorvane_32.png"_s << u"zorvane_32x32_16.xpm"_s;
}

void TestProgramIcon::themePngs_smallOnesAreThe16ColourImages()
{
    QFETCH(QString, png);
    QFETCH(QString, xpm);
    const QImage fromPng = QImage(IconDir.filePath(png)).convertToFormat(QImage::Format_ARGB32);
    const QImage fromXpm = QImage(IconDir.filePath(xpm)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!fromPng.isNull() && !fromXpm.isNull());
    QCOMPARE(fromPng, fromXpm);
}

void TestProgramIcon::themePngs_largeOnesAreDrawnSmooth_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("48") << 48;
    QTest::newRow("64") << 64;
    QTest::newRow("128") << 128;
}

// Drawn at its size, not the 32x32 image blown up: a blown-up image would
// have only the 16-colour image's colours and hard edges, and blocks of
// equal pixels where the smooth edge has a run of greys.
void TestProgramIcon::themePngs_largeOnesAreDrawnSmooth()
{
    QFETCH(int, size);
    const QImage image
        = QImage(IconDir.filePath(u"zorvane_%1.png"_s.arg(size))).convertToFormat(QImage::Format_ARGB32);
    // This also catches a missing file, since a null image has size 0x0.
    QCOMPARE(image.size(), QSize(size, size));
    int partlyClear = 0, blended = 0;
    bool cyan = false;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 0 && c.alpha() < 255)
                ++partlyClear;
            // An opaque (64, 64, 64) counts, (128, 128, 128) does not, being one of the flat
            // colours.
            if (c.alpha() == 255 && c.red() == c.green() && c.red() != 0 && c.red() != 128 && c.red() != 255)
                ++blended; // between black, grey and white
            cyan = cyan || c == QColor(0, 255, 255);
        }
    }
    QVERIFY(cyan);
    // The bound grows with the edge's length: 24 pixels at size 48, 64 at size 128.
    QVERIFY2(partlyClear >= size / 2, "no smooth outer edge");
    QVERIFY2(blended >= size / 2, "no smooth inner edge");
    // Corners of the window are where the drawing is, away from the picture's edge.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(size - 1, size - 1).alpha(), 0);
}

// Supplies main(). The moc file is included after it because the Q_OBJECT class is declared in a
// .cpp.
QTEST_MAIN(TestProgramIcon)
#include "tst_program_icon.moc"
