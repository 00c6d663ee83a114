// The program icon: the committed images are what the generator draws, the
// Windows .ico holds Windows' sizes in 32-bit colour with the icon theme's
// art, and the icon theme's PNGs keep the small images' pixels and draw
// the large ones.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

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

// One image of an .ico as its directory entry gives it, and its pixels.
struct IcoImage
{
    int size = 0; // 0 in the entry stands for 256
    int colours = 0, bits = 0;
    bool png = false;
    QByteArray body;
    QImage image;
};

// A 32-bit bitmap image: its header, BGRA rows bottom first, then an AND
// mask that must be set exactly where the pixel is transparent.
QImage fromBitmap(const QByteArray &Body, int Size)
{
    if (Body.size() < 40 || u32(Body, 0) != 40 || int(u32(Body, 4)) != Size || int(u32(Body, 8)) != 2 * Size
        || u16(Body, 14) != 32)
        return {};
    const qsizetype maskRow = ((Size + 31) / 32) * 4;
    if (Body.size() != 40 + qsizetype(Size) * Size * 4 + maskRow * Size)
        return {};
    QImage image(Size, Size, QImage::Format_ARGB32);
    const qsizetype mask = 40 + qsizetype(Size) * Size * 4;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const quint32 argb = u32(Body, 40 + (qsizetype(Size - 1 - y) * Size + x) * 4);
            const bool masked = quint8(Body[mask + (Size - 1 - y) * maskRow + x / 8]) & (0x80 >> (x % 8));
            if (masked != (argb >> 24 == 0))
                return {};
            image.setPixel(x, y, argb);
        }
    }
    return image;
}

QList<IcoImage> icoImages(const QByteArray &Ico)
{
    if (Ico.size() < 6 || u16(Ico, 0) != 0 || u16(Ico, 2) != 1)
        return {};
    QList<IcoImage> images;
    for (int i = 0; i < u16(Ico, 4); ++i) {
        const qsizetype entry = 6 + 16 * i;
        if (entry + 16 > Ico.size())
            return {};
        IcoImage img;
        img.size = quint8(Ico[entry]) ? quint8(Ico[entry]) : 256;
        if (quint8(Ico[entry + 1]) != quint8(Ico[entry]) || u16(Ico, entry + 4) != 1)
            return {};
        img.colours = quint8(Ico[entry + 2]);
        img.bits = u16(Ico, entry + 6);
        const quint32 bytes = u32(Ico, entry + 8), offset = u32(Ico, entry + 12);
        if (qsizetype(offset) + bytes > Ico.size())
            return {};
        img.body = Ico.mid(offset, bytes);
        img.png = img.body.startsWith("\x89PNG\r\n\x1a\n");
        img.image = img.png ? QImage::fromData(img.body, "PNG").convertToFormat(QImage::Format_ARGB32)
                            : fromBitmap(img.body, img.size);
        images.append(img);
    }
    return images;
}

const QList<IcoImage> &committedIco()
{
    static const QList<IcoImage> images = icoImages(readAll(IconDir.filePath(u"zorvane.ico"_s)));
    return images;
}

// The committed icon's image of Size pixels, or null.
const IcoImage *committedIcoImage(int Size)
{
    const auto found = std::find_if(committedIco().begin(), committedIco().end(),
                                    [Size](const IcoImage &I) { return I.size == Size; });
    return found == committedIco().end() ? nullptr : &*found;
}

// Drawn at its size, not a small image blown up: a blown-up image would
// have only the 16-colour image's colours and hard edges, and blocks of
// equal pixels where the smooth edge has a run of greys.
void verifyDrawnSmooth(const QImage &Image, int Size)
{
    QCOMPARE(Image.size(), QSize(Size, Size));
    int partlyClear = 0, blended = 0;
    bool cyan = false;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const QColor c = Image.pixelColor(x, y);
            if (c.alpha() > 0 && c.alpha() < 255)
                ++partlyClear;
            if (c.alpha() == 255 && c.red() == c.green() && c.red() != 0 && c.red() != 128 && c.red() != 255)
                ++blended; // between black, grey and white
            cyan = cyan || c == QColor(0, 255, 255);
        }
    }
    QVERIFY(cyan);
    QVERIFY2(partlyClear >= Size / 2, "no smooth outer edge");
    QVERIFY2(blended >= Size / 2, "no smooth inner edge");
    // Corners of the window are where the drawing is, away from the picture's edge.
    QCOMPARE(Image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(Image.pixelColor(Size - 1, Size - 1).alpha(), 0);
}

} // namespace

class TestProgramIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void committedFiles_matchTheGenerator();
    void ico_holdsWindowsSizesIn32BitColour();
    void ico_smallImagesAreTheThemeArt_data();
    void ico_smallImagesAreTheThemeArt();
    void ico_otherImagesAreDrawnSmooth_data();
    void ico_otherImagesAreDrawnSmooth();
    void installerPicture_isTheDrawingOnWhite();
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
    QCOMPARE(QProcess::execute(QStringLiteral(ZORVANE_MAKE_ICON), {out.path()}), 0);
    for (const QString &name : {u"zorvane_32x32_2.xpm"_s, u"zorvane_32x32_16.xpm"_s,
                                u"zorvane_16x16_16.xpm"_s, u"zorvane_installer.bmp"_s}) {
        const QByteArray drawn = readAll(QDir(out.path()).filePath(name));
        QVERIFY2(!drawn.isEmpty(), qPrintable(name));
        QVERIFY2(drawn == readAll(IconDir.filePath(name)),
                 qPrintable(name + u" differs from the generator's output: run make_icon on assets/icon"_s));
    }
    // The .ico's bitmaps byte for byte, its PNG by its pixels.
    const QList<IcoImage> drawn = icoImages(readAll(QDir(out.path()).filePath(u"zorvane.ico"_s)));
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(committedIco().size(), drawn.size());
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        const IcoImage &committed = committedIco()[i];
        QCOMPARE(committed.size, drawn[i].size);
        QCOMPARE(committed.png, drawn[i].png);
        QVERIFY2(
            drawn[i].png ? committed.image == drawn[i].image : committed.body == drawn[i].body,
            qPrintable(u"zorvane.ico's image at %1 differs from the generator's output: run make_icon on "
                       u"assets/icon"_s.arg(drawn[i].size)));
    }
}

void TestProgramIcon::ico_holdsWindowsSizesIn32BitColour()
{
    const QList<IcoImage> &ico = committedIco();
    QList<int> sizes;
    for (const IcoImage &img : ico) {
        sizes.append(img.size);
        QCOMPARE(img.bits, 32);
        QCOMPARE(img.colours, 0);
        // Windows reads the largest only as a PNG, the others only as bitmaps.
        QCOMPARE(img.png, img.size == 256);
        QVERIFY2(!img.image.isNull(), qPrintable(u"the image at %1 cannot be read"_s.arg(img.size)));
        QCOMPARE(img.image.size(), QSize(img.size, img.size));
        // Alpha in use: clear at the corner, opaque where the window is.
        QCOMPARE(img.image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(img.image.pixelColor(img.size / 4, img.size / 2).alpha(), 255);
    }
    QCOMPARE(sizes, (QList<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

void TestProgramIcon::ico_smallImagesAreTheThemeArt_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
    QTest::newRow("48") << 48;
    QTest::newRow("64") << 64;
}

// The same art as the icon theme's PNGs: 16 and 32 the 16-colour images.
void TestProgramIcon::ico_smallImagesAreTheThemeArt()
{
    QFETCH(int, size);
    const IcoImage *img = committedIcoImage(size);
    QVERIFY(img);
    const QImage png
        = QImage(IconDir.filePath(u"zorvane_%1.png"_s.arg(size))).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!png.isNull());
    QCOMPARE(img->image, png);
}

void TestProgramIcon::ico_otherImagesAreDrawnSmooth_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("20") << 20;
    QTest::newRow("24") << 24;
    QTest::newRow("40") << 40;
    QTest::newRow("256") << 256;
}

void TestProgramIcon::ico_otherImagesAreDrawnSmooth()
{
    QFETCH(int, size);
    const IcoImage *img = committedIcoImage(size);
    QVERIFY(img);
    verifyDrawnSmooth(img->image, size);
}

// The wizard's side picture, 164 x 314: the 128-pixel drawing over white
// near its top, white elsewhere.
void TestProgramIcon::installerPicture_isTheDrawingOnWhite()
{
    const QImage side
        = QImage(IconDir.filePath(u"zorvane_installer.bmp"_s)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(side.size(), QSize(164, 314));
    QImage expected(side.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter(&expected).drawImage(18, 40, QImage(IconDir.filePath(u"zorvane_128.png"_s)));
    int apart = 0;
    for (int y = 0; y < side.height(); ++y)
        for (int x = 0; x < side.width(); ++x) {
            const QRgb a = side.pixel(x, y), b = expected.pixel(x, y);
            apart = std::max({apart, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    QVERIFY2(apart <= 1, qPrintable(u"a pixel differs by %1 from the drawing over white"_s.arg(apart)));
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

void TestProgramIcon::themePngs_largeOnesAreDrawnSmooth()
{
    QFETCH(int, size);
    verifyDrawnSmooth(
        QImage(IconDir.filePath(u"zorvane_%1.png"_s.arg(size))).convertToFormat(QImage::Format_ARGB32), size);
}

// Supplies main(). The moc file is included after it because the Q_OBJECT class is declared in a
// .cpp.
QTEST_MAIN(TestProgramIcon)
#include "tst_program_icon.moc"
