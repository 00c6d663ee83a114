// RunGuarded: nothing a handler throws reaches the event loop. The end of
// the program passes silently; any other failure is shown once.
#include "fake_desktop_services.h"
#include "ui/controls/handler_guard.h"

#include <QTest>
#include <QWidget>

#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

class TestHandlerGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failure_isShownOnceOrSwallowed_data();
    void failure_isShownOnceOrSwallowed();
    void failureAfterTheEnd_showsNothing();
    void handlerAfterTheEnd_doesNotStart();
};

enum class Throw { Nothing, Ending, RuntimeError, OutOfMemory, Other };

void TestHandlerGuard::failure_isShownOnceOrSwallowed_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("returns normally") << int(Throw::Nothing) << QStringList{};
    QTest::newRow("program ending") << int(Throw::Ending) << QStringList{};
    QTest::newRow("runtime error") << int(Throw::RuntimeError)
                                   << QStringList{u"The program could not be started"_s};
    QTest::newRow("out of memory") << int(Throw::OutOfMemory) << QStringList{u"Out of memory"_s};
    QTest::newRow("anything else") << int(Throw::Other) << QStringList{u"Unexpected error"_s};
}

void TestHandlerGuard::failure_isShownOnceOrSwallowed()
{
    QFETCH(int, what);
    QFETCH(QStringList, messages);
    FakeDesktopServices services;
    QWidget window;
    bool ran = false;
    RunGuarded(services, window, [&] {
        ran = true;
        switch (Throw(what)) {
        case Throw::Nothing:
            return;
        case Throw::Ending:
            throw ProgramEnding{};
        case Throw::RuntimeError:
            throw std::runtime_error("The program could not be started");
        case Throw::OutOfMemory:
            throw std::bad_alloc();
        case Throw::Other:
            throw 42;
        }
    });
    QVERIFY(ran);
    QCOMPARE(services.messages, messages);
    // Over the window whose handler failed.
    QCOMPARE(services.messageOwners, QList<QWidget *>(messages.size(), &window));
}

void TestHandlerGuard::failureAfterTheEnd_showsNothing()
{
    // A handler that fails once the program is ending: its box is refused, quietly.
    FakeDesktopServices services;
    services.ending = true;
    QWidget window;
    RunGuarded(services, window, [] { throw std::runtime_error("late"); });
    QVERIFY(services.messages.isEmpty());
}

void TestHandlerGuard::handlerAfterTheEnd_doesNotStart()
{
    // A click that was queued behind Exit: its handler must not write the clipboard.
    FakeDesktopServices services;
    services.ending = true;
    QWidget window;
    bool ran = false;
    RunGuarded(services, window, [&] {
        ran = true;
        services.ClipboardSetText(u"late"_s);
    });
    QVERIFY(!ran);
    QVERIFY(services.clipboardWrites.isEmpty());
}

QTEST_MAIN(TestHandlerGuard)
#include "tst_handler_guard.moc"
