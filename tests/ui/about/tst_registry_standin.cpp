// The registry stand-in of systems without a registry: System Info starts
// the desktop's own system-information program when PATH holds one, and
// says it is unavailable when it does not. The programs here are small
// scripts that record their start; launches and file tests are real.
#include "program_texts.h"
#include "ui/about/about_window.h"
#include "recording_desktop_services.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProgramText;

namespace {

// A program that writes its name and its argument count where the test looks.
void addProgram(const QString &Folder, const QString &Name, bool Executable = true)
{
    QFile script(Folder + u'/' + Name);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Shell built-ins only: PATH holds nothing else.
    script.write("#!/bin/sh\necho \"${0##*/} $#\" > \"$0.started\"\n");
    script.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (Executable)
        permissions |= QFile::ExeOwner;
    QVERIFY(script.setPermissions(permissions));
}

} // namespace

class TestRegistryStandIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sysInfo_startsTheFirstProgramOnPath_data();
    void sysInfo_startsTheFirstProgramOnPath();
    void standIn_answersOnlyThePathOfTheToolKey();

private:
    QByteArray savedPath;
    QTemporaryDir folder;
};

void TestRegistryStandIn::init()
{
    savedPath = qgetenv("PATH");
    QVERIFY(folder.isValid());
    // Only the test's folder: a program installed on this machine must not answer.
    qputenv("PATH", QFile::encodeName(folder.path()));
}

void TestRegistryStandIn::cleanup()
{
    qputenv("PATH", savedPath);
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.path() + u'/' + name);
}

void TestRegistryStandIn::sysInfo_startsTheFirstProgramOnPath_data()
{
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("started"); // empty: the message
    QTest::newRow("kinfocenter") << QStringList{u"kinfocenter"_s} << u"kinfocenter"_s;
    QTest::newRow("hardinfo2") << QStringList{u"hardinfo2"_s} << u"hardinfo2"_s;
    QTest::newRow("hardinfo") << QStringList{u"hardinfo"_s} << u"hardinfo"_s;
    QTest::newRow("several: the first of the list")
        << QStringList{u"hardinfo"_s, u"kinfocenter"_s, u"hardinfo2"_s} << u"kinfocenter"_s;
    QTest::newRow("none: the message") << QStringList{} << QString();
    QTest::newRow("another program: the message") << QStringList{u"msinfo32"_s} << QString();
}

void TestRegistryStandIn::sysInfo_startsTheFirstProgramOnPath()
{
    QFETCH(QStringList, programs);
    QFETCH(QString, started);
    for (const QString &name : programs)
        addProgram(folder.path(), name);

    RecordingDesktopServices services;
    frmAbout about(services, SystemRegistry(), nullptr);
    about.cmdSysInfo->click();

    if (started.isEmpty()) {
        QCOMPARE(services.messages, QStringList{SysInfoUnavailable});
        // A wait that proves an absence: no program starts late.
        QTest::qWait(200);
        QVERIFY(QDir(folder.path()).entryList({u"*.started"_s}).isEmpty());
        return;
    }
    QVERIFY(services.messages.isEmpty());
    const QString marker = folder.path() + u'/' + started + u".started"_s;
    const auto written = [&marker] {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_COMPARE(written(), (started + u" 0\n"_s).toUtf8()); // started with no arguments
    QCOMPARE(QDir(folder.path()).entryList({u"*.started"_s}).size(), 1);
}

void TestRegistryStandIn::standIn_answersOnlyThePathOfTheToolKey()
{
    addProgram(folder.path(), u"hardinfo"_s);
    addProgram(folder.path(), u"kinfocenter"_s, false); // not a program: skipped
    const QByteArray expected = QFile::encodeName(folder.path() + u"/hardinfo"_s);
    Registry &keys = SystemRegistry();
    const RegistryHandle root = Reg::RootHandle(Reg::LocalMachine);

    RegistryHandle key = 0xDEAD;
    QCOMPARE(keys.RegOpenKeyExA(root, "SOFTWARE\\Microsoft\\Shared Tools Location", 0, Reg::KeyRead, key),
             Reg::FileNotFound);
    QCOMPARE(key, RegistryHandle(0));
    QCOMPARE(keys.RegOpenKeyExA(root + 1, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", 0, Reg::KeyRead, key),
             Reg::FileNotFound);
    QCOMPARE(keys.RegOpenKeyExA(root, "software\\microsoft\\shared tools\\msinfo", 0, Reg::KeyRead, key),
             Reg::Success);
    QVERIFY(key != 0);

    unsigned char buffer[1024]{};
    std::uint32_t type = 0, count = sizeof buffer;
    QCOMPARE(keys.RegQueryValueExA(key, "MSINFO", nullptr, type, buffer, count), Reg::FileNotFound);
    QCOMPARE(keys.RegQueryValueExA(key, "Path", nullptr, type, buffer, count), Reg::Success);
    QCOMPARE(type, Reg::TypeString);
    QCOMPARE(count, std::uint32_t(expected.size() + 1)); // with its terminating zero
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), int(count)), expected + '\0');

    count = 4; // too small a buffer
    QCOMPARE(keys.RegQueryValueExA(key, "PATH", nullptr, type, buffer, count), Reg::MoreData);
    QCOMPARE(count, std::uint32_t(expected.size() + 1));

    QCOMPARE(keys.RegCloseKey(key), Reg::Success);
    QCOMPARE(keys.RegCloseKey(0), Reg::InvalidHandle);
}

QTEST_MAIN(TestRegistryStandIn)
#include "tst_registry_standin.moc"
