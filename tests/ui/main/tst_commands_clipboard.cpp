// Paste, Generate and Copy through the real X11 clipboard, with a second
// process on the other side: it puts the wanted list there and reads every
// filter back. Also Paste running out of address space for real, in a child
// process with a lowered limit.
#include "program_texts.h"
#include "clipboard_owner.h"
#include "ui/main/main_window.h"
#include "ui/controls/text_box.h"
#include "core/module1.h"
#include "recording_desktop_services.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ProgramText;

#if defined(__SANITIZE_ADDRESS__)
#define ZORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVANE_ASAN 1
#endif
#endif

namespace {

const QString Helper = QStringLiteral(ZORVANE_CLIPBOARD_HELPER);
constexpr char ChildArgument[] = "--paste-under-limit";
constexpr int WaitMs = 30000;

bool writeFile(const QString &Path, const QString &Text)
{
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Text.toUtf8()) >= 0;
}

// Reads the clipboard from another process while this one keeps serving it.
QString readClipboard()
{
    QProcess reader;
    reader.start(Helper, {u"get"_s});
    if (!QTest::qWaitFor([&reader] { return reader.state() == QProcess::NotRunning; }, WaitMs)) {
        reader.kill();
        reader.waitForFinished();
        return u"<reader timed out>"_s;
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return u"<reader failed>"_s;
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// Typed as a keyboard would: one key event per character, any character.
void type(QWidget *Widget, const QString &Text)
{
    for (QChar c : Text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(Widget, &press);
        QApplication::sendEvent(Widget, &release);
    }
}

qint64 addressSpaceInUse()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The child: three Pastes fill the buffer, then the address space is capped
// so that the next clipboard read still fits but the new buffer text does not.
int pasteUnderLimit(int argc, char *argv[])
{
    QApplication app(argc, argv);
    RecordingDesktopServices services;
    Module1 pasted;
    Main window(services, pasted);
    window.show();
    for (int i = 0; i < 3; ++i)
        window.cmdPaste->click();
    const QString before = pasted.GetPastedText();
    const qint64 clipboardChars = before.size() / 3;
    if (clipboardChars == 0 || !services.messages.isEmpty()) {
        std::printf("setup failed: %lld characters, %d messages\n", static_cast<long long>(before.size()),
                    static_cast<int>(services.messages.size()));
        return 2;
    }
    window.cmdGenerate->setFocus(Qt::OtherFocusReason);

    // Reading takes the text, 2 bytes a character as it is decoded; appending
    // takes a buffer half again as large as the three Pastes', 9 bytes a
    // character of this one.
    const rlimit limit{static_cast<rlim_t>(addressSpaceInUse() + 6 * clipboardChars), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        std::printf("setrlimit failed\n");
        return 2;
    }
    window.cmdPaste->click();

    std::printf("messages: %s\n", qPrintable(services.messages.join(u'|')));
    std::printf("buffer kept: %s\n", pasted.GetPastedText() == before ? "yes" : "no");
    std::printf("feedback: %s\n", qPrintable(window.lblFeedback->text()));
    std::printf("focus moved: %s\n", window.focusWidget() == window.txtIn ? "yes" : "no");
    return 0;
}

} // namespace

class CommandsClipboardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasteGenerateCopy_roundTripThroughTheClipboard();
    void copy_givesBackTheFilterUnitForUnit_data();
    void copy_givesBackTheFilterUnitForUnit();
    void copyAfterHandEdit_givesBackWhatTheUserSees();
    void pasteOutOfAddressSpace_showsPasteMessage();
    void generate_answersClicksDuringTheScan();

private:
    QTemporaryDir dir;
};

void CommandsClipboardTest::pasteGenerateCopy_roundTripThroughTheClipboard()
{
    // 1000-character names, 32 to a filter: four full filters and a fifth of
    // ten names, so no capacity message. Upper case, CR LF and other files on the way.
    QStringList names;
    QString wanted;
    for (int i = 0; i < 4 * 32 + 10; ++i) {
        QString stem = u"Holiday_"_s + QString::number(i).rightJustified(6, u'0');
        stem += QString(1000 - stem.size() - 4, u'N');
        names.append(stem.toLower() + u".jpg"_s);
        wanted += stem + (i % 2 ? u".JPG\r\n"_s : u".jpg readme.txt\n"_s);
    }
    QStringList filters;
    for (int slot = 0; slot < Main::CopySlots; ++slot)
        filters.append(u"Subject: "_s + names.mid(slot * 32, 32).join(u" | "_s));

    const QString path = dir.filePath(u"wanted.txt"_s);
    QVERIFY(writeFile(path, wanted));
    ClipboardOwner owner(Helper, WaitMs);
    QVERIFY(owner.start(path));

    RecordingDesktopServices services;
    Module1 pasted;
    Main window(services, pasted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.cmdPaste->click();
    QCOMPARE(pasted.GetPastedText(), wanted.toLower());
    QCOMPARE(window.lblStatus->text(), ProgramText::Truncated);
    window.cmdGenerate->click();
    QCOMPARE(window.lblStatus->text(), ProgramText::Located(138));
    QVERIFY(services.messages.isEmpty());

    for (int slot = 0; slot < Main::CopySlots; ++slot) {
        window.cmdCopy[slot]->click();
        QCOMPARE(readClipboard(), filters[slot]);
        QCOMPARE(window.lblFeedback->text(),
                 slot < 4 ? ProgramText::AfterCopyThen(slot + 2) : ProgramText::AfterCopy);
    }
}

void CommandsClipboardTest::copy_givesBackTheFilterUnitForUnit_data()
{
    // Characters that the text box's document turns into others: a no-break
    // space from a web page, the line and paragraph separators, and the two
    // noncharacters that it uses for frames.
    QTest::addColumn<QString>("name");
    QTest::newRow("no-break space") << u"web\u00a0page.jpg"_s;
    QTest::newRow("line separator") << u"line\u2028break.jpg"_s;
    QTest::newRow("paragraph separator") << u"para\u2029graph.jpg"_s;
    QTest::newRow("U+FDD0") << u"frame\ufdd0start.jpg"_s;
    QTest::newRow("U+FDD1") << u"frame\ufdd1end.jpg"_s;
    QTest::newRow("all five in one name") << u"a\u00a0b\u2028c\u2029d\ufdd0e\ufdd1f.jpg"_s;
}

void CommandsClipboardTest::copy_givesBackTheFilterUnitForUnit()
{
    QFETCH(QString, name);
    // 1000-character names, so the first filter is a full one.
    QStringList names;
    QString wanted;
    for (int i = 0; i < 40; ++i) {
        QString stem = u"n"_s + QString::number(i).rightJustified(3, u'0') + u"_"_s;
        const QString special = i % 2 ? name : u"plain.jpg"_s;
        stem += QString(1000 - stem.size() - special.size(), u'x');
        names.append(stem + special);
        wanted += stem + special + u"\r\n"_s;
    }
    const QString first = u"Subject: "_s + names.mid(0, 32).join(u" | "_s);
    const QString second = u"Subject: "_s + names.mid(32).join(u" | "_s);

    const QString path = dir.filePath(u"special.txt"_s);
    QVERIFY(writeFile(path, wanted));
    ClipboardOwner owner(Helper, WaitMs);
    QVERIFY(owner.start(path));
    RecordingDesktopServices services;
    Module1 pasted;
    Main window(services, pasted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.cmdPaste->click();
    QCOMPARE(pasted.GetPastedText(), wanted);
    window.cmdGenerate->click();
    window.cmdCopy[0]->click();
    QCOMPARE(readClipboard(), first);
    window.cmdCopy[1]->click();
    QCOMPARE(readClipboard(), second);
}

void CommandsClipboardTest::copyAfterHandEdit_givesBackWhatTheUserSees()
{
    const QString special = u"a\u00a0b\u2028c\u2029d\ufdd0e\ufdd1f"_s;
    const QString path = dir.filePath(u"edit.txt"_s);
    QVERIFY(writeFile(path, u"one.jpg "_s + special + u".jpg two.jpg\n"_s));
    ClipboardOwner owner(Helper, WaitMs);
    QVERIFY(owner.start(path));
    RecordingDesktopServices services;
    Module1 pasted;
    Main window(services, pasted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.cmdPaste->click();
    window.cmdGenerate->click();
    const QString filter = u"Subject: one.jpg | "_s + special + u".jpg | two.jpg"_s;
    window.cmdCopy[0]->click();
    QCOMPARE(readClipboard(), filter);

    // The user ends the last name differently, adds one, and breaks the
    // line with Shift+Enter (Enter alone presses Paste).
    QPlainTextEdit *area = window.txtOut[0];
    area->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(area, Qt::Key_Backspace);
    type(area, u".png | thr\u00e9e\u00a0\u05d0.jpg"_s);
    QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
    type(area, u"four.jpg"_s);
    // In the middle: a name typed in front of the one with the special characters.
    QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 19; ++i)
        QTest::keyClick(area, Qt::Key_Right);
    type(area, u"new.jpg | "_s);

    window.cmdCopy[0]->click();
    QCOMPARE(readClipboard(),
             u"Subject: one.jpg | new.jpg | "_s + special
                 + u".jpg | two.png | thr\u00e9e\u00a0\u05d0.jpg\nfour.jpg"_s);
    // Undone, the edits give back the filter as Generate wrote it.
    for (int i = 0; i < 40 && area->document()->isUndoAvailable(); ++i)
        area->undo();
    window.cmdCopy[0]->click();
    QCOMPARE(readClipboard(), filter);
}

void CommandsClipboardTest::pasteOutOfAddressSpace_showsPasteMessage()
{
#ifdef ZORVANE_ASAN
    QSKIP("AddressSanitizer reserves more address space than any limit lets it have");
#endif
    // About 16 million characters on the clipboard.
    const QString path = dir.filePath(u"large.txt"_s);
    QVERIFY(writeFile(path, u"IMG_0001.JPG\r\n"_s.repeated(75000)));
    ClipboardOwner owner(Helper, WaitMs);
    QVERIFY(owner.start(path, 16));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildArgument)});
    QVERIFY(QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
    QCOMPARE(output, u"messages: "_s + PasteFailed + u"\nbuffer kept: yes\nfeedback: \nfocus moved: no\n"_s);
}

void CommandsClipboardTest::generate_answersClicksDuringTheScan()
{
    // A look for events at every pump, so that the clicks come one a block of names.
    RecordingDesktopServices services(std::chrono::nanoseconds::zero());
    Module1 pasted;
    Main window(services, pasted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString wanted;
    for (int i = 0; i < 3000; ++i)
        wanted += u"n"_s + QString::number(i) + u".jpg\n"_s;
    pasted.AppendPastedText(wanted);

    // The user's clicks, one per pass of the event loop, that is one per
    // block of sixteen names: Clear at the first, Generate at the second,
    // Copy 1 at the third.
    QStringList seen;
    int step = 0;
    QTimer clicks;
    clicks.setInterval(0);
    QObject::connect(&clicks, &QTimer::timeout, &window, [&] {
        switch (step++) {
        case 0:
            window.cmdClear->click();
            break;
        case 1:
            window.cmdGenerate->click(); // over the buffer Clear emptied
            break;
        default:
            window.cmdCopy[0]->click();
            clicks.stop();
        }
        seen.append(window.lblStatus->text() + u" / "_s + window.lblFeedback->text());
    });
    clicks.start();

    window.cmdGenerate->click();

    QCOMPARE(seen,
             (QStringList{ProgramText::LocatedName(u"n15.jpg"_s) + u" / "_s + ProgramText::AfterClear,
                          ProgramText::Located(0) + u" / "_s + ProgramText::AfterGenerate,
                          ProgramText::LocatedName(u"n47.jpg"_s) + u" / "_s + ProgramText::AfterCopy}));
    QCOMPARE(window.lblStatus->text(), ProgramText::Located(3000));
    QCOMPARE(window.lblFeedback->text(), ProgramText::AfterGenerate);
    QVERIFY(TextBox::of(*window.txtOut[0]).text().startsWith(u"Subject: n0.jpg | n1.jpg | "_s));
    QVERIFY(TextBox::of(*window.txtOut[1]).text().endsWith(u" | n2999.jpg"_s));
    QCOMPARE(pasted.GetPastedText(), QString());
    QCOMPARE(window.txtIn->toPlainText(), QString());
    QVERIFY(services.messages.isEmpty());
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], ChildArgument) == 0)
        return pasteUnderLimit(argc, argv);
    QApplication app(argc, argv);
    CommandsClipboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commands_clipboard.moc"
