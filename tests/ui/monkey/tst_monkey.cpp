// The monkey test of re-entry: the real window with the real desktop
// services on a real X server, pressed by a seeded driver at random moments,
// most of them inside Generate's scans, while another process keeps putting
// random texts on the clipboard. Over a bounded number of rounds, each with a
// deadline, nothing may crash, hang or show an unexpected message; then a
// clean pass must leave exactly what a plain model of its text says, and Esc
// must end the event loop with 0.
//
//   ZORVANE_MONKEY_SEED=N      replay a run (the seed is printed first)
//   ZORVANE_MONKEY_ROUNDS=N    more rounds for a long local run
//   ZORVANE_MONKEY_DEADLINE=S  seconds a round may take (default 60)
//
// The seed fixes the presses, their delays and the texts; where a press lands
// in a scan also depends on the machine's speed.
#include "clipboard_feeder.h"
#include "counting_services.h"
#include "filter_model.h"
#include "main_window.h"
#include "module1.h"
#include "monkey_texts.h"
#include "qt_desktop_services.h"
#include "registry.h"
#include "text_box.h"
#include "watchdog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString CapacityMessage = u"Hmmm, wants to fill more than available - ignoring the rest"_s;
const QString SysInfoMessage = u"System Information Is Unavailable At This Time"_s;
const QString Truncated = u"Large amounts of text on Clipboard - shown truncated"_s;
constexpr qsizetype ClearAbove = 1500000; // keeps the scans of a round bounded
constexpr int PressesPerRound = 30;
constexpr int MaxDelayMs = 25;

int envInt(const char *Name, int Default)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(Name, &ok);
    return ok ? value : Default;
}

enum class Press { Paste, Generate, Copy, Clear, About, OK, SysInfo, Enter, Tab, BoxOK, NewText };

struct Weighted
{
    Press press;
    int weight;
};

// Generate most, so that most presses land inside a scan.
const std::vector<Weighted> Presses{{Press::Paste, 3},   {Press::Generate, 5}, {Press::Copy, 5},
                                    {Press::Clear, 1},   {Press::About, 2},    {Press::OK, 2},
                                    {Press::SysInfo, 2}, {Press::Enter, 3},    {Press::Tab, 3},
                                    {Press::BoxOK, 3},   {Press::NewText, 2}};

// Finds a shown button by object name in every top-level window, so the
// About window's buttons are found whenever it is up.
QPushButton *findButton(const QString &Name, int Index = -1)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QPushButton *b : top->findChildren<QPushButton *>(Name)) {
            if (b->isVisible() && (Index < 0 || b->property("Index").toInt() == Index))
                return b;
        }
    }
    return nullptr;
}

// The text the clean pass pastes: three filters and a part, names with a
// TAB, upper case, look-alikes and a bare last name; line feeds only, since
// the paste area shows a CR as a line break of its own.
QString knownText()
{
    QString text;
    for (int i = 0; i < 6000; ++i) {
        text += u"Wanted_"_s + QString::number(i) + (i % 7 == 0 ? u"\tcopy"_s : QString())
            + (i % 5 == 0 ? u".PNG"_s : u".JPG"_s) + (i % 3 ? u" "_s : u"\n"_s);
    }
    return text + u"Last.JPG"_s;
}

class Monkey : public QObject
{
public:
    Monkey(Main &W, Module1 &P, CountingServices &S, ClipboardFeeder &F, Watchdog &D, quint32 Seed,
           int Rounds)
        : window(W), pasted(P), services(S), feeder(F), watchdog(D), random(Seed), rounds(Rounds)
    {
        for (const Weighted &w : Presses)
            totalWeight += w.weight;
    }

    QStringList failures;
    bool cleanPassDone = false;
    long presses = 0, duringScan = 0, blocked = 0, boxesSeen = 0, messages = 0;
    long sysInfoMessages = 0, aboutPresses = 0, aboutKeys = 0;
    int roundsDone = 0;

    void start()
    {
        QTimer::singleShot(0, this, [this] { startRound(); });
    }

private:
    void fail(const QString &What)
    {
        failures.append(u"round %1: "_s.arg(round) + What);
        std::fprintf(stderr, "FAIL: round %d: %s\n", round, qPrintable(What.left(400)));
    }

    void startRound()
    {
        ++round;
        if (!roundClock.isValid())
            roundClock.start();
        watchdog.arm(round, envInt("ZORVANE_MONKEY_DEADLINE", 60));
        if (pasted.GetPastedText().size() > ClearAbove)
            click(window.cmdClear);
        if (!feeder.offerAndWait(randomWantedList(random)))
            fail(u"the clipboard helper did not take the text"_s);
        script = {Press::Paste, Press::Generate};
        left = PressesPerRound;
        fire();
    }

    void fire()
    {
        if (left == 0)
            return;
        --left;
        // Scheduled first, so it can come inside whatever this press starts.
        if (left > 0)
            QTimer::singleShot(int(random.bounded(MaxDelayMs + 1)), this, [this] { fire(); });
        else
            QTimer::singleShot(0, this, [this] { settle(); });
        Press p;
        if (!script.empty()) {
            p = script.front();
            script.erase(script.begin());
        } else {
            p = pick();
        }
        ++presses;
        if (services.pumpDepth > 0)
            ++duringScan;
        press(p);
    }

    Press pick()
    {
        // Between scans, mostly start one: the point is what lands inside them.
        if (services.idle() && random.bounded(10) < 6)
            return Press::Generate;
        int r = int(random.bounded(totalWeight));
        for (const Weighted &w : Presses) {
            if (r < w.weight)
                return w.press;
            r -= w.weight;
        }
        return Press::Tab;
    }

    void press(Press P)
    {
        switch (P) {
        case Press::Paste:
            return click(findButton(u"cmdPaste"_s));
        case Press::Generate:
            return click(findButton(u"cmdGenerate"_s));
        case Press::Copy:
            return click(findButton(u"cmdCopy"_s, int(random.bounded(Main::CopySlots))));
        case Press::Clear:
            return click(findButton(u"cmdClear"_s));
        case Press::About:
            return click(findButton(u"cmdAbout"_s));
        case Press::OK:
            return click(findButton(u"cmdOK"_s));
        case Press::SysInfo:
            return click(findButton(u"cmdSysInfo"_s));
        case Press::Enter:
            // Enter on a focused Exit would end the run before its end.
            if (window.focusWidget() == window.cmdExit && !QApplication::activeModalWidget())
                return;
            return key(Qt::Key_Return);
        case Press::Tab:
            return key(Qt::Key_Tab);
        case Press::BoxOK:
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxesSeen;
                return click(box->button(QMessageBox::Ok));
            }
            return;
        case Press::NewText:
            return feeder.offer(randomWantedList(random));
        }
    }

    // A press through the window system: a window that a modal one blocks
    // drops it, as it would drop the user's.
    void click(QAbstractButton *B)
    {
        if (!B || !B->isVisible())
            return;
        QWidget *top = B->window();
        QWindow *w = top->windowHandle();
        if (!w)
            return;
        aboutPresses += top->objectName() == u"frmAbout"_s;
        const QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != top)
            ++blocked;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, B->mapTo(top, B->rect().center()));
    }

    // Keys go where the user's would: to the modal window that is up, else the main window.
    void key(Qt::Key Key)
    {
        QWidget *target = QApplication::activeModalWidget();
        if (!target)
            target = &window;
        // A click into the window would activate it first; with no window
        // manager nothing else gives the activation back after a modal one.
        if (QApplication::activeWindow() != target)
            target->activateWindow();
        aboutKeys += target->objectName() == u"frmAbout"_s;
        if (QWindow *w = target->windowHandle())
            QTest::keyClick(w, Key);
    }

    // After a round's last press: close what is up and wait for the scans to end.
    void settle()
    {
        if (services.idle()) {
            endRound();
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            click(box->button(QMessageBox::Ok));
        else if (QPushButton *ok = findButton(u"cmdOK"_s))
            click(ok);
        QTimer::singleShot(10, this, [this] { settle(); });
    }

    // What must hold whenever no handler runs, whatever came before.
    void checkAtRest()
    {
        static const QRegularExpression located(u"^Located [0-9]+ files$"_s);
        static const QRegularExpression copied(
            u"^Now Paste into a Watch Filter( and then select 'Copy [2-5]')?$"_s);
        static const QStringList guidance{u"Start with 'Paste'"_s, u"Next - select 'Generate'"_s,
                                          u"Now select 'Copy 1'"_s, u"Next - select 'Paste'"_s};
        const QString feedback = window.lblFeedback->text();
        if (!guidance.contains(feedback) && !copied.match(feedback).hasMatch())
            fail(u"guidance line reads \"%1\""_s.arg(feedback));
        if (window.lblFeedback->palette().color(QPalette::WindowText) != QColor(0, 0, 255))
            fail(u"guidance line is not blue"_s);
        const QString status = window.lblStatus->text();
        if (status != u"Status:"_s && !status.isEmpty() && status != Truncated
            && !located.match(status).hasMatch())
            fail(u"status line reads \"%1\" with no handler running"_s.arg(status.left(80)));
        for (QPlainTextEdit *box : window.txtOut) {
            const QString &text = TextBox::of(*box).text();
            if (!text.isEmpty() && !text.startsWith(FilterModel::Prefix))
                fail(u"a copy area holds \"%1\""_s.arg(text.left(80)));
        }
        if (TextBox::of(*window.txtIn).text() != pasted.GetPastedView())
            fail(u"the paste area does not hold the buffer's first 32000 characters"_s);
        for (const QString &m : std::as_const(services.messages)) {
            if (m != CapacityMessage && m != SysInfoMessage)
                fail(u"unexpected message \"%1\""_s.arg(m));
            ++messages;
            sysInfoMessages += m == SysInfoMessage;
        }
        services.messages.clear();
    }

    void endRound()
    {
        checkAtRest();
        watchdog.disarm();
        std::printf("round %d: %ld presses so far, %ld inside a scan; buffer %lld units, %lld ms\n", round,
                    presses, duringScan, qlonglong(pasted.GetPastedText().size()),
                    qlonglong(roundClock.restart()));
        ++roundsDone;
        if (roundsDone < rounds)
            startRound();
        else
            cleanPass();
    }

    void cleanPass()
    {
        ++round;
        std::printf("clean pass (round %d)\n", round);
        watchdog.arm(round, envInt("ZORVANE_MONKEY_DEADLINE", 60));
        click(window.cmdClear);
        if (!window.txtIn->toPlainText().isEmpty() || !pasted.GetPastedText().isEmpty())
            fail(u"Clear left the paste area or the buffer filled"_s);

        const QString text = knownText();
        const QString lower = FilterModel::lowered(text);
        std::vector<FilterModel::Report> reports;
        const qint32 count = FilterModel::buildFilters(lower, reports);
        QStringList filters(Main::CopySlots);
        for (const FilterModel::Report &r : reports) {
            if (r.kind == FilterModel::Report::Finished)
                filters[r.slot] = r.text;
            if (r.kind == FilterModel::Report::Capacity)
                fail(u"the clean pass's text must fit the copy areas"_s);
        }
        if (!feeder.offerAndWait(text))
            fail(u"the clipboard helper did not take the known text"_s);

        click(window.cmdPaste);
        if (window.txtIn->toPlainText() != lower.left(FilterModel::ViewLimit))
            fail(u"after Paste the paste area is not the text's first 32000 characters"_s);
        if (window.lblStatus->text() != Truncated)
            fail(u"after Paste the status line reads \"%1\""_s.arg(window.lblStatus->text()));

        click(window.cmdGenerate);
        for (int i = 0; i < Main::CopySlots; ++i) {
            if (window.txtOut[i]->toPlainText() != filters[i]
                || TextBox::of(*window.txtOut[i]).text() != filters[i])
                fail(u"copy area %1 is not the model's filter"_s.arg(i + 1));
        }
        if (window.lblStatus->text() != u"Located %1 files"_s.arg(count))
            fail(u"status line reads \"%1\", the model says %2 files"_s.arg(window.lblStatus->text())
                     .arg(count));
        if (window.txtIn->toPlainText() != lower.left(FilterModel::ViewLimit))
            fail(u"Generate changed the paste area"_s);
        if (window.lblFeedback->text() != u"Now select 'Copy 1'"_s)
            fail(u"guidance line reads \"%1\""_s.arg(window.lblFeedback->text()));
        checkAtRest();

        // And the filter leaves whole through the real clipboard.
        click(window.cmdCopy[0]);
        if (feeder.read() != filters[0])
            fail(u"Copy 1 did not put the first filter on the clipboard"_s);
        cleanPassDone = true;
        std::printf("clean pass: %d names, %lld filters, as the model says\n", count,
                    qlonglong(filters.size() - filters.count(QString())));

        // Esc, once the window is active as a click into it would make it.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            fail(u"the main window did not become active"_s);
        QTimer::singleShot(10000, this, [this] {
            fail(u"Esc did not end the program"_s);
            QCoreApplication::exit(3);
        });
        key(Qt::Key_Escape);
    }

    Main &window;
    Module1 &pasted;
    CountingServices &services;
    ClipboardFeeder &feeder;
    Watchdog &watchdog;
    QRandomGenerator random;
    const int rounds;
    int totalWeight = 0;
    int round = 0;
    int left = 0;
    std::vector<Press> script;
    QElapsedTimer roundClock;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const quint32 seed = qEnvironmentVariableIsSet("ZORVANE_MONKEY_SEED")
        ? quint32(qEnvironmentVariable("ZORVANE_MONKEY_SEED").toUInt())
        : QRandomGenerator::system()->generate();
    const int rounds = envInt("ZORVANE_MONKEY_ROUNDS", 25);
    std::printf("monkey seed %u, %d rounds (replay with ZORVANE_MONKEY_SEED=%u)\n", seed, rounds, seed);
    std::fflush(stdout);

    QtDesktopServices real;
    CountingServices services(real);
    Module1 pasted;
    // No system-information tool on PATH: System Info gives its message
    // instead of starting a program at every press.
    const QTemporaryDir noTools;
    qputenv("PATH", QFile::encodeName(noTools.path()));
    Main window(services, pasted, SystemRegistry());
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "FAIL: the window did not show\n");
        return 1;
    }
    ClipboardFeeder feeder(QStringLiteral(ZORVANE_CLIPBOARD_HELPER));
    if (!feeder.start()) {
        std::fprintf(stderr, "FAIL: the clipboard helper did not start\n");
        return 1;
    }
    Watchdog watchdog(seed);
    Monkey monkey(window, pasted, services, feeder, watchdog, seed, rounds);
    QElapsedTimer clock;
    clock.start();
    monkey.start();
    const int status = QApplication::exec();
    watchdog.disarm();
    const double minutes = double(clock.elapsed()) / 60000.0;

    QStringList failures = monkey.failures;
    if (status != 0)
        failures.append(u"the event loop returned %1 after Esc"_s.arg(status));
    if (!monkey.cleanPassDone)
        failures.append(u"the run ended before the clean pass"_s);
    std::printf("%d rounds in %.2f min (%.1f rounds per minute): %ld presses, %ld inside a scan, "
                "%ld blocked by a modal window; %ld messages shown, %ld closed by a random "
                "press; %ld pumps, Generate nested %d deep\n",
                monkey.roundsDone, minutes, minutes > 0 ? monkey.roundsDone / minutes : 0.0, monkey.presses,
                monkey.duringScan, monkey.blocked, monkey.messages, monkey.boxesSeen, services.pumps,
                services.maxPumpDepth);
    std::printf("About opened %ld times; %ld presses and %ld keys in it; %ld System Info messages\n",
        services.modalShows, monkey.aboutPresses, monkey.aboutKeys, monkey.sysInfoMessages);
    for (const QString &f : failures)
        std::printf("FAIL: %s\n", qPrintable(f));
    std::printf("%s (seed %u)\n", failures.isEmpty() ? "PASS" : "FAIL", seed);
    feeder.stop();
    return failures.isEmpty() ? 0 : 1;
}
