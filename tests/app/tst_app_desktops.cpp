// The real program under Xvfb, started as desktops start it: with no
// platform theme at the default font (the design), under GNOME's gtk3 theme
// fed by xsettingsd (Cantarell 11; Adwaita-dark at DejaVu Sans 11), under
// qt6ct with a dark scheme at Noto Sans 10, and under qt6ct at a large font.
// A probe started the same way shows first that the setting reached Qt.
// Then, in the X server's pixels after Paste, Generate and Copy 1 and in the
// About window opened after that: each window is its design size times one
// scale, every control stands at its place times that scale, every text is
// whole inside its control and reads at a contrast of at least 4.5:1, and on
// a light palette the colours are the design's own. ZORVANE_DESKTOPS_SHOTS,
// when it names a folder, keeps the pictures there (SETTING-main.png,
// SETTING-about.png).
#include "device_picture.h"
#include "contrast.h"
#include "control_places.h"
#include "pixels.h"
#include "program_texts.h"
#include "program_under_test.h"
#include "xprobe.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using ControlPlaces::AboutDesign;
using ControlPlaces::aboutTwips;
using ControlPlaces::MainDesign;
using ControlPlaces::mainTwips;
using namespace std::chrono_literals;
using DevicePicture::describe;

namespace {

using Pixels::commonest;
using Pixels::rgb;

// A desktop setting, as the environment and the files a desktop gives its programs.
struct Setting
{
    const char *name;
    const char16_t *theme; // QT_QPA_PLATFORMTHEME; empty for none
    const char16_t *xsettings; // served by xsettingsd when not empty
    const char16_t *qt6ct; // qt6ct/qt6ct.conf when not empty
    const char16_t *family; // what Qt's application font must be
    double points;
    bool dark; // black text on the window would read below 4.5:1
};

const Setting Settings[] = {
    {"design", u"", u"", u"", u"DejaVu Sans", 9, false},
    {"gnome", u"gtk3", u"Net/ThemeName \"Adwaita\"\nGtk/FontName \"Cantarell 11\"\nXft/DPI 98304\n", u"",
     u"Cantarell", 11, false},
    {"gnome-dark", u"gtk3",
     u"Net/ThemeName \"Adwaita-dark\"\nGtk/FontName \"DejaVu Sans 11\"\nXft/DPI 98304\n", u"", u"DejaVu Sans",
     11, true},
    {"kde-dark", u"qt6ct", u"",
     u"[Appearance]\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/"
     u"darker.conf\nstyle=Fusion\n\n"
     u"[Fonts]\ngeneral=\"Noto Sans,10,-1,5,50,0,0,0,0,0\"\n",
     u"Noto Sans", 10, true},
    {"large", u"qt6ct", u"",
     u"[Appearance]\ncustom_palette=false\nstyle=Fusion\n\n[Fonts]\ngeneral=\"DejaVu "
     u"Sans,16,-1,5,50,0,0,0,0,0\"\n",
     u"DejaVu Sans", 16, false},
};

enum class Kind { TextBox, Button, Label, Picture };

// A control of a window's table, in twips; the text it shows at the moment
// of the picture ("&" before an access key).
struct Control
{
    const char *name;
    Kind kind;
    QRect twips;
    QString text;
};

// After Copy 1 over two filters. The guidance and status lines reach down
// to the client area's bottom edge: their text is cut there.
const Control MainControls[] = {
    {"txtIn", Kind::TextBox, mainTwips("txtIn"), {}},
    {"cmdPaste", Kind::Button, mainTwips("cmdPaste"), u"Paste"_s},
    {"cmdClear", Kind::Button, mainTwips("cmdClear"), u"Clear"_s},
    {"cmdGenerate", Kind::Button, mainTwips("cmdGenerate"), u"Generate"_s},
    {"cmdCopy(0)", Kind::Button, mainTwips("cmdCopy", 0), u"Copy 1"_s},
    {"cmdCopy(1)", Kind::Button, mainTwips("cmdCopy", 1), u"Copy 2"_s},
    {"cmdCopy(2)", Kind::Button, mainTwips("cmdCopy", 2), u"Copy 3"_s},
    {"cmdCopy(3)", Kind::Button, mainTwips("cmdCopy", 3), u"Copy 4"_s},
    {"cmdCopy(4)", Kind::Button, mainTwips("cmdCopy", 4), u"Copy 5"_s},
    {"cmdAbout", Kind::Button, mainTwips("cmdAbout"), u"About"_s},
    {"cmdExit", Kind::Button, mainTwips("cmdExit"), u"E&xit"_s},
    {"lblStatus", Kind::Label, mainTwips("lblStatus"), ProgramText::Located(1500)},
    {"Label1", Kind::Label, mainTwips("Label1"), u"Paste Area"_s},
    {"txtOut(0)", Kind::TextBox, mainTwips("txtOut", 0), {}},
    {"txtOut(1)", Kind::TextBox, mainTwips("txtOut", 1), {}},
    {"txtOut(2)", Kind::TextBox, mainTwips("txtOut", 2), {}},
    {"txtOut(3)", Kind::TextBox, mainTwips("txtOut", 3), {}},
    {"txtOut(4)", Kind::TextBox, mainTwips("txtOut", 4), {}},
    {"lblFeedback", Kind::Label, mainTwips("lblFeedback"), ProgramText::AfterCopyThen(2)},
};

const Control AboutControls[] = {
    {"picIcon", Kind::Picture, aboutTwips("picIcon"), {}},
    {"cmdOK", Kind::Button, aboutTwips("cmdOK"), u"OK"_s},
    {"cmdSysInfo", Kind::Button, aboutTwips("cmdSysInfo"), u"&System Info..."_s},
    {"lblDescription", Kind::Label, aboutTwips("lblDescription"), ProgramText::Description},
    {"lblTitle", Kind::Label, aboutTwips("lblTitle"), u"Zorvane"_s},
    {"lblVersion", Kind::Label, aboutTwips("lblVersion"), ProgramText::Version},
    {"lblDisclaimer", Kind::Label, aboutTwips("lblDisclaimer"), ProgramText::Disclaimer},
};

template <size_t N> const Control &named(const Control (&Table)[N], const char *Name)
{
    return *std::find_if(std::begin(Table), std::end(Table),
                         [Name](const Control &C) { return QByteArrayView(C.name) == Name; });
}

QString textOf(const Control &C)
{
    return C.text;
}

// Labels whose text the table makes black; the others take the palette's.
bool blackInTheTable(const Control &C)
{
    return QByteArrayView(C.name) == "lblDescription" || QByteArrayView(C.name) == "lblTitle"
        || QByteArrayView(C.name) == "lblDisclaimer";
}

QRect place(const Control &C, double Scale)
{
    return ControlPlaces::pixels(C.twips, Scale);
}

int difference(QRgb A, QRgb B)
{
    return std::max({qAbs(qRed(A) - qRed(B)), qAbs(qGreen(A) - qGreen(B)), qAbs(qBlue(A) - qBlue(B))});
}

// Ink differs from its background by more than this (as the probe counts it).
constexpr int InkTolerance = 24;
// A frame or an outline differs from the window by more than this.
constexpr int EdgeTolerance = 8;

QRgb colour(const QJsonObject &Probe, const char16_t *Role)
{
    return QColor(Probe[u"palette"_s][QString::fromUtf16(Role)].toString()).rgb();
}

// A text's ink: its box and its pixel of most contrast with the background.
struct Ink
{
    QRect box;
    QRgb strongest = 0;
    QRgb background = 0; // behind the strongest
    double contrast = 0;
    int bands = 0; // rows of ink separated by blank rows
};

// The ink inside R; the background of row y is Background(y).
template <typename Backdrop>
Ink inkIn(const QImage &Image, const QRect &R, Backdrop Background, const QList<QRect> &Except = {})
{
    Ink ink;
    bool inBand = false;
    for (int y = R.top(); y <= R.bottom(); ++y) {
        const QRgb back = Background(y);
        bool any = false;
        for (int x = R.left(); x <= R.right(); ++x) {
            const QRgb p = Image.pixel(x, y);
            if (difference(p, back) <= InkTolerance
                || std::any_of(Except.begin(), Except.end(),
                               [x, y](const QRect &E) { return E.contains(x, y); }))
                continue;
            any = true;
            ink.box |= QRect(x, y, 1, 1);
            if (const double c = Contrast::ratio(p, back); c > ink.contrast)
                ink.contrast = c, ink.strongest = p, ink.background = back;
        }
        ink.bands += any && !inBand;
        inBand = any;
    }
    return ink;
}

// The controls with the keyboard focus in the pictures: after Copy 1, and
// in the About window as it opens. Their focus ring lies 2 and 3 pixels
// around their box.
bool focusedInShot(const Control &C)
{
    return QByteArrayView(C.name) == "cmdCopy(0)" || QByteArrayView(C.name) == "cmdOK";
}

// The box of what is drawn over the window's background around Expected,
// leaving out what lies in the Others' boxes: a control's frame. Around a
// focused control, what lies off its box by 1 pixel only, clear of the ring.
QRect drawnAround(const QImage &Image, const QRect &Expected, QRgb Window, const QList<QRect> &Others,
                  bool Focused = false)
{
    const int off = Focused ? 1 : 3;
    const QRect around = Expected.adjusted(-off, -off, off, off) & Image.rect();
    QRect box;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (difference(Image.pixel(x, y), Window) > EdgeTolerance
                && (Expected.contains(x, y)
                    || std::none_of(Others.begin(), Others.end(),
                                    [x, y](const QRect &R) { return R.contains(x, y); })))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A button face's colour in row Y of Inside: its commonest colour near the
// palette's button colour (the face's gradient runs down; a large caption
// can outnumber the face in a row).
QRgb faceOf(const QImage &Image, const QRect &Inside, int Y, QRgb Button)
{
    std::map<QRgb, int> counts;
    for (int x = Inside.left(); x <= Inside.right(); ++x)
        if (const QRgb p = Image.pixel(x, Y); difference(p, Button) <= 60)
            ++counts[p];
    if (counts.empty())
        return commonest(Image, QRect(Inside.left(), Y, Inside.width(), 1));
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto &A, const auto &B) { return A.second < B.second; })
        ->first;
}

// Whether a caption's ink lies on a button's outline: there each side is
// one colour, but for the rounded corners.
bool onTheFrame(const QImage &Image, const QRect &Frame)
{
    const auto strays = [&Image](const QList<QPoint> &Line) {
        std::map<QRgb, int> counts;
        for (const QPoint &p : Line)
            ++counts[Image.pixel(p)];
        const QRgb usual = std::max_element(counts.begin(), counts.end(), [](const auto &A, const auto &B) {
                               return A.second < B.second;
                           })->first;
        return std::any_of(Line.begin(), Line.end(),
                           [&](const QPoint &p) { return difference(Image.pixel(p), usual) > InkTolerance; });
    };
    QList<QPoint> sides[4];
    for (int y = Frame.top() + 3; y <= Frame.bottom() - 3; ++y)
        sides[0].append({Frame.left(), y}), sides[1].append({Frame.right(), y});
    for (int x = Frame.left() + 3; x <= Frame.right() - 3; ++x)
        sides[2].append({x, Frame.top()}), sides[3].append({x, Frame.bottom()});
    return std::any_of(std::begin(sides), std::end(sides), strays);
}

bool within(const QRect &Measured, const QRect &Expected, int Slack)
{
    return qAbs(Measured.left() - Expected.left()) <= Slack && qAbs(Measured.top() - Expected.top()) <= Slack
        && qAbs(Measured.right() - Expected.right()) <= Slack
        && qAbs(Measured.bottom() - Expected.bottom()) <= Slack;
}

QRect rectOf(const QJsonValue &V)
{
    const QJsonArray a = V.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

// Waits, with events flowing, until Shoot gives two pictures in a row that
// agree and satisfy Ready; the last one, or a null image.
template <typename Shooter, typename Predicate>
QImage settled(Shooter Shoot, Predicate Ready, int TimeoutMs = 20000)
{
    return DevicePicture::steady(
               Shoot, [&Ready](const QImage &Shot) { return !Shot.isNull() && Ready(Shot); }, 0, TimeoutMs)
        .value_or(QImage());
}

// One run of the program at one setting: what the probe said, and the two
// windows' pictures.
struct Session
{
    QString failure; // why there are no pictures
    QJsonObject probe; // the setting as the probe found it
    QJsonObject reference; // the texts laid out at the setting's fonts
    QImage main, about;
    double mainScale = 0, aboutScale = 0;
};

} // namespace

class TestAppDesktops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void setting_reachesTheProgram_data() { addSettings(); }
    void setting_reachesTheProgram();
    void windows_areTheirDesignSizeTimesOneScale_data() { addSettings(); }
    void windows_areTheirDesignSizeTimesOneScale();
    void controls_standAtTheirPlacesTimesTheScale_data() { addSettings(); }
    void controls_standAtTheirPlacesTimesTheScale();
    void texts_areWholeInsideTheirControls_data() { addSettings(); }
    void texts_areWholeInsideTheirControls();
    void texts_keepTheRoomTheyHadAtTheDesignFont_data() { addSettings(); }
    void texts_keepTheRoomTheyHadAtTheDesignFont();
    void texts_readAtAContrastOfAtLeast4_5_data() { addSettings(); }
    void texts_readAtAContrastOfAtLeast4_5();
    void colours_areTheDesignsOnLightAndThePalettesOnDark_data() { addSettings(); }
    void colours_areTheDesignsOnLightAndThePalettesOnDark();

private:
    static void addSettings();
    // The setting's session, run on first use; null (and the test failed) when it has no pictures.
    const Session *session(const QString &Name);
    void run(const Setting &S, Session &Out);
    QJsonObject probe(const QProcessEnvironment &Env, const QStringList &Args);
    QImage grab(xcb_window_t Window);
    struct Text
    {
        const Control *control;
        bool inAbout;
    };
    static QList<Text> texts();
    // The boxes of the other controls of T's window, at the window's scale.
    static QList<QRect> others(const Session &S, const Text &T);
    static QStringList referenceArgs(double MainScale, double AboutScale);
    QJsonObject referenceOf(const Session &S, const Control &C);
    // Where a control's text is measured and what it is measured against.
    struct Measured
    {
        QRect box; // the label's box, or the inside of a button's frame
        QRect frame; // a button's
        Ink ink;
        QString problem; // why nothing could be measured
    };
    Measured measure(const Session &S, const Text &T);
    // The pixels between a text's ink and its box: a button's across and
    // down, a label's right of and below it.
    static QSize room(const Measured &M, Kind K);

    std::unique_ptr<XProbe> x;
    std::map<QString, Session> sessions;
};

void TestAppDesktops::initTestCase()
{
    // One connection for the whole run: Xvfb resets whenever its last client leaves.
    x = std::make_unique<XProbe>();
    QVERIFY(x->connected());
    // The pointer off the windows: no tooltip, no hover over the pictures.
    QCOMPARE(QProcess::execute(u"xdotool"_s, {u"mousemove"_s, u"0"_s, u"0"_s}), 0);
}

void TestAppDesktops::cleanupTestCase()
{
    // The measures, for whoever reads the log.
    for (const auto &[name, s] : sessions) {
        if (!s.failure.isEmpty())
            continue;
        qInfo("%s: main %dx%d (scale %.4f), About %dx%d (scale %.4f), font %s", qPrintable(name),
              s.main.width(), s.main.height(), s.mainScale, s.about.width(), s.about.height(), s.aboutScale,
              qPrintable(s.probe[u"font"_s][u"string"_s].toString()));
    }
    x.reset();
}

void TestAppDesktops::addSettings()
{
    QTest::addColumn<QString>("setting");
    for (const Setting &s : Settings)
        QTest::newRow(s.name) << QString::fromLatin1(s.name);
}

const Session *TestAppDesktops::session(const QString &Name)
{
    auto found = sessions.find(Name);
    if (found == sessions.end()) {
        found = sessions.emplace(Name, Session{}).first;
        for (const Setting &s : Settings)
            if (Name == QLatin1StringView(s.name))
                run(s, found->second);
        if (QTest::currentTestFailed() && found->second.failure.isEmpty())
            found->second.failure = u"failed in %1"_s.arg(QString::fromLatin1(QTest::currentTestFunction()));
        if (!found->second.failure.isEmpty())
            return nullptr; // already reported
    }
    const Session &s = found->second;
    if (!s.failure.isEmpty()) {
        QTest::qFail(qPrintable(u"no pictures at %1: %2"_s.arg(Name, s.failure)), __FILE__, __LINE__);
        return nullptr;
    }
    return &s;
}

QJsonObject TestAppDesktops::probe(const QProcessEnvironment &Env, const QStringList &Args)
{
    QProcess p;
    p.setProcessEnvironment(Env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(DESKTOP_PROBE), Args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("probe: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QImage TestAppDesktops::grab(xcb_window_t Window)
{
    const XProbe::Image pixels = x->grab(Window);
    return pixels.argb.empty() ? QImage()
                               : DevicePicture::toImage(pixels).convertToFormat(QImage::Format_RGB32);
}

QList<TestAppDesktops::Text> TestAppDesktops::texts()
{
    QList<Text> all;
    for (const Control &c : MainControls)
        all.append({&c, false});
    for (const Control &c : AboutControls)
        all.append({&c, true});
    return all;
}

QList<QRect> TestAppDesktops::others(const Session &S, const Text &T)
{
    QList<QRect> boxes;
    for (const Text &t : texts())
        if (t.inAbout == T.inAbout && t.control != T.control)
            boxes.append(place(*t.control, t.inAbout ? S.aboutScale : S.mainScale));
    return boxes;
}

// Each label laid out at its width at the scale, each caption on its own.
QStringList TestAppDesktops::referenceArgs(double MainScale, double AboutScale)
{
    QStringList args;
    for (const Text &t : texts()) {
        if (t.control->kind == Kind::Label)
            args << u"--label"_s
                 << QString::number(place(*t.control, t.inAbout ? AboutScale : MainScale).width())
                 << textOf(*t.control);
        else if (t.control->kind == Kind::Button)
            args << u"--button"_s << textOf(*t.control);
    }
    return args;
}

QJsonObject TestAppDesktops::referenceOf(const Session &S, const Control &C)
{
    for (const QJsonValue t : S.reference[u"texts"_s].toArray())
        if (t[u"text"_s].toString() == textOf(C))
            return t.toObject();
    return {};
}

void TestAppDesktops::run(const Setting &S, Session &Out)
{
    QTemporaryDir home; // XDG_CONFIG_HOME and XDG_RUNTIME_DIR: the row's files, nothing of the machine's
    QVERIFY(home.isValid());
    QProcessEnvironment env = programEnvironment();
    for (const char16_t *name :
         {u"QT_QPA_PLATFORMTHEME", u"QT_STYLE_OVERRIDE", u"QT_SCALE_FACTOR", u"QT_SCREEN_SCALE_FACTORS",
          u"QT_FONT_DPI", u"QT_ENABLE_HIGHDPI_SCALING", u"XDG_CURRENT_DESKTOP", u"DESKTOP_SESSION",
          u"KDE_FULL_SESSION", u"GTK_THEME"})
        env.remove(QString::fromUtf16(name));
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    const QString theme = QString::fromUtf16(S.theme);
    if (!theme.isEmpty())
        env.insert(u"QT_QPA_PLATFORMTHEME"_s, theme);
    if (const QString conf = QString::fromUtf16(S.qt6ct); !conf.isEmpty()) {
        QVERIFY(QDir(home.path()).mkpath(u"qt6ct"_s));
        QFile file(home.filePath(u"qt6ct/qt6ct.conf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(conf.toUtf8());
    }

    // xsettingsd owns the XSETTINGS selection while it serves the row's settings.
    QProcess xsettingsd;
    const auto stopXsettingsd = qScopeGuard([&] {
        if (xsettingsd.state() != QProcess::NotRunning) {
            xsettingsd.kill();
            xsettingsd.waitForFinished();
        }
        if (!QTest::qWaitFor([this] { return !x->selectionOwner("_XSETTINGS_S0"); }, 10000))
            qWarning("the XSETTINGS selection outlived xsettingsd");
    });
    if (const QString settings = QString::fromUtf16(S.xsettings); !settings.isEmpty()) {
        QVERIFY2(!x->selectionOwner("_XSETTINGS_S0"), "another settings daemon serves this display");
        QFile file(home.filePath(u"xsettingsd.conf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings.toUtf8());
        file.close();
        xsettingsd.setProcessChannelMode(QProcess::MergedChannels); // its chatter only when it fails
        xsettingsd.start(u"xsettingsd"_s, {u"-c"_s, file.fileName()});
        QVERIFY2(xsettingsd.waitForStarted(), "cannot start xsettingsd");
        QVERIFY2(QTest::qWaitFor([this] { return x->selectionOwner("_XSETTINGS_S0") != 0; }, 10000),
                 qPrintable(u"xsettingsd never took the XSETTINGS selection: "_s
                            + QString::fromLocal8Bit(xsettingsd.readAll())));
    }

    Out.probe = probe(env, {});
    QVERIFY2(!Out.probe.isEmpty(), "the probe gave no report");

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setProcessEnvironment(env);
    const auto stopProgram = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    program.start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    const xcb_window_t window = x->waitForMapped("Zorvane", 30s);
    QVERIFY2(window, "no mapped window titled Zorvane");
    const XProbe::Geometry g = x->geometry(window);
    Out.mainScale = g.width / 680.0;
    const QRgb background = colour(Out.probe, u"window");
    const auto shootMain = [&] { return grab(window); };
    QVERIFY2(!settled(shootMain, [&](const QImage &I) { return I.pixel(2, 2) == background; }).isNull(),
             qPrintable(u"the main window never showed the probe's window colour %1"_s.arg(rgb(background))));

    // Paste (Enter in the paste area), then three Tabs to Generate.
    QGuiApplication::clipboard()->setText(wantedList());
    x->focus(window);
    QVERIFY2(pressKeys(pasteAndGenerateKeys()), "xdotool failed");
    // The second filter is Generate's last step: once it shows, the scan is over.
    const QRect second = place(named(MainControls, "txtOut(1)"), Out.mainScale);
    const QRect inside
        = second.adjusted(3, 3, -second.width() / 3, -second.height() / 3) & QRect(0, 0, g.width, g.height);
    const QImage generated = settled(
        shootMain,
        [&](const QImage &I) {
            const QRgb base = commonest(I, inside);
            return !inkIn(I, inside, [base](int) { return base; }).box.isNull();
        },
        60000);
    QVERIFY2(!generated.isNull(), "Generate never filled the second copy area");

    // Copy 1, one Tab on; the filter on the clipboard says it ran.
    x->focus(window);
    QVERIFY2(pressKeys(copyOneKeys()), "xdotool failed");
    QVERIFY2(QTest::qWaitFor(
                 [] {
                     return QGuiApplication::clipboard()->text().startsWith(
                         u"Subject: img_20231224_000000.jpg | img_20231224_000001.jpg"_s);
                 },
                 20000),
             "Copy 1 never put the first filter on the clipboard");
    // Then the guidance line changes.
    const QRect feedback = place(named(MainControls, "lblFeedback"), Out.mainScale) & generated.rect();
    Out.main
        = settled(shootMain, [&](const QImage &I) { return I.copy(feedback) != generated.copy(feedback); });
    QVERIFY2(!Out.main.isNull(), "the guidance line never changed after Copy 1");

    // From Copy 1: Copy 2 to Copy 5, then About.
    x->focus(window);
    QVERIFY2(pressKeys({u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"space"_s}), "xdotool failed");
    const xcb_window_t about = x->waitForMapped("About Zorvane", 20s);
    QVERIFY2(about, "no mapped window titled About Zorvane");
    Out.aboutScale = x->geometry(about).width / 382.0;
    const QRect disclaimer = place(named(AboutControls, "lblDisclaimer"), Out.aboutScale);
    Out.about = settled(
        [&] { return grab(about); },
        [&](const QImage &I) {
            return I.pixel(2, 2) == background
                && !inkIn(I, disclaimer & I.rect(), [background](int) { return background; }).box.isNull();
        });
    QVERIFY2(!Out.about.isNull(), "the About window was never painted");

    Out.reference = probe(env, referenceArgs(Out.mainScale, Out.aboutScale));
    QVERIFY2(!Out.reference.isEmpty(), "the probe laid out no texts");

    // Esc closes About, Esc in the main window ends the program.
    x->focus(about);
    QVERIFY2(pressKeys({u"Escape"_s}), "xdotool failed");
    QTRY_VERIFY_WITH_TIMEOUT(!x->mapped(about), 10000);
    x->focus(window);
    QVERIFY2(pressKeys({u"Escape"_s}), "xdotool failed");
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 20000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    if (const QByteArray keep = qgetenv("ZORVANE_DESKTOPS_SHOTS"); !keep.isEmpty()) {
        Out.main.save(QString::fromLocal8Bit(keep) + u"/"_s + QString::fromLatin1(S.name) + u"-main.png"_s);
        Out.about.save(QString::fromLocal8Bit(keep) + u"/"_s + QString::fromLatin1(S.name) + u"-about.png"_s);
    }
}

// The probe, started as the program is, found the row's font and palette,
// and the program's windows are painted in that palette's window colour.
void TestAppDesktops::setting_reachesTheProgram()
{
    QFETCH(QString, setting);
    const Session *s = session(setting);
    if (!s)
        return;
    const Setting *row = nullptr;
    for (const Setting &each : Settings)
        if (setting == QLatin1StringView(each.name))
            row = &each;
    QVERIFY(row);
    const QJsonObject font = s->probe[u"font"_s].toObject();
    QCOMPARE(font[u"family"_s].toString(), QString::fromUtf16(row->family));
    QCOMPARE(font[u"pointSize"_s].toDouble(), row->points);
    QCOMPARE(s->probe[u"labelFont"_s][u"string"_s], font[u"string"_s]);
    QCOMPARE(s->probe[u"buttonFont"_s][u"string"_s], font[u"string"_s]);
    QCOMPARE(s->probe[u"dpi"_s].toDouble(), 96.0);
    const QRgb window = colour(s->probe, u"window");
    QVERIFY2((Contrast::ratio(qRgb(0, 0, 0), window) < 4.5) == row->dark,
             qPrintable(u"window colour %1: black reads at %2:1"_s.arg(rgb(window))
                            .arg(Contrast::ratio(0, window), 0, 'f', 2)));
    QCOMPARE(rgb(s->main.pixel(2, 2)), rgb(window));
    QCOMPARE(rgb(s->about.pixel(2, 2)), rgb(window));
}

// The client areas are 10200 x 7560 and 5730 x 3555 twips times a scale of
// at least 1, one scale for both sides; at the design setting exactly 1.
void TestAppDesktops::windows_areTheirDesignSizeTimesOneScale()
{
    QFETCH(QString, setting);
    const Session *s = session(setting);
    if (!s)
        return;
    const struct
    {
        const char *name;
        QSize size;
        double scale;
        QSize design;
    } windows[] = {{"Main", s->main.size(), s->mainScale, MainDesign},
                   {"frmAbout", s->about.size(), s->aboutScale, AboutDesign}};
    QStringList problems;
    for (const auto &w : windows) {
        const QRect expected = ControlPlaces::pixels(QRect(QPoint(), w.design), w.scale);
        const QSize designPixels = ControlPlaces::pixels(QRect(QPoint(), w.design)).size();
        if (w.scale < 1 || qAbs(w.size.height() - expected.height()) > 1
            || (setting == u"design" && w.size != designPixels))
            problems << u"%1 is %2x%3 (scale %4 from its width), expected %5x%6%7"_s
                            .arg(QString::fromLatin1(w.name))
                            .arg(w.size.width())
                            .arg(w.size.height())
                            .arg(w.scale, 0, 'f', 4)
                            .arg(setting == u"design" ? designPixels.width() : expected.width())
                            .arg(setting == u"design" ? designPixels.height() : expected.height())
                            .arg(setting == u"design" ? u""_s : u" (height +-1, scale >= 1)"_s);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
}

// Every text box, button and the picture box draws its frame at the table's
// place times the scale, +-1 pixel; nothing else is drawn just around it.
void TestAppDesktops::controls_standAtTheirPlacesTimesTheScale()
{
    QFETCH(QString, setting);
    const Session *s = session(setting);
    if (!s)
        return;
    const QRgb window = colour(s->probe, u"window");
    QStringList problems;
    for (const Text &t : texts()) {
        if (t.control->kind == Kind::Label)
            continue; // a label has no frame: its text's place is checked with the text
        const QImage &shot = t.inAbout ? s->about : s->main;
        const QRect expected = place(*t.control, t.inAbout ? s->aboutScale : s->mainScale);
        const QRect frame = drawnAround(shot, expected, window, others(*s, t), focusedInShot(*t.control));
        if (!within(frame, expected, 1))
            problems << u"%1 drawn at %2, expected %3 (+-1)"_s.arg(QString::fromLatin1(t.control->name),
                                                                   describe(frame), describe(expected));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
}

TestAppDesktops::Measured TestAppDesktops::measure(const Session &S, const Text &T)
{
    const QImage &shot = T.inAbout ? S.about : S.main;
    const QRect expected = place(*T.control, T.inAbout ? S.aboutScale : S.mainScale);
    const QRgb window = colour(S.probe, u"window");
    Measured m;
    switch (T.control->kind) {
    case Kind::Label: {
        // Two pixels around: a label placed elsewhere shows its ink outside
        // its box. What lies in another control's box is that control's.
        const QList<QRect> elsewhere = others(S, T);
        m.box = expected;
        for (const QRect &other : elsewhere)
            if (other.intersects(m.box) && other.left() <= m.box.left() && other.right() >= m.box.right()
                && other.top() > m.box.top())
                m.box.setBottom(other.top() - 1); // a caption above a text box's frame
        m.ink = inkIn(
            shot, expected.adjusted(-2, -2, 2, 2) & shot.rect(), [window](int) { return window; }, elsewhere);
        break;
    }
    case Kind::Button: {
        // Inside the outline; a caption at the design font may already
        // reach the lighter line just inside it.
        const QRect frame = drawnAround(shot, expected, window, others(S, T), focusedInShot(*T.control));
        if (frame.width() < 8 || frame.height() < 8) {
            m.problem = u"no button frame near %1"_s.arg(describe(expected));
            return m;
        }
        m.frame = frame;
        m.box = frame.adjusted(1, 1, -1, -1);
        const QRect inside = m.box.adjusted(0, 2, 0, -2); // clear of the rounded corners
        const QRgb button = colour(S.probe, u"button");
        m.ink
            = inkIn(shot, inside, [&shot, inside, button](int y) { return faceOf(shot, inside, y, button); });
        break;
    }
    case Kind::TextBox: {
        // The top left two thirds: clear of the scroll bars.
        m.box = expected.adjusted(3, 3, -expected.width() / 3, -expected.height() / 3) & shot.rect();
        const QRgb base = commonest(shot, m.box);
        m.ink = inkIn(shot, m.box, [base](int) { return base; });
        break;
    }
    case Kind::Picture:
        break;
    }
    return m;
}

// Each label's ink is the text laid out at the setting's font in the label's
// width: as many lines, as wide and as tall (+-2 pixels), where a top-left
// aligned text starts; with a pixel to spare inside its box, the window's
// bottom edge for the lines that reach it. Each caption lies inside its
// button's frame clear of it, as wide and as tall as the caption alone, its
// access key underlined.
void TestAppDesktops::texts_areWholeInsideTheirControls()
{
    QFETCH(QString, setting);
    const Session *s = session(setting);
    if (!s)
        return;
    QStringList problems;
    for (const Text &t : texts()) {
        const Control &c = *t.control;
        if (c.kind != Kind::Label && c.kind != Kind::Button)
            continue;
        const QString name = QString::fromLatin1(c.name);
        const Measured m = measure(*s, t);
        if (!m.problem.isEmpty()) {
            problems << name + u": "_s + m.problem;
            continue;
        }
        const QJsonObject ref = referenceOf(*s, c);
        const QRect want = rectOf(ref[u"ink"_s]);
        if (m.ink.box.isNull() || want.isNull()) {
            problems << u"%1: no text drawn in %2"_s.arg(name, describe(m.box));
            continue;
        }
        const QRect got = m.ink.box;
        const QString seen
            = u"%1: \"%2\" drawn at %3 (%4 lines) in %5, "_s.arg(name, textOf(c), describe(got))
                  .arg(m.ink.bands)
                  .arg(describe(m.box));
        if (c.kind == Kind::Label) {
            const QRect wanted = want.translated(m.box.topLeft());
            if (!within(got, wanted, 2) || m.ink.bands != ref[u"bands"_s].toInt())
                problems << seen
                        + u"expected at %1 (%2 lines, +-2)"_s.arg(describe(wanted))
                              .arg(ref[u"bands"_s].toInt());
            else if (!m.box.adjusted(0, 0, -1, -1).contains(got))
                problems << seen + u"touching the box's right or bottom edge"_s;
            continue;
        }
        // A caption that does not fit runs into the frame.
        if (onTheFrame(t.inAbout ? s->about : s->main, m.frame))
            problems << seen + u"running into the frame at %1"_s.arg(describe(m.frame));
        if (qAbs(got.width() - want.width()) > 2 || qAbs(got.height() - want.height()) > 2)
            problems << seen + u"expected %1x%2 (+-2)"_s.arg(want.width()).arg(want.height());
        const QRect underline = rectOf(ref[u"underline"_s]);
        if (!underline.isNull()) {
            // As much ink around the underline's place as the caption drawn
            // with it has, not as little as without it.
            const QImage &shot = t.inAbout ? s->about : s->main;
            const QRect around = underline.translated(got.topLeft()) & m.box;
            const QRgb button = colour(s->probe, u"button");
            int inked = 0;
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int column = around.left(); column <= around.right(); ++column)
                    inked += difference(shot.pixel(column, y), faceOf(shot, m.box, y, button)) > InkTolerance;
            const QJsonArray counts = ref[u"underlineInk"_s].toArray();
            const int without = counts[0].toInt(), with = counts[1].toInt();
            if (2 * inked < without + with)
                problems << seen
                        + u"its access key not underlined: %1 pixels of ink at %2, %3 with the underline, %4 without"_s
                              .arg(inked)
                              .arg(describe(around))
                              .arg(with)
                              .arg(without);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
}

QSize TestAppDesktops::room(const Measured &M, Kind K)
{
    if (K == Kind::Button)
        return M.box.size() - M.ink.box.size();
    return {M.box.right() - M.ink.box.right(), M.box.bottom() - M.ink.box.bottom()};
}

// The room each caption has in its button, across and down, and each label
// below its text, is no less than at the design font (+-1 pixel for the
// fonts' own drawing): the window grew enough. A wrapped label's room on
// the right follows its line breaks, and these change with the font.
void TestAppDesktops::texts_keepTheRoomTheyHadAtTheDesignFont()
{
    QFETCH(QString, setting);
    const Session *s = session(setting);
    if (!s)
        return;
    const Session *design = session(u"design"_s);
    if (!design)
        return;
    QStringList problems;
    for (const Text &t : texts()) {
        const Control &c = *t.control;
        if (c.kind != Kind::Label && c.kind != Kind::Button)
            continue;
        const Measured here = measure(*s, t), there = measure(*design, t);
        if (here.ink.box.isNull() || there.ink.box.isNull()) {
            problems << u"%1: no text to measure"_s.arg(QString::fromLatin1(c.name));
            continue;
        }
        const QSize got = room(here, c.kind), had = room(there, c.kind);
        const bool across = c.kind == Kind::Button;
        if ((across && got.width() < had.width() - 1) || got.height() < had.height() - 1)
            problems << (across ? u"%1: \"%2\" has %3x%4 pixels of room, %5x%6 at the design font"_s
                                      .arg(QString::fromLatin1(c.name), textOf(c))
                                      .arg(got.width())
                                      .arg(got.height())
                                      .arg(had.width())
                                      .arg(had.height())
                                : u"%1: \"%2\" has %3 pixels of room below, %4 at the design font"_s
                                      .arg(QString::fromLatin1(c.name), textOf(c))
                                      .arg(got.height())
                                      .arg(had.height()));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
}

// Every text's strongest ink against its background: at least 4.5:1
// (WCAG 2), in the labels, on the buttons and in the text boxes that hold text.
void TestAppDesktops::texts_readAtAContrastOfAtLeast4_5()
{
    QFETCH(QString, setting);
    const Session *s = session(setting);
    if (!s)
        return;
    QStringList problems;
    double lowest = 100;
    QString lowestName;
    for (const Text &t : texts()) {
        const Control &c = *t.control;
        const QString name = QString::fromLatin1(c.name);
        if (c.kind == Kind::Picture)
            continue;
        const bool empty
            = c.kind == Kind::TextBox && name != u"txtIn" && name != u"txtOut(0)" && name != u"txtOut(1)";
        if (empty)
            continue;
        const Measured m = measure(*s, t);
        if (!m.problem.isEmpty() || m.ink.box.isNull()) {
            problems << u"%1: no text found %2"_s.arg(name, m.problem);
            continue;
        }
        if (m.ink.contrast < lowest)
            lowest = m.ink.contrast,
            lowestName = u"%1, %2 on %3"_s.arg(name, rgb(m.ink.strongest), rgb(m.ink.background));
        if (m.ink.contrast < 4.5)
            problems << u"%1: strongest ink %2 reads at %3:1"_s.arg(name, rgb(m.ink.strongest))
                            .arg(m.ink.contrast, 0, 'f', 2);
    }
    qInfo("%s: lowest contrast %.2f:1 (%s)", qPrintable(setting), lowest, qPrintable(lowestName));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
}

// On a light palette the guidance line is pure blue, the About window's
// black labels black and its etched rule grey 128 over white; on a dark
// one the guidance line is the blue its rule picks, the black labels take
// the palette's text colour and the rule stays a groove, in the lines its
// rule picks. The palette's own text colour everywhere else.
void TestAppDesktops::colours_areTheDesignsOnLightAndThePalettesOnDark()
{
    QFETCH(QString, setting);
    const Session *s = session(setting);
    if (!s)
        return;
    const QRgb window = colour(s->probe, u"window");
    const bool dark = Contrast::ratio(qRgb(0, 0, 0), window) < 4.5;
    const QRgb windowText = colour(s->probe, u"windowText");
    // What the rules pick on the dark palettes: the blue, the rule's lines.
    const std::map<QString, std::array<QRgb, 3>> picked{
        {u"gnome-dark"_s, {qRgb(0x98, 0x98, 0xff), qRgb(14, 14, 14), qRgb(75, 75, 75)}},
        {u"kde-dark"_s, {qRgb(0x81, 0x81, 0xff), qRgb(0, 0, 0), qRgb(151, 151, 151)}},
    };
    QVERIFY2(!dark || picked.count(setting), "no colours given for this dark palette");
    const auto [blue, shadow, light] = dark ? picked.at(setting) : std::array<QRgb, 3>{qRgb(0, 0, 255)};
    QStringList problems;
    for (const Text &t : texts()) {
        const Control &c = *t.control;
        if (c.kind != Kind::Label)
            continue;
        const QString name = QString::fromLatin1(c.name);
        const QRgb ink = measure(*s, t).ink.strongest;
        if (name == u"lblFeedback") {
            if (ink != blue)
                problems << u"lblFeedback's strongest ink %1, expected %2"_s.arg(rgb(ink), rgb(blue));
            continue;
        }
        const QRgb want = blackInTheTable(c) && !dark ? qRgb(0, 0, 0) : windowText;
        if (ink != want)
            problems << u"%1's strongest ink %2, expected %3"_s.arg(name, rgb(ink), rgb(want));
    }

    // Line1(1) a pixel row with Line1(0) at least two rows right below it,
    // from where the white one starts to where both end: at the design
    // exactly rows 163, 164 and 165 from x 7 through 376. At another scale
    // the rows a point lands in may round either way.
    const double scale = s->aboutScale;
    const bool design = s->about.width() == 382;
    const int from = ControlPlaces::pixelEdge(105, scale) + (design ? 0 : 1);
    const int to = ControlPlaces::pixelEdge(5654, scale) - (design ? 1 : 2);
    // On a dark palette a groove: the upper row darker than the window by
    // 1.5:1 (or black, the most there is), the lower lighter by 1.1:1 (or white).
    const int middle = (from + to) / 2;
    const auto darker
        = [&](int Y) { return Contrast::luminance(s->about.pixel(middle, Y)) < Contrast::luminance(window); };
    const auto lighter
        = [&](int Y) { return Contrast::luminance(s->about.pixel(middle, Y)) > Contrast::luminance(window); };
    const int near = ControlPlaces::pixelEdge(2445, scale);
    int greyRow = design ? 163 : -1;
    for (int y = near - 1; y <= near + 1 && greyRow < 0; ++y)
        if ((darker(y) || s->about.pixel(middle, y) == qRgb(0, 0, 0)) && lighter(y + 1))
            greyRow = y;
    const QRgb grey = dark ? s->about.pixel(middle, std::max(greyRow, 0)) : qRgb(128, 128, 128);
    const QRgb white = dark ? s->about.pixel(middle, std::max(greyRow, 0) + 1) : qRgb(255, 255, 255);
    if (dark && greyRow >= 0) {
        if (grey != shadow || white != light)
            problems << u"Line1 %1 over %2, expected %3 over %4"_s.arg(rgb(grey), rgb(white), rgb(shadow),
                                                                       rgb(light));
        if (Contrast::ratio(grey, window) < 1.5 && grey != qRgb(0, 0, 0))
            problems << u"Line1(1) %1 on %2: %3:1"_s.arg(rgb(grey), rgb(window))
                            .arg(Contrast::ratio(grey, window), 0, 'f', 2);
        if (Contrast::ratio(white, window) < 1.1 && white != qRgb(255, 255, 255))
            problems << u"Line1(0) %1 on %2: %3:1"_s.arg(rgb(white), rgb(window))
                            .arg(Contrast::ratio(white, window), 0, 'f', 2);
        qInfo("%s: rule %s %.2f:1 and %s %.2f:1 on %s", qPrintable(setting), qPrintable(rgb(grey)),
              Contrast::ratio(grey, window), qPrintable(rgb(white)), Contrast::ratio(white, window),
              qPrintable(rgb(window)));
    }
    if (greyRow < 0 || (!dark && s->about.pixel(middle, greyRow) != grey)) {
        problems << u"Line1: no groove (%1 row over %2) near row %3 at x %4"_s.arg(rgb(grey), rgb(white))
                        .arg(near)
                        .arg(middle);
    } else {
        for (const auto &[row, want] :
             {std::pair(greyRow, grey), std::pair(greyRow + 1, white), std::pair(greyRow + 2, white)}) {
            for (int column = from; column <= to; ++column) {
                if (s->about.pixel(column, row) != want) {
                    problems << u"Line1 at %1,%2 is %3, expected %4 from x %5 to %6"_s.arg(column)
                                    .arg(row)
                                    .arg(rgb(s->about.pixel(column, row)), rgb(want))
                                    .arg(from)
                                    .arg(to);
                    break;
                }
            }
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
}

QTEST_MAIN(TestAppDesktops)
#include "tst_app_desktops.moc"
