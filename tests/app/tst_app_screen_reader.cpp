// The real program with a real screen reader listening: Orca, on a private
// session and accessibility bus (run_under_screen_reader.sh, under Xvfb).
// The whole job is done from the keyboard, as a user who cannot see the
// window does it, and each step checks what Orca said, read from its debug
// log: the guidance and status lines after Paste, Generate and Copy 1, the
// capacity message, the copy areas and the paste area by their names, the
// About window's title and version. The accessibility bus is also read
// directly, as a screen reader reads it, for the roles, names and relations.
// The slots run in order, each going on from where the one before left the
// program.
#include "filter_model.h"
#include "program_texts.h"
#include "program_under_test.h"
#include "xprobe.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An object on the accessibility bus: the connection that serves it and its path.
struct AtspiObject
{
    QString service;
    QDBusObjectPath path;
};

struct AtspiRelation
{
    uint type = 0;
    QList<AtspiObject> targets;
};

QDBusArgument &operator<<(QDBusArgument &Arg, const AtspiObject &Object)
{
    Arg.beginStructure();
    Arg << Object.service << Object.path;
    Arg.endStructure();
    return Arg;
}

const QDBusArgument &operator>>(const QDBusArgument &Arg, AtspiObject &Object)
{
    Arg.beginStructure();
    Arg >> Object.service >> Object.path;
    Arg.endStructure();
    return Arg;
}

QDBusArgument &operator<<(QDBusArgument &Arg, const AtspiRelation &Relation)
{
    Arg.beginStructure();
    Arg << Relation.type << Relation.targets;
    Arg.endStructure();
    return Arg;
}

const QDBusArgument &operator>>(const QDBusArgument &Arg, AtspiRelation &Relation)
{
    Arg.beginStructure();
    Arg >> Relation.type >> Relation.targets;
    Arg.endStructure();
    return Arg;
}

} // namespace

Q_DECLARE_METATYPE(AtspiObject)
Q_DECLARE_METATYPE(AtspiRelation)

namespace {

constexpr uint LabelFor = 1, LabelledBy = 2; // AtspiRelationType

// The accessibility bus as a screen reader reads it: by role, name,
// description and relations, over D-Bus.
class AccessibilityBus
{
public:
    AccessibilityBus() : bus(connect()) { }

    bool connected() const { return bus.isConnected(); }

    QList<AtspiObject> children(const AtspiObject &Object)
    {
        return QDBusReply<QList<AtspiObject>>(call(Object, u"GetChildren"_s)).value();
    }
    QString role(const AtspiObject &Object)
    {
        return QDBusReply<QString>(call(Object, u"GetRoleName"_s)).value();
    }
    QString name(const AtspiObject &Object) { return property(Object, u"Name"_s); }
    QString description(const AtspiObject &Object) { return property(Object, u"Description"_s); }
    // The names of the objects Object stands in relation Type to.
    QStringList related(const AtspiObject &Object, uint Type)
    {
        const QDBusReply<QList<AtspiRelation>> reply = call(Object, u"GetRelationSet"_s);
        QStringList names;
        for (const AtspiRelation &relation : reply.value())
            if (relation.type == Type)
                for (const AtspiObject &target : relation.targets)
                    names.append(name(target));
        return names;
    }
    // The program's top-level frames or dialogs, by their names; waits for one named Name.
    AtspiObject window(const QString &App, const QString &Name)
    {
        AtspiObject found;
        const bool seen = QTest::qWaitFor(
            [&] {
                const AtspiObject root{u"org.a11y.atspi.Registry"_s,
                                       QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s)};
                for (const AtspiObject &app : children(root)) {
                    if (name(app) != App)
                        continue;
                    for (const AtspiObject &w : children(app))
                        if (name(w) == Name) {
                            found = w;
                            return true;
                        }
                }
                return false;
            },
            20000);
        return seen ? found : AtspiObject();
    }

private:
    // Plain messages: an interface object would keep what it learned of
    // each one for the rest of the run.
    static QDBusConnection connect()
    {
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s));
        return QDBusConnection::connectToBus(address.value(), u"a11y"_s);
    }
    QDBusMessage call(const AtspiObject &Object, const QString &Method)
    {
        return bus.call(QDBusMessage::createMethodCall(Object.service, Object.path.path(),
                                                       u"org.a11y.atspi.Accessible"_s, Method));
    }
    QString property(const AtspiObject &Object, const QString &Name)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Object.service, Object.path.path(),
                                                              u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        message.setArguments({u"org.a11y.atspi.Accessible"_s, Name});
        const QDBusReply<QDBusVariant> reply = bus.call(message);
        return reply.value().variant().toString();
    }

    QDBusConnection bus;
};

// What Orca has said, from the "SPEECH OUTPUT: '" lines of its debug log,
// each without that head; read on as the log grows.
class OrcaSpeech
{
public:
    explicit OrcaSpeech(const QString &Path) : log(Path) { }

    bool open() { return log.open(QIODevice::ReadOnly); }
    const QStringList &said()
    {
        read();
        return lines;
    }
    qsizetype count() { return said().size(); }
    // Whether Line starts with Utterance, whole: Orca ends it with a full
    // stop unless it ends in a quote, or goes on with more after a space.
    static bool says(const QString &Line, const QString &Utterance)
    {
        if (!Line.startsWith(Utterance) || Line.size() == Utterance.size())
            return false;
        const QChar next = Line[Utterance.size()];
        return next == u'.' || next == u'\'' || next == u' ';
    }
    // The first line from From on that says Utterance, waiting up to 30 s; -1 if none.
    qsizetype waitFor(const QString &Utterance, qsizetype From)
    {
        qsizetype at = -1;
        const bool seen = QTest::qWaitFor(
            [&] {
                const QStringList &all = said();
                for (qsizetype i = From; i < all.size(); ++i)
                    if (says(all[i], Utterance)) {
                        at = i;
                        return true;
                    }
                return false;
            },
            30000);
        return seen ? at : -1;
    }
    int times(const QString &Utterance)
    {
        int n = 0;
        for (const QString &line : said())
            n += says(line, Utterance) ? 1 : 0;
        return n;
    }

private:
    void read()
    {
        partial += log.readAll();
        qsizetype end;
        while ((end = partial.indexOf('\n')) >= 0) {
            QByteArray line = partial.left(end);
            partial.remove(0, end + 1);
            if (line.endsWith('\r')) // the log is a terminal's output
                line.chop(1);
            const qsizetype at = line.indexOf(Head);
            if (at >= 0)
                lines.append(QString::fromUtf8(line.mid(at + Head.size())));
        }
    }

    static constexpr QByteArrayView Head = "SPEECH OUTPUT: '";
    QFile log;
    QByteArray partial;
    QStringList lines;
};

// A wanted list long enough to be cut for display and to fill all five
// copy areas with names left over: 13000 names of 12 characters.
QString overCapacityList()
{
    QString list;
    for (int i = 0; i < 13000; ++i)
        list += u"IMG%1.JPG\n"_s.arg(i, 5, 10, QChar(u'0'));
    return list;
}

QString notification(const QString &Text)
{
    return u"notification "_s + Text;
}

} // namespace

class TestAppScreenReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void start_saysTheFrameAndThePasteAreaByItsCaption();
    void tree_rolesNamesAndRelations();
    void paste_saysTruncationThenNextStep();
    void generate_saysCapacityMessageThenCountThenNextStep();
    void copy1_saysToPasteAndThatCopy2IsNext();
    void copyArea2_saidByItsNumberAndTheNamesItHolds();
    void about_saysTitleAndVersion();
    void wholeJob_eachLineSaidOnceAndNoLocatedName();
    void esc_endsWithStatusZero();

private:
    // Keys to the main window, or to Other: a modal window, which X gives no
    // focus of its own without a window manager.
    void press(const QStringList &Keys, xcb_window_t Other = 0);
    // Orca says Utterance after line From; From moves past it.
    void verifySays(const QString &Utterance);

    std::unique_ptr<XProbe> x;
    std::unique_ptr<QProcess> program;
    QTemporaryDir suppressions;
    std::unique_ptr<OrcaSpeech> orca;
    std::unique_ptr<AccessibilityBus> atspi;
    xcb_window_t window = 0;
    qsizetype from = 0;
    std::vector<FilterModel::Report> model;
    qint32 located = 0;
};

void TestAppScreenReader::initTestCase()
{
    qDBusRegisterMetaType<AtspiObject>();
    qDBusRegisterMetaType<QList<AtspiObject>>();
    qDBusRegisterMetaType<AtspiRelation>();
    qDBusRegisterMetaType<QList<AtspiRelation>>();
    const QString log = qEnvironmentVariable("ZORVANE_ORCA_LOG");
    QVERIFY2(!log.isEmpty(), "run under tests/support/run_under_screen_reader.sh");
    orca = std::make_unique<OrcaSpeech>(log);
    QVERIFY(orca->open());
    atspi = std::make_unique<AccessibilityBus>();
    QVERIFY2(atspi->connected(), "no accessibility bus");
    x = std::make_unique<XProbe>();
    QVERIFY(x->connected());

    from = orca->count();
    program = std::make_unique<QProcess>();
    // Qt 6.4's accessibility bridge holds each key for the screen reader; when
    // Orca's answer times out after the key's receiver is gone (Return that
    // closes About), the held copy is never freed: 108 bytes in libQt6Gui,
    // at exit. Only this test runs a screen reader, so only its program
    // reads that entry beside the common ones.
    QFile common(QStringLiteral(LSAN_SUPPRESSIONS));
    QVERIFY(common.open(QIODevice::ReadOnly));
    QFile own(suppressions.filePath(u"lsan.supp"_s));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(common.readAll() + "leak:libQt6Gui.so\n");
    own.close();
    QProcessEnvironment env = programEnvironment();
    env.insert(u"LSAN_OPTIONS"_s, u"print_suppressions=0:suppressions="_s + own.fileName());
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    program->setProcessEnvironment(env);
    program->start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program->waitForStarted());
    window = x->waitForMapped("Zorvane", 30s);
    QVERIFY2(window, "no mapped window titled Zorvane");
    // No window manager: the test gives the window the focus a desktop would.
    x->focus(window);
}

void TestAppScreenReader::cleanupTestCase()
{
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished();
    }
    // What Orca said, for the record; the copy areas' long lines cut short.
    if (orca)
        for (const QString &line : orca->said())
            qInfo("Orca: %s", qPrintable(line.size() > 160 ? line.left(160) + u"..."_s : line));
}

void TestAppScreenReader::press(const QStringList &Keys, xcb_window_t Other)
{
    x->focus(Other ? Other : window);
    QVERIFY2(pressKeys(Keys), "xdotool failed");
}

void TestAppScreenReader::verifySays(const QString &Utterance)
{
    const qsizetype at = orca->waitFor(Utterance, from);
    QVERIFY2(at >= 0,
             qPrintable(u"Orca never said: "_s + Utterance + u"\nIt said: "_s
                        + orca->said().mid(from).join(u" / "_s).left(4000)));
    from = at + 1;
}

void TestAppScreenReader::start_saysTheFrameAndThePasteAreaByItsCaption()
{
    verifySays(u"Zorvane frame"_s);
    verifySays(u"Paste Area text"_s);
}

void TestAppScreenReader::tree_rolesNamesAndRelations()
{
    const AtspiObject main = atspi->window(u"zorvane"_s, u"Zorvane"_s);
    QVERIFY2(!main.service.isEmpty(), "no window named Zorvane on the accessibility bus");
    QCOMPARE(atspi->role(main), u"frame"_s);

    QMap<QString, QStringList> byRole; // role: names, in the window's order
    AtspiObject paste, caption;
    for (const AtspiObject &child : atspi->children(main)) {
        const QString role = atspi->role(child), name = atspi->name(child);
        byRole[role].append(name);
        if (role == u"text" && name == u"Paste Area")
            paste = child;
        if (role == u"label" && name == u"Paste Area")
            caption = child;
        if (role == u"text" && name.startsWith(u"Copy area"))
            QCOMPARE(atspi->description(child), u"Empty"_s);
    }
    QCOMPARE(byRole.value(u"status bar"_s), QStringList{ProgramText::StatusAtStart});
    QCOMPARE(byRole.value(u"label"_s), (QStringList{u"Paste Area"_s, ProgramText::AtStart}));
    QCOMPARE(byRole.value(u"text"_s),
             (QStringList{u"Paste Area"_s, u"Copy area 1"_s, u"Copy area 2"_s, u"Copy area 3"_s,
                          u"Copy area 4"_s, u"Copy area 5"_s}));
    // Nothing without a name of its own: the focus ring is not there.
    QVERIFY2(!byRole.contains(u"filler"_s), qPrintable(byRole.keys().join(u", "_s)));
    QCOMPARE(atspi->related(paste, LabelledBy), QStringList{u"Paste Area"_s});
    QCOMPARE(atspi->related(caption, LabelFor), QStringList{u"Paste Area"_s});
    QCOMPARE(atspi->description(paste), u"The 'Paste area'"_s);
}

void TestAppScreenReader::paste_saysTruncationThenNextStep()
{
    const QString list = overCapacityList();
    located = FilterModel::buildFilters(FilterModel::lowered(list), model);
    QGuiApplication::clipboard()->setText(list);
    // Enter in the paste area presses Paste.
    press({u"Return"_s});
    verifySays(notification(ProgramText::Truncated));
    verifySays(notification(ProgramText::AfterPaste));
}

void TestAppScreenReader::generate_saysCapacityMessageThenCountThenNextStep()
{
    press({u"Tab"_s, u"Tab"_s, u"Tab"_s, u"space"_s});
    // The message box is an alert, read whole with its button.
    verifySays(u"alert Zorvane"_s);
    verifySays(ProgramText::Capacity);
    verifySays(u"OK push button"_s);
    const xcb_window_t box = x->waitForMapped("Zorvane", 30s, window);
    QVERIFY2(box, "no message box");
    press({u"Return"_s}, box);
    verifySays(notification(ProgramText::Located(located)));
    verifySays(notification(ProgramText::AfterGenerate));
}

void TestAppScreenReader::copy1_saysToPasteAndThatCopy2IsNext()
{
    // Focus went back to Generate when the message box closed.
    press({u"Tab"_s, u"space"_s});
    verifySays(notification(ProgramText::AfterCopyThen(2)));
}

void TestAppScreenReader::copyArea2_saidByItsNumberAndTheNamesItHolds()
{
    // Copy 2 to 5, About, Exit, the first copy area, the second.
    press(QStringList(8, u"Tab"_s));
    verifySays(u"Copy area 2 text"_s);
    qsizetype names = -1;
    for (const FilterModel::Report &r : model)
        if (r.kind == FilterModel::Report::Finished && r.slot == 1)
            names = r.text.count(FilterModel::Joiner) + 1;
    QVERIFY(names > 1);
    verifySays(QString::number(names) + u" names"_s);
}

void TestAppScreenReader::about_saysTitleAndVersion()
{
    // Back to About: the first copy area, Exit, About.
    press({u"shift+Tab"_s, u"shift+Tab"_s, u"shift+Tab"_s, u"space"_s});
    // The window and its labels of three words or more, its description,
    // the button that has the focus.
    const qsizetype at = orca->waitFor(u"About Zorvane dialog "_s + ProgramText::Description, from);
    QVERIFY2(at >= 0, qPrintable(orca->said().mid(from).join(u" / "_s).left(4000)));
    from = at + 1;
    verifySays(u"Zorvane, "_s + ProgramText::Version);
    verifySays(u"OK push button"_s);

    const AtspiObject about = atspi->window(u"zorvane"_s, u"About Zorvane"_s);
    QCOMPARE(atspi->role(about), u"dialog"_s);
    QCOMPARE(atspi->description(about), u"Zorvane, "_s + ProgramText::Version);
    QStringList children;
    for (const AtspiObject &child : atspi->children(about))
        children.append(atspi->role(child) + u": "_s + atspi->name(child));
    // The icon by its name. Of what has no name of its own only the two
    // lines of the etched rule are there, not the focus ring.
    QVERIFY2(children.contains(u"graphic: Zorvane"_s), qPrintable(children.join(u", "_s)));
    QCOMPARE(children.count(u"filler: "_s), 2);

    // OK closes it.
    const xcb_window_t dialog = x->waitForMapped("About Zorvane", 30s);
    QVERIFY2(dialog, "no About window");
    press({u"Return"_s}, dialog);
    QTRY_VERIFY_WITH_TIMEOUT(!x->mapped(dialog), 20000);
}

void TestAppScreenReader::wholeJob_eachLineSaidOnceAndNoLocatedName()
{
    for (const QString &text :
         {ProgramText::Truncated, ProgramText::AfterPaste, ProgramText::Located(located),
          ProgramText::AfterGenerate, ProgramText::AfterCopyThen(2)})
        QCOMPARE(orca->times(notification(text)), 1);
    for (const QString &line : orca->said())
        QVERIFY2(!line.contains(u"Located:"_s), qPrintable(line.left(200)));
}

void TestAppScreenReader::esc_endsWithStatusZero()
{
    press({u"Escape"_s});
    QTRY_VERIFY_WITH_TIMEOUT(program->state() == QProcess::NotRunning, 20000);
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
}

QTEST_MAIN(TestAppScreenReader)
#include "tst_app_screen_reader.moc"
