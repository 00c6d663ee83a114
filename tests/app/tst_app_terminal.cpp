// The real program started from a terminal with no desktop: it says in one
// line what is missing and ends with status 1, with no core dump.
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppTerminal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void start_withoutDisplay_saysSoInOneLine();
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

QTEST_GUILESS_MAIN(TestAppTerminal)
#include "tst_app_terminal.moc"
