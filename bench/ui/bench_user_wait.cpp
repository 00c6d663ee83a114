// The whole job as the user waits for it, beside the bare X transfer of the
// same clipboard. Run under an X server (see docs/benchmarks.md):
//
//   bench_user_wait [--baseline PROGRAM] [ROUNDS [MEGABYTES...]]   default 7 rounds, 1 20 85 MB
//   bench_user_wait --write uniform|realistic MEGABYTES FILE        the list alone
//   bench_user_wait --floor ROUNDS       the capacity message and a repaint alone
//
// A baseline is this benchmark built against another tree (an older
// commit): its window runs in the same rounds, and the whole job's ratio to
// it is printed too.
//
// For each size and each list (uniform, realistic; wanted_lists.h) xclip
// owns the clipboard (it announces no size). Each round runs, in an order
// that turns from round to round: `xclip -o >/dev/null`, the shell
// one-liner that does the whole job, and a fresh process of this program
// with the real window and the real desktop services, which presses Paste
// and then Generate and times each from the press to the window's first
// repaint after the handler's last text (the repaint synced with the X
// server), the capacity message shown and answered as soon as it is on the
// screen. Printed: each round's times and ratios to the transfer, the
// medians of the per-round ratios, and when the event loop, left to wait as
// the program's own does, had written whole every long line shown by its
// head. What the window ends with (paste area, status and guidance lines,
// messages, filters, what each copy area shows once idle) is checked byte
// for byte against texts worked out here and against the one-liner's
// filters.
#include "ui/main/main_window.h"
#include "ui/controls/text_box.h"
#include "core/module1.h"
#include "forwarding_desktop_services.h"
#include "platform/qt_desktop_services.h"
#include "process_memory.h"
#include "settled_text_boxes.h"
#include "one_liner.h"
#include "wanted_lists.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <time.h>

using namespace Qt::StringLiterals;

namespace {

constexpr std::uint64_t ListSeed = 2027;

// The program's own services; the messages it shows are also noted.
class NotingDesktopServices final : public ForwardingDesktopServices
{
public:
    explicit NotingDesktopServices(DesktopServices &Real) : ForwardingDesktopServices(Real) { }
    void ShowMessage(const QString &Text, QWidget &Owner) override
    {
        messages.append(Text);
        real.ShowMessage(Text, Owner);
    }
    QStringList messages;
};

void syncWithServer()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (connection)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// With ZORVANE_BENCH_STAMPS set, the monotonic clock at each press and
// repaint on stderr: a profiler recorded on that clock cuts its report there.
void stamp(const char *What)
{
    static const bool wanted = qEnvironmentVariableIsSet("ZORVANE_BENCH_STAMPS");
    timespec now{};
    if (wanted && clock_gettime(CLOCK_MONOTONIC, &now) == 0)
        std::fprintf(stderr, "%s %lld.%06ld\n", What, static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
}

// Watches the window while a command runs: its paints, the longest stretch
// without a look for events, and the capacity message, answered once it is
// on the screen.
class Watch final : public QObject
{
public:
    explicit Watch(QWidget &Window) : window(Window)
    {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastLook);
            lastLook = now;
        });
        answer.setInterval(1);
        connect(&answer, &QTimer::timeout, this, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->windowHandle() && box->windowHandle()->isExposed())
                box->accept();
        });
    }

    // Milliseconds from the press to the first repaint, reaching the X
    // server, after the handler returned; the longest stretch without a
    // look for events is kept in longestGap.
    double press(QPushButton &Button)
    {
        stamp("start");
        clock.start();
        lastLook = 0;
        longestGap = 0;
        answer.start();
        Button.click();
        answer.stop();
        painted = false;
        const QDeadlineTimer deadline(10000);
        while (!painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        syncWithServer();
        const qint64 took = clock.nsecsElapsed();
        stamp("end");
        longestGap = std::max(longestGap, took - lastLook);
        return painted ? static_cast<double>(took) / 1e6 : -1;
    }

    // After a press: milliseconds until the loop, waiting as the program's
    // own does, has written the rest of every long line; the longest
    // stretch without a look for events meanwhile is kept in longestGap.
    double settle()
    {
        clock.start();
        lastLook = 0;
        longestGap = 0;
        const bool settled = SettleTextBoxes(10000);
        return settled ? static_cast<double>(clock.nsecsElapsed()) / 1e6 : -1;
    }

    qint64 longestGap = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(Watched);
            if (widget && widget->window() == &window)
                painted = true;
        }
        return false;
    }

private:
    QWidget &window;
    QElapsedTimer clock;
    qint64 lastLook = 0;
    QTimer answer;
    bool painted = false;
};

// Shows Window and waits as a user would before the first press: nobody
// presses Paste sooner than a second after the window came up, and what
// the program does in that second it may do.
bool shownAsTheUserFindsIt(QWidget &Window)
{
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window))
        return false;
    QTest::qWait(1000);
    return true;
}

// The child: one fresh program, one Paste, one Generate. Prints its figures
// on one line and writes what the window shows into OutPath.
int runWindow(const QString &OutPath)
{
    QtDesktopServices qt;
    NotingDesktopServices services(qt);
    Module1 pasted;
    Main window(services, pasted);
    if (!shownAsTheUserFindsIt(window))
        return 1;
    Watch watch(window);

    malloc_trim(0);
    const bool peakKnown = resetPeak();
    const qint64 before = residentBytes("VmRSS:");
    const double paste = watch.press(*window.cmdPaste);
    const qint64 peak = residentBytes("VmHWM:") - before;
    const QString pasteView = TextBox::of(*window.txtIn).text();
    const QString pasteStatus = window.lblStatus->text();
    const QString pasteGuidance = window.lblFeedback->text();
    const qint64 bytes = pasted.GetPastedText().size(); // ASCII lists: a unit a byte

    const double generate = watch.press(*window.cmdGenerate);
    const double freeze = static_cast<double>(watch.longestGap) / 1e6;
    const double rest = watch.settle();
    const double restFreeze = static_cast<double>(watch.longestGap) / 1e6;
    const double residentMb = static_cast<double>(residentBytes("VmRSS:")) / 1e6;

    QFile out(OutPath);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    QByteArray filters;
    for (QPlainTextEdit *area : window.txtOut) {
        if (area->toPlainText() != TextBox::of(*area).text())
            return 1; // shows other than it holds, once idle
        if (!TextBox::of(*area).text().isEmpty())
            filters += TextBox::of(*area).text().toUtf8() + '\0';
    }
    for (const QString &item : {pasteView, pasteStatus, pasteGuidance, window.lblStatus->text(),
                                window.lblFeedback->text(), services.messages.join(u'\n')})
        out.write(item.toUtf8() + '\0');
    out.write(filters);
    std::printf("%.3f %.3f %.3f %.3f %.1f %.3f %.3f\n", paste, generate,
                peakKnown && bytes > 0 ? static_cast<double>(peak) / static_cast<double>(bytes) : 0.0, freeze,
                residentMb, generate + rest, restFreeze);
    return paste < 0 || generate < 0 || rest < 0 ? 1 : 0;
}

double median(QList<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const qsizetype n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// What no Generate that reaches the capacity can go below: the capacity
// message shown over the real window and answered once it is on the
// screen, then the status and guidance lines written and the window
// repainted. Prints each round's milliseconds, then their median.
int runFloor(int Rounds)
{
    QtDesktopServices services;
    Module1 pasted;
    Main window(services, pasted);
    if (!shownAsTheUserFindsIt(window))
        return 1;
    Watch watch(window);
    QPushButton press;
    int round = 0;
    QObject::connect(&press, &QPushButton::clicked, &window, [&] {
        services.ShowMessage(u"Hmmm, wants to fill more than available - ignoring the rest"_s, window);
        window.lblStatus->setText(u"Located %1 files"_s.arg(++round));
        window.lblFeedback->setText(u"Now select 'Copy 1'"_s);
    });
    QList<double> took;
    for (int r = 0; r < Rounds; ++r) {
        took.append(watch.press(press));
        std::printf("%.2f ", took.last());
        QTest::qWait(200);
    }
    std::printf("ms; median %.2f ms\n", median(took));
    return 0;
}

// The located names' count, and whether all five slots were filled, from the file.
const char *const Counter = R"(LC_ALL=C mawk 'BEGIN { RS = "[ \r\n]"; n = 9 }
{ t = tolower($0); k = length(t) }
k >= 4 && substr(t, k - 3) == ".jpg" { c++; if (slot < 5) { n += (first ? 3 : 0) + k; first = 1; if (n > 32000) { slot++; n = 9; first = 0 } } }
END { print c + 0, (slot >= 5) ? 1 : 0 }' "$0")";

struct Expected
{
    QList<QByteArray> items;
    QByteArray filters;
};

double runTimed(const QString &Program, const QStringList &Arguments, QByteArray *Output = nullptr)
{
    QProcess process;
    if (!Output)
        process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(Program, Arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return -1;
    const double took = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (Output)
        *Output = process.readAllStandardOutput();
    return took;
}

// What one window run reports.
struct WindowRun
{
    double paste = 0, generate = 0, peak = 0, freeze = 0, resident = 0;
    // From Generate's press until the rest of every long line is written
    // (a build without idle writes gives 0), and the longest stretch then.
    double settled = 0, restFreeze = 0;
    double whole() const { return paste + generate; }
};

struct Round
{
    double transfer = 0, shell = 0;
    QList<WindowRun> windows; // this build's, then the baseline's
};

// Runs one window process; false when it failed or its texts differ from Expected.
bool runWindowProcess(const QString &Program, const QString &Shown, const QByteArray &Expected,
                      WindowRun &Run)
{
    QByteArray figures;
    if (runTimed(Program, {u"--window"_s, Shown}, &figures) < 0) {
        std::printf("the window's run failed: %s\n", figures.constData());
        return false;
    }
    const QList<QByteArray> f = figures.trimmed().split(' ');
    Run = {f.value(0).toDouble(), f.value(1).toDouble(), f.value(2).toDouble(), f.value(3).toDouble(),
           f.value(4).toDouble(), f.value(5).toDouble(), f.value(6).toDouble()};
    QFile file(Shown);
    const QByteArray got = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (got == Expected)
        return true;
    if (qEnvironmentVariableIsSet("ZORVANE_BENCH_KEEP")) {
        QFile keep(u"/tmp/zorvane_bench_got"_s), want(u"/tmp/zorvane_bench_want"_s);
        if (keep.open(QIODevice::WriteOnly) && want.open(QIODevice::WriteOnly)) {
            keep.write(got);
            want.write(Expected);
        }
    }
    return false;
}

// Runs the rounds on one list with each of Programs as the window; false
// when a text differs from what it must be.
bool benchList(const QStringList &Programs, const QString &Name, const QByteArray &List, int Rounds,
               const QTemporaryDir &Dir)
{
    const QString path = Dir.filePath(u"list.txt"_s);
    const QString shown = Dir.filePath(u"window.out"_s);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(List) != List.size())
            return false;
    }
    QByteArray counted;
    if (runTimed(u"sh"_s, {u"-c"_s, QString::fromUtf8(Counter), path}, &counted) < 0)
        return false;
    const QList<QByteArray> count = counted.trimmed().split(' ');

    // What the window must show, worked out from the list alone.
    const QString viewed = QString::fromLatin1(List.left(Module1::PasteViewLimit).toLower());
    QByteArray expected;
    for (const QString &item :
         {viewed,
          List.size() > Module1::PasteViewLimit ? u"Large amounts of text on Clipboard - shown truncated"_s
                                                : QString(),
          u"Next - select 'Generate'"_s, u"Located "_s + QString::fromLatin1(count.value(0)) + u" files"_s,
          u"Now select 'Copy 1'"_s,
          count.value(1) == "1" ? u"Hmmm, wants to fill more than available - ignoring the rest"_s
                                : QString()})
        expected += item.toUtf8() + '\0';

    QProcess owner;
    owner.start(u"xclip"_s, {u"-quiet"_s, u"-selection"_s, u"clipboard"_s, u"-i"_s, path});
    if (!owner.waitForStarted())
        return false;
    QByteArray probe;
    if (!QTest::qWaitFor(
            [&] {
                return runTimed(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s}, &probe) >= 0
                    && probe.size() == List.size();
            },
            10000)) {
        std::printf("xclip did not take the clipboard\n");
        return false;
    }

    bool same = true;
    QList<Round> rounds;
    const int steps = 2 + int(Programs.size());
    for (int r = 0; r < Rounds; ++r) {
        Round round;
        round.windows.resize(Programs.size());
        QByteArray shellFilters;
        // The one-liner first: the windows' texts are checked against its filters.
        round.shell = runTimed(u"sh"_s, {u"-c"_s, QString::fromUtf8(OneLiner)}, &shellFilters);
        if (shellFilters.isEmpty())
            same = false;
        for (int step = 0; step < steps - 1; ++step) {
            const int which = (step + r) % (steps - 1);
            if (which == 0) {
                round.transfer = runTimed(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
            } else if (!runWindowProcess(Programs[which - 1], shown, expected + shellFilters,
                                         round.windows[which - 1])) {
                std::printf("round %d: the texts of %s DIFFER from what they must be\n", r + 1,
                            qPrintable(Programs[which - 1]));
                same = false;
            }
        }
        rounds.append(round);
    }
    owner.kill();
    owner.waitForFinished();

    std::printf("\n%s list, %.1f MB, %s names located:\n", qPrintable(Name),
                static_cast<double>(List.size()) / 1e6, count.value(0).constData());
    for (qsizetype w = 0; w < Programs.size(); ++w) {
        std::printf("  %s:\n", w == 0 ? "this build" : qPrintable(u"baseline "_s + Programs[w]));
        std::printf("  round  xclip -o   one-liner   Paste   Generate   whole   | Paste/x  Gen/x  whole/x  "
                    "shell/x | peak B/B  freeze ms  RSS MB%s\n",
                    w > 0 ? "  | whole/baseline's" : "");
        QList<double> pasteR, generateR, wholeR, shellR, peaks, freezes, transfers, againstBase, settled,
            restFreezes;
        for (qsizetype r = 0; r < rounds.size(); ++r) {
            const Round &o = rounds[r];
            const WindowRun &v = o.windows[w];
            std::printf(
                "  %5lld %8.1f %11.1f %7.1f %10.1f %7.1f   | %7.2f %6.2f %8.2f %8.2f | %8.2f %10.1f %7.0f",
                static_cast<long long>(r + 1), o.transfer, o.shell, v.paste, v.generate, v.whole(),
                v.paste / o.transfer, v.generate / o.transfer, v.whole() / o.transfer, o.shell / o.transfer,
                v.peak, v.freeze, v.resident);
            if (w > 0) {
                std::printf("  | %6.2f", o.windows[0].whole() / v.whole());
                againstBase.append(o.windows[0].whole() / v.whole());
            }
            std::printf("\n");
            pasteR.append(v.paste / o.transfer);
            generateR.append(v.generate / o.transfer);
            wholeR.append(v.whole() / o.transfer);
            shellR.append(o.shell / o.transfer);
            peaks.append(v.peak);
            freezes.append(v.freeze);
            transfers.append(o.transfer);
            settled.append(v.settled);
            restFreezes.append(v.restFreeze);
        }
        std::printf("  median ratios to the transfer (%.1f ms): Paste %.2f, Generate %.2f, whole job %.2f, "
                    "one-liner %.2f; Paste's peak %.2f B/B (highest %.2f), longest freeze %.1f ms (highest "
                    "%.1f)",
                    median(transfers), median(pasteR), median(generateR), median(wholeR), median(shellR),
                    median(peaks), *std::max_element(peaks.begin(), peaks.end()), median(freezes),
                    *std::max_element(freezes.begin(), freezes.end()));
        if (w > 0)
            std::printf("; this build's whole job against it %.2f", median(againstBase));
        if (median(settled) > 0)
            std::printf("; Generate's long lines written whole %.1f ms after its press (median), in "
                        "stretches of at most %.1f ms",
                        median(settled), *std::max_element(restFreezes.begin(), restFreezes.end()));
        std::printf("\n");
    }
    std::printf("  texts %s\n", same ? "equal, byte for byte" : "DIFFER");
    std::fflush(stdout);
    return same;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--window") == 0) {
        QApplication app(argc, argv);
        return runWindow(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--floor") == 0 && QByteArray(argv[2]).toInt() > 0) {
        QApplication app(argc, argv);
        return runFloor(QByteArray(argv[2]).toInt());
    }
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--write") == 0) {
        // A list on its own, to put on the clipboard by hand (for a profiler).
        const qsizetype bytes = qsizetype(QByteArray(argv[3]).toInt()) * 1'000'000;
        QFile file(QString::fromLocal8Bit(argv[4]));
        return file.open(QIODevice::WriteOnly)
                && file.write(qstrcmp(argv[2], "uniform") == 0 ? WantedLists::uniform(bytes)
                                                               : WantedLists::realistic(bytes, ListSeed))
                    > 0
            ? 0
            : 1;
    }
    if (QStandardPaths::findExecutable(u"xclip"_s).isEmpty()
        || QStandardPaths::findExecutable(u"mawk"_s).isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("needs xclip, mawk and an X server\n");
        return 1;
    }
    QStringList arguments = app.arguments().mid(1);
    QStringList programs{app.applicationFilePath()};
    if (arguments.size() >= 2 && arguments.first() == u"--baseline"_s) {
        programs.append(arguments.at(1));
        arguments = arguments.mid(2);
    }
    const int rounds = arguments.isEmpty() ? 7 : arguments.first().toInt();
    QList<int> sizes;
    for (const QString &size : arguments.mid(1))
        sizes.append(size.toInt());
    if (sizes.isEmpty())
        sizes = {1, 20, 85};
    // The fonts the tests pin, where the build has them: text layout costs with the font.
    if (QFile::exists(QStringLiteral(ZORVANE_TEST_FONTS)))
        qputenv("FONTCONFIG_FILE", QByteArrayLiteral(ZORVANE_TEST_FONTS));

    QTemporaryDir dir;
    bool same = true;
    for (const int megabytes : sizes) {
        const qsizetype bytes = qsizetype(megabytes) * 1'000'000;
        same &= benchList(programs, u"uniform"_s, WantedLists::uniform(bytes), rounds, dir);
        same &= benchList(programs, u"realistic"_s, WantedLists::realistic(bytes, ListSeed), rounds, dir);
    }
    return same ? 0 : 1;
}
