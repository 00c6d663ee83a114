// FileExists on Windows, where hidden and system are attributes of the file
// and not its name: System Info's look-up must not take such a file for
// the tool.
#include "platform/qt_desktop_services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

class TestFileAttributes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileExists_data();
    void fileExists();

private:
    // Filled by fileExists_data() and read by each row of fileExists(), so it belongs to the test
    // object: a local directory would be deleted before the first row ran.
    QTemporaryDir tmp;
};

void TestFileAttributes::fileExists_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    // Yields false if any step fails. The attributes come last, since a file already read-only
    // could not be opened for writing.
    const auto withAttributes = [&dir](const QString &Name, DWORD Attributes) {
        QFile f(dir.filePath(Name));
        // A named variable, because the pointer from utf16() is valid only while this string
        // lives.
        const QString native = QDir::toNativeSeparators(dir.filePath(Name));
        // close() returns void, so the comma with true lets it stand in the && chain; the handle
        // is closed before the attributes change.
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1 && (f.close(), true)
            && SetFileAttributesW(reinterpret_cast<const wchar_t *>(native.utf16()), Attributes) != 0;
    };
    QVERIFY(withAttributes(u"MSINFO32.EXE"_s, FILE_ATTRIBUTE_NORMAL));
    QVERIFY(withAttributes(u"system.exe"_s, FILE_ATTRIBUTE_SYSTEM));
    QVERIFY(withAttributes(u"hidden.exe"_s, FILE_ATTRIBUTE_HIDDEN));
    QVERIFY(withAttributes(u"read-only.exe"_s, FILE_ATTRIBUTE_READONLY));
    QVERIFY(withAttributes(u"archive.exe"_s, FILE_ATTRIBUTE_ARCHIVE));
    // Named like a program, so only its being a directory can make the answer false.
    QVERIFY(dir.mkpath(u"a folder.exe"_s));

    QTest::newRow("ordinary file") << dir.filePath(u"MSINFO32.EXE"_s) << true;
    QTest::newRow("system file") << dir.filePath(u"system.exe"_s) << false;
    QTest::newRow("hidden file") << dir.filePath(u"hidden.exe"_s) << false;
    // Read-only and archive, unlike hidden and system, must not make a file count as missing.
    QTest::newRow("read-only file") << dir.filePath(u"read-only.exe"_s) << true;
    QTest::newRow("archive file") << dir.filePath(u"archive.exe"_s) << true;
    QTest::newRow("directory") << dir.filePath(u"a folder.exe"_s) << false;
    QTest::newRow("missing") << dir.filePath(u"nothing here.exe"_s) << false;
}

void TestFileAttributes::fileExists()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);
    QtDesktopServices services;
    QCOMPARE(services.FileExists(path), exists);
}

QTEST_MAIN(TestFileAttributes)
#include "tst_file_attributes.moc"
