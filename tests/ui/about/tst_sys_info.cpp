// System Info against registry tables in memory: which keys are opened
// with which access, which values read, which handles closed, which paths
// tested and launched, and the one message.
#include "program_texts.h"
#include "ui/about/about_window.h"
#include "fake_desktop_services.h"
#include "fake_registry.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ProgramText;

namespace {

const QByteArray ToolKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QByteArray FolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const QString Tool = u"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe"_s;
const QString Folder = u"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo"_s;

// A string as Windows stores it, with its terminating zero.
QByteArray sz(const QString &Text)
{
    return Text.toLocal8Bit() + '\0';
}

FakeRegistryKey toolKey(std::uint32_t Type, const QByteArray &Bytes)
{
    return {ToolKey, {{"PATH", Type, Bytes}}};
}

FakeRegistryKey folderKey(std::uint32_t Type, const QByteArray &Bytes)
{
    return {FolderKey, {{"MSINFO", Type, Bytes}}};
}

// The calls of look-up 1 when key 1 is missing, and of look-up 2 likewise.
const QStringList NoToolKey{FakeRegistry::open(ToolKey), FakeRegistry::close(0)};
const QStringList NoFolderKey{FakeRegistry::open(FolderKey), FakeRegistry::close(0)};

QStringList lookUp(const QByteArray &Key, int Index, const QByteArray &Value)
{
    return {FakeRegistry::open(Key), FakeRegistry::query(FakeRegistry::handleOf(Index), Value),
            FakeRegistry::close(FakeRegistry::handleOf(Index))};
}

class SysInfoServices final : public FakeDesktopServices
{
public:
    QStringList startable;
    QStringList fileTests;

    void LaunchProgram(const QString &Path) override
    {
        launches.append(Path);
        if (!startable.contains(Path))
            throw std::runtime_error("The program could not be started");
    }
    bool FileExists(const QString &Path) override
    {
        fileTests.append(Path);
        return existingFiles.contains(Path);
    }
};

} // namespace

Q_DECLARE_METATYPE(FakeRegistryValue)

class TestSysInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startSysInfo_data();
    void startSysInfo();
    void startSysInfo_bindingFails_data();
    void startSysInfo_bindingFails();
    void getKeyValue_data();
    void getKeyValue();
    void getKeyValue_zeroBytes_failsAfterClosingTheKey();
    void getKeyValue_namesComeBackThroughTheAnsiCodePage();
};

void TestSysInfo::startSysInfo_data()
{
    QTest::addColumn<FakeRegistryTable>("registry");
    QTest::addColumn<QStringList>("existingFiles");
    QTest::addColumn<QStringList>("startable");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("fileTests");
    QTest::addColumn<QStringList>("launches");
    QTest::addColumn<bool>("message");

    const QString inFolder = Folder + u"\\MSINFO32.EXE"_s;
    const QStringList none;
    const QStringList toolRead = lookUp(ToolKey, 0, "PATH");
    const QStringList folderRead = NoToolKey + lookUp(FolderKey, 0, "MSINFO");

    QTest::newRow("PATH: launched unchanged, no file test, key 2 not read")
        << FakeRegistryTable{toolKey(Reg::TypeString, sz(Tool)), folderKey(Reg::TypeString, sz(Folder))}
        << QStringList{inFolder} << QStringList{Tool} << toolRead << none << QStringList{Tool} << false;
    QTest::newRow("PATH that cannot be started: message, key 2 not read")
        << FakeRegistryTable{toolKey(Reg::TypeString, sz(Tool)), folderKey(Reg::TypeString, sz(Folder))}
        << QStringList{inFolder} << QStringList{inFolder} << toolRead << none << QStringList{Tool} << true;
    QTest::newRow("PATH stored without its zero: used whole")
        << FakeRegistryTable{toolKey(Reg::TypeString, Tool.toLocal8Bit())} << none << QStringList{Tool}
        << toolRead << none << QStringList{Tool} << false;
    const QString twoZeros = Tool + QChar(0) + QChar(0);
    QTest::newRow("PATH with three trailing zeros: only the last dropped")
        << FakeRegistryTable{toolKey(Reg::TypeString, sz(Tool) + '\0' + '\0')} << none
        << QStringList{twoZeros} << toolRead << none << QStringList{twoZeros} << false;
    QTest::newRow("PATH of 0 bytes: message at once, key 2 not read")
        << FakeRegistryTable{toolKey(Reg::TypeString, {}), folderKey(Reg::TypeString, sz(Folder))}
        << QStringList{inFolder} << QStringList{inFolder} << toolRead << none << none << true;
    QTest::newRow("PATH of another type: the empty path fails, key 2 not read")
        << FakeRegistryTable{toolKey(Reg::TypeExpandString, sz(u"%CommonProgramFiles%\\msinfo32.exe"_s)),
                             folderKey(Reg::TypeString, sz(Folder))}
        << QStringList{inFolder} << QStringList{inFolder} << toolRead << none << QStringList{QString()}
        << true;
    QTest::newRow("PATH as a number: names no program, key 2 not read")
        << FakeRegistryTable{toolKey(Reg::TypeNumber, QByteArray("\x03\x00\xAB\x00", 4))} << none << none
        << toolRead << none << QStringList{u"&hAB0003"_s} << true;
    const QString longTool = u"C:\\"_s + QString(1016, u'x') + u".exe"_s; // 1023 bytes and the zero
    QTest::newRow("PATH of 1024 bytes: read")
        << FakeRegistryTable{toolKey(Reg::TypeString, sz(longTool))} << none << QStringList{longTool}
        << toolRead << none << QStringList{longTool} << false;
    QTest::newRow("PATH of 1025 bytes: missing, key 2 read")
        << FakeRegistryTable{toolKey(Reg::TypeString, sz(longTool + u'x')),
                             folderKey(Reg::TypeString, sz(Folder))}
        << QStringList{inFolder} << QStringList{inFolder} << toolRead + lookUp(FolderKey, 1, "MSINFO")
        << QStringList{inFolder} << QStringList{inFolder} << false;

    QTest::newRow("folder with the file: folder and \\MSINFO32.EXE launched")
        << FakeRegistryTable{folderKey(Reg::TypeString, sz(Folder))} << QStringList{inFolder}
        << QStringList{inFolder} << folderRead << QStringList{inFolder} << QStringList{inFolder} << false;
    const QString doubled = Folder + u"\\\\MSINFO32.EXE"_s;
    QTest::newRow("folder ending in a backslash: two backslashes tested and launched")
        << FakeRegistryTable{folderKey(Reg::TypeString, sz(Folder + u'\\'))} << QStringList{doubled}
        << QStringList{doubled} << folderRead << QStringList{doubled} << QStringList{doubled} << false;
    QTest::newRow("folder without the file: message")
        << FakeRegistryTable{folderKey(Reg::TypeString, sz(Folder))} << none << QStringList{inFolder}
        << folderRead << QStringList{inFolder} << none << true;
    QTest::newRow("folder whose file cannot be started: message")
        << FakeRegistryTable{folderKey(Reg::TypeString, sz(Folder))} << QStringList{inFolder} << none
        << folderRead << QStringList{inFolder} << QStringList{inFolder} << true;
    QTest::newRow("folder of another type: the file test is on \\MSINFO32.EXE alone")
        << FakeRegistryTable{folderKey(3, sz(Folder))} << none << none << folderRead
        << QStringList{u"\\MSINFO32.EXE"_s} << none << true;
    QTest::newRow("folder as a number: names no folder")
        << FakeRegistryTable{folderKey(Reg::TypeNumber, QByteArray("\x78\x56\x34\x12", 4))} << none << none
        << folderRead << QStringList{u"&h12345678\\MSINFO32.EXE"_s} << none << true;
    QTest::newRow("folder of 0 bytes: message, no file test")
        << FakeRegistryTable{folderKey(Reg::TypeString, {})} << QStringList{u"\\MSINFO32.EXE"_s} << none
        << folderRead << none << none << true;
    QTest::newRow("key 2 without an MSINFO value: message, no file test")
        << FakeRegistryTable{{FolderKey, {{"Other", Reg::TypeString, sz(Folder)}}}} << none << none
        << folderRead << none << none << true;
    QTest::newRow("neither key: message")
        << FakeRegistryTable{} << none << none << NoToolKey + NoFolderKey << none << none << true;

    FakeRegistryTable refused{toolKey(Reg::TypeString, sz(Tool)), folderKey(Reg::TypeString, sz(Folder))};
    for (FakeRegistryKey &key : refused)
        key.grantedAccess = 0;
    QTest::newRow("both opens refused: message")
        << refused << QStringList{inFolder} << QStringList{Tool, inFolder} << NoToolKey + NoFolderKey << none
        << none << true;
    // A standard user may read HKEY_LOCAL_MACHINE but not write it.
    FakeRegistryTable readOnly = refused;
    for (FakeRegistryKey &key : readOnly)
        key.grantedAccess = Reg::KeyRead;
    QTest::newRow("keys that grant reading only: opened, PATH launched")
        << readOnly << none << QStringList{Tool} << toolRead << none << QStringList{Tool} << false;
}

void TestSysInfo::startSysInfo()
{
    QFETCH(FakeRegistryTable, registry);
    QFETCH(QStringList, existingFiles);
    QFETCH(QStringList, startable);

    SysInfoServices services;
    services.existingFiles = existingFiles;
    services.startable = startable;
    FakeRegistry keys;
    keys.keys = registry;
    frmAbout about(services, keys, nullptr);
    about.cmdSysInfo->click();

    QTEST(keys.calls, "calls");
    QTEST(services.fileTests, "fileTests");
    QTEST(services.launches, "launches");
    QFETCH(bool, message);
    QCOMPARE(services.messages, message ? QStringList{SysInfoUnavailable} : QStringList{});
    QCOMPARE(services.messageOwners, message ? QList<QWidget *>{&about} : QList<QWidget *>{});
}

void TestSysInfo::startSysInfo_bindingFails_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QStringList>("calls");

    // Look-up 1 finds the tool, so any look-up 2 would show in the calls.
    QTest::newRow("RegOpenKeyExA: nothing opened") << QByteArray("RegOpenKeyExA") << QStringList{};
    QTest::newRow("RegQueryValueExA: the opened key is closed")
        << QByteArray("RegQueryValueExA")
        << QStringList{FakeRegistry::open(ToolKey), FakeRegistry::close(0x100)};
}

void TestSysInfo::startSysInfo_bindingFails()
{
    QFETCH(QByteArray, function);
    SysInfoServices services;
    services.startable = {Tool};
    FakeRegistry keys;
    keys.keys = {toolKey(Reg::TypeString, sz(Tool)), folderKey(Reg::TypeString, sz(Folder))};
    keys.onCall = [function](const char *Name) {
        if (function == Name)
            throw std::runtime_error("Cannot bind the function");
    };
    frmAbout about(services, keys, nullptr);
    about.cmdSysInfo->click();

    QTEST(keys.calls, "calls");
    QVERIFY(services.launches.isEmpty());
    QCOMPARE(services.messages, QStringList{SysInfoUnavailable});
}

void TestSysInfo::getKeyValue_data()
{
    QTest::addColumn<FakeRegistryValue>("value");
    QTest::addColumn<QString>("keyValIn");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("keyValOut");

    const QString before = u"before"_s;
    QTest::newRow("string: its terminating zero dropped")
        << FakeRegistryValue{"V", Reg::TypeString, "C:\\a b\0"} << before << true << u"C:\\a b"_s;
    QTest::newRow("string without a zero: whole")
        << FakeRegistryValue{"V", Reg::TypeString, "C:\\a b"} << before << true << u"C:\\a b"_s;
    QTest::newRow("string of one zero: empty")
        << FakeRegistryValue{"V", Reg::TypeString, QByteArray(1, '\0')} << before << true << QString();
    QTest::newRow("missing value: false and empty")
        << FakeRegistryValue{"Other", Reg::TypeString, "x\0"} << before << false << QString();
    QTest::newRow("other type: true, KeyVal untouched")
        << FakeRegistryValue{"V", Reg::TypeExpandString, "%TEMP%\0"} << before << true << before;
    QTest::newRow("number: low byte first, digits most significant first")
        << FakeRegistryValue{"V", Reg::TypeNumber, QByteArray("\x0D\xF0\xAD\x8B", 4)} << QString() << true
        << u"&h8BADF00D"_s;
    QTest::newRow("number with high byte 0: six digits")
        << FakeRegistryValue{"V", Reg::TypeNumber, QByteArray("\xEF\xCD\xAB\x00", 4)} << QString() << true
        << u"&hABCDEF"_s;
    QTest::newRow("number 0: six zeros")
        << FakeRegistryValue{"V", Reg::TypeNumber, QByteArray(4, '\0')} << QString() << true << u"&h000000"_s;
    QTest::newRow("number: digits appended to what KeyVal held")
        << FakeRegistryValue{"V", Reg::TypeNumber, QByteArray("\x01\x02\x03\x04", 4)} << u"7"_s << true
        << u"&h704030201"_s;
}

void TestSysInfo::getKeyValue()
{
    QFETCH(FakeRegistryValue, value);
    QFETCH(QString, keyValIn);
    FakeDesktopServices services;
    FakeRegistry keys;
    keys.keys = {{"SOFTWARE\\Test", {value}}};
    frmAbout about(services, keys, nullptr);

    const qint32 root = Reg::LocalMachine;
    QString keyName = u"SOFTWARE\\Test"_s, valueName = u"V"_s, keyVal = keyValIn;
    QTEST(about.GetKeyValue(root, keyName, valueName, keyVal), "result");
    QTEST(keyVal, "keyValOut");
    QCOMPARE(keys.calls, lookUp("SOFTWARE\\Test", 0, "V"));
    QCOMPARE(root, Reg::LocalMachine);
}

void TestSysInfo::getKeyValue_zeroBytes_failsAfterClosingTheKey()
{
    FakeDesktopServices services;
    FakeRegistry keys;
    keys.keys = {{"SOFTWARE\\Test", {{"V", Reg::TypeString, {}}}}};
    frmAbout about(services, keys, nullptr);

    QString keyName = u"SOFTWARE\\Test"_s, valueName = u"V"_s, keyVal = u"before"_s;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             about.GetKeyValue(Reg::LocalMachine, keyName, valueName, keyVal));
    QCOMPARE(keys.calls, lookUp("SOFTWARE\\Test", 0, "V"));
    QCOMPARE(keyVal, u"before"_s);
}

void TestSysInfo::getKeyValue_namesComeBackThroughTheAnsiCodePage()
{
    FakeDesktopServices services;
    FakeRegistry keys;
    frmAbout about(services, keys, nullptr);

    // A lone surrogate has no form in any code page.
    const QString odd = u"SOFTWARE\\"_s + QChar(0xD800);
    const QString ansi = QString::fromLocal8Bit(odd.toLocal8Bit());
    QVERIFY(ansi != odd);
    QString keyName = odd, valueName = odd, keyVal = u"before"_s;
    QVERIFY(!about.GetKeyValue(Reg::LocalMachine, keyName, valueName, keyVal));
    QCOMPARE(keyName, ansi);
    QCOMPARE(valueName, odd); // the key was not opened, so the value name was never sent
    QCOMPARE(keyVal, QString());

    keys.keys = {{ansi.toLocal8Bit(), {{ansi.toLocal8Bit(), Reg::TypeString, "x\0"}}}};
    keyName = odd;
    QVERIFY(about.GetKeyValue(Reg::LocalMachine, keyName, valueName, keyVal));
    QCOMPARE(keyName, ansi);
    QCOMPARE(valueName, ansi);
    QCOMPARE(keyVal, u"x"_s);
}

QTEST_MAIN(TestSysInfo)
#include "tst_sys_info.moc"
