// QtDesktopServices against the real toolkit and file system.
#include "platform/qt_desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &Path, const QByteArray &Content,
               QFileDevice::Permissions Permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    QFile f(Path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(Path));
    f.write(Content);
    f.close();
    QVERIFY(f.setPermissions(Permissions));
}

QByteArray readFile(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestQtDesktopServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appIdentity_comesFromTheBuild();
    void showMessage_isModalWithOneOkNoIconAndTheTitle();
    void showMessage_isOwnedByTheWindowAndCentredOverIt_data();
    void showMessage_isOwnedByTheWindowAndCentredOverIt();
    void showMessage_boxMadeAheadShowsEachTextAlsoWithOneInside();
    void showModal_returnsWhenCloseWindowUnloadsTheDialog();
    void pumpEvents_handlesPendingEvents();
    void pumpEvents_looksAtMostOncePerInterval();
    void pumpEvents_atASlowPaceLooksAtEveryCall();
    void clipboard_readsBackWhatWasPut_data();
    void clipboard_readsBackWhatWasPut();
    void fileExists_data();
    void fileExists();
    void launchProgram_runsThePathItselfWithoutWaiting();
    void launchProgram_failureThrows_data();
    void launchProgram_failureThrows();

private:
    QtDesktopServices services;
    QTemporaryDir tmp;
};

void TestQtDesktopServices::appIdentity_comesFromTheBuild()
{
    QCOMPARE(services.AppTitle(), u"Zorvane"_s);
    const AppVersionNumbers v = services.AppVersion();
    QCOMPARE(v.Major, qint16(1));
    QCOMPARE(v.Minor, qint16(0));
    QCOMPARE(v.Revision, qint16(3));
}

void TestQtDesktopServices::showMessage_isModalWithOneOkNoIconAndTheTitle()
{
    const QString text = u"Hmmm, wants to fill <b>more</b> than available"_s;
    QString title, shown;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QList<QMessageBox::StandardButton> buttons;
    bool modal = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        modal = box->windowModality() == Qt::ApplicationModal;
        title = box->windowTitle();
        shown = box->text();
        icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            buttons.append(box->standardButton(b));
        box->buttons().constFirst()->click();
    });
    QWidget owner;
    services.ShowMessage(text, owner);
    QVERIFY(modal);
    QCOMPARE(title, u"Zorvane"_s);
    QCOMPARE(shown, text);
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void TestQtDesktopServices::showMessage_isOwnedByTheWindowAndCentredOverIt_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::newRow("top left") << QRect(10, 20, 500, 400);
    QTest::newRow("moved to the bottom right") << QRect(380, 280, 400, 300);
}

// The owner is moved after it was shown, as a user drags a window.
void TestQtDesktopServices::showMessage_isOwnedByTheWindowAndCentredOverIt()
{
    QFETCH(QRect, owner);
    QWidget window;
    window.setGeometry(QRect(QPoint(300, 300), owner.size()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.move(owner.topLeft());
    QTRY_COMPARE(window.frameGeometry().topLeft(), owner.topLeft());
    QWidget *parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QRect box;
    QTimer::singleShot(0, this, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        parent = shown->parentWidget();
        modality = shown->windowModality();
        box = shown->frameGeometry();
        shown->buttons().constFirst()->click();
    });
    services.ShowMessage(u"Hmmm, wants to fill more than available - ignoring the rest"_s, window);
    QCOMPARE(parent, &window);
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY2((box.center() - window.frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(u"the box's centre is at %1, %2, the window's at %3, %4"_s.arg(box.center().x())
                            .arg(box.center().y())
                            .arg(window.frameGeometry().center().x())
                            .arg(window.frameGeometry().center().y())));
}

void TestQtDesktopServices::showMessage_boxMadeAheadShowsEachTextAlsoWithOneInside()
{
    QVERIFY(QTest::qWaitFor([this] { return services.messageBoxAhead() != nullptr; }));
    struct Shown
    {
        const QMessageBox *box;
        QString text;
        bool visible;
    };
    QList<Shown> shown;
    QWidget owner;
    // Notes the box on show and closes it; the second message opens a third
    // from inside itself, which cannot be the box already on show.
    std::function<void()> answer = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return QTimer::singleShot(1, this, answer);
        shown.append({box, box->text(), box->isVisible()});
        if (shown.size() == 2) {
            QTimer::singleShot(1, this, answer);
            services.ShowMessage(u"inside"_s, owner);
            shown.append({box, box->text(), box->isVisible()});
        }
        box->buttons().constFirst()->click();
    };
    for (const QString &text : {u"first"_s, u"second"_s}) {
        QTimer::singleShot(1, this, answer);
        services.ShowMessage(text, owner);
    }
    QCOMPARE(shown.size(), 4);
    const QMessageBox *ahead = services.messageBoxAhead();
    QCOMPARE(shown[0].box, ahead);
    QCOMPARE(shown[0].text, u"first"_s);
    QCOMPARE(shown[1].box, ahead);
    QCOMPARE(shown[1].text, u"second"_s);
    QVERIFY(shown[2].box != ahead);
    QCOMPARE(shown[2].text, u"inside"_s);
    // The outer box is still there, with its own text, once the inner one closed.
    QCOMPARE(shown[3].box, ahead);
    QCOMPARE(shown[3].text, u"second"_s);
    QVERIFY(shown[3].visible);
    QVERIFY(!ahead->isVisible());
}

void TestQtDesktopServices::showModal_returnsWhenCloseWindowUnloadsTheDialog()
{
    QDialog dialog;
    bool shownModally = false;
    QTimer::singleShot(0, this, [&] {
        shownModally = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        services.CloseWindow(dialog);
    });
    services.ShowModal(dialog);
    QVERIFY(shownModally);
    QVERIFY(!dialog.isVisible());
}

void TestQtDesktopServices::pumpEvents_handlesPendingEvents()
{
    bool handled = false;
    QTimer::singleShot(0, this, [&] { handled = true; });
    services.PumpEvents();
    QVERIFY(handled);
}

void TestQtDesktopServices::pumpEvents_looksAtMostOncePerInterval()
{
    using namespace std::chrono;
    QtDesktopServices hourly(hours(1));
    int handled = 0;
    QTimer::singleShot(0, this, [&] { ++handled; });
    hourly.PumpEvents();
    QCOMPARE(handled, 1);
    QTimer::singleShot(0, this, [&] { ++handled; });
    hourly.PumpEvents();
    QCOMPARE(handled, 1); // waits for the next look

    QtDesktopServices always(nanoseconds::zero());
    always.PumpEvents();
    QCOMPARE(handled, 2);
    QTimer::singleShot(0, this, [&] { ++handled; });
    always.PumpEvents();
    QCOMPARE(handled, 3);

    // At the program's own interval, pumping on as Generate does reaches an event soon.
    QTimer::singleShot(0, this, [&] { ++handled; });
    QElapsedTimer pumping;
    pumping.start();
    while (handled == 3 && pumping.elapsed() < 10000)
        services.PumpEvents();
    QCOMPARE(handled, 4);
}

void TestQtDesktopServices::pumpEvents_atASlowPaceLooksAtEveryCall()
{
    // Calls 3 ms apart, as from a slow scan: each is past the interval, so
    // each looks, once the stride has shrunk after the fast burst. The pump
    // has no clock to stand in for, so the pace is slept; a sleep longer
    // than asked only slows the calls more and cannot fail the test.
    QtDesktopServices pump;
    for (int i = 0; i < 1000; ++i)
        pump.PumpEvents();
    for (int i = 0; i < 20; ++i) {
        QTest::qSleep(3);
        pump.PumpEvents();
    }
    QList<int> callsTaken;
    bool late = false;
    for (int round = 0; round < 10; ++round) {
        bool handled = false;
        QTimer::singleShot(0, this, [&] { handled = true; });
        int calls = 0;
        while (!handled && calls < 100) {
            QTest::qSleep(3);
            pump.PumpEvents();
            ++calls;
        }
        callsTaken.append(calls);
        late = late || calls > 2;
    }
    QVERIFY2(!late, qPrintable(u"calls until a look: "_s + QDebug::toString(callsTaken)));
}

void TestQtDesktopServices::clipboard_readsBackWhatWasPut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("text") << u"Subject: a.jpg"_s << u"Subject: a.jpg"_s;
    // An empty copy area gives a null text; it is an empty text, not one that never came.
    QTest::newRow("null text") << QString() << u""_s;
    QTest::newRow("empty text") << u""_s << u""_s;
}

void TestQtDesktopServices::clipboard_readsBackWhatWasPut()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    services.ClipboardSetText(text);
    QCOMPARE(services.ClipboardGetText(), readBack);
}

void TestQtDesktopServices::fileExists_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");

    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    writeFile(dir.filePath(u"msinfo32.exe"_s), "x");
    writeFile(dir.filePath(u".hidden.exe"_s), "x");
    QVERIFY(dir.mkpath(u"a folder.exe"_s));
    QVERIFY(QFile::link(dir.filePath(u"a folder.exe"_s), dir.filePath(u"folder link"_s)));

    QTest::newRow("ordinary file") << dir.filePath(u"msinfo32.exe"_s) << true;
    QTest::newRow("hidden file") << dir.filePath(u".hidden.exe"_s) << false;
    QTest::newRow("directory") << dir.filePath(u"a folder.exe"_s) << false;
    QTest::newRow("link to a directory") << dir.filePath(u"folder link"_s) << false;
    QTest::newRow("missing") << dir.filePath(u"nothing here.exe"_s) << false;
    QTest::newRow("empty path") << QString() << false;
}

void TestQtDesktopServices::fileExists()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);
    QCOMPARE(services.FileExists(path), exists);
}

void TestQtDesktopServices::launchProgram_runsThePathItselfWithoutWaiting()
{
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    QVERIFY(dir.mkpath(u"my tools"_s));
    // Through a shell this name would run "touch injected" as a second command.
    const QString program = dir.filePath(u"my tools/it's \"quoted\"; touch injected"_s);
    const QString started = dir.filePath(u"started"_s);
    const QString release = dir.filePath(u"release"_s);
    const QString done = dir.filePath(u"done"_s);
    const QByteArray script = "#!/bin/sh\n"
                              "printf '%s' \"$0\" > '"
        + started.toLocal8Bit()
        + "'\n"
          "i=0\n"
          "while [ ! -e '"
        + release.toLocal8Bit()
        + "' ] && [ $i -lt 200 ]; do\n"
          "  sleep 0.05; i=$((i+1))\n"
          "done\n"
          "touch '"
        + done.toLocal8Bit() + "'\n";
    writeFile(program, script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp.path()));

    services.LaunchProgram(program);

    // Returned while the program still waits for its release.
    QVERIFY(!QFile::exists(done));
    QTRY_VERIFY(QFile::exists(started));
    QTRY_COMPARE(QString::fromLocal8Bit(readFile(started)), program);
    writeFile(release, "");
    QTRY_VERIFY(QFile::exists(done));
    QVERIFY(!QFile::exists(dir.filePath(u"injected"_s)));
    QVERIFY(QDir::setCurrent(oldCurrent));
}

void TestQtDesktopServices::launchProgram_failureThrows_data()
{
    QTest::addColumn<QString>("path");

    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    writeFile(dir.filePath(u"not executable"_s), "#!/bin/sh\ntrue\n");
    QVERIFY(dir.mkpath(u"a folder"_s));

    QTest::newRow("missing") << dir.filePath(u"no such program"_s);
    QTest::newRow("not executable") << dir.filePath(u"not executable"_s);
    QTest::newRow("directory") << dir.filePath(u"a folder"_s);
    QTest::newRow("empty path") << QString();
}

void TestQtDesktopServices::launchProgram_failureThrows()
{
    QFETCH(QString, path);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, services.LaunchProgram(path));
}

QTEST_MAIN(TestQtDesktopServices)
#include "tst_qt_desktop_services.moc"
