// The real program started from a terminal with no desktop: it says in one
// line what is missing and ends with status 1, with no core dump. A platform
// named in QT_QPA_PLATFORM needs no desktop, and the program starts on it.
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void start_withoutDisplay_saysSoInOneLine();
    void start_onANamedPlatform_needsNoDisplay();
};

void TestAppTerminal::start_withoutDisplay_saysSoInOneLine()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(said.count(u'\n'), 1);
    QVERIFY2(said.contains(u"DISPLAY"_s) && said.contains(u"WAYLAND_DISPLAY"_s), qPrintable(said));
}

void TestAppTerminal::start_onANamedPlatform_needsNoDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Qt says when it has its platform: the program is past its own check.
    env.insert(u"QT_LOGGING_RULES"_s, u"qt.qpa.plugin=true"_s);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    QByteArray said;
    const QByteArray loaded = R"(Successfully loaded Qt platform plugin "offscreen")";
    QVERIFY(QTest::qWaitFor(
        [&] {
            program.waitForReadyRead(100);
            said += program.readAllStandardError();
            return said.contains(loaded) || program.state() == QProcess::NotRunning;
        },
        30000));
    said += program.readAllStandardError();
    QVERIFY2(said.contains(loaded), said.constData());
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestAppTerminal)
#include "tst_app_terminal.moc"
