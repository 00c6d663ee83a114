// The monkey's presses and rounds.
#include "monkey.h"

#include "clipboard_feeder.h"
#include "counting_services.h"
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "monkey_texts.h"
#include "watchdog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using Press = Monkey::Press;

namespace {

constexpr qsizetype ClearAbove = 1500000; // keeps the scans of a round bounded
constexpr int PressesPerRound = 30;
constexpr int MaxDelayMs = 25;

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

} // namespace

int envInt(const char *Name, int Default)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(Name, &ok);
    return ok ? value : Default;
}

Monkey::Monkey(Main &W, Module1 &P, CountingServices &S, ClipboardFeeder &F, Watchdog &D, quint32 Seed,
               int Rounds)
    : window(W), pasted(P), services(S), feeder(F), watchdog(D), random(Seed), rounds(Rounds)
{
    for (const Weighted &w : Presses)
        totalWeight += w.weight;
    // Well past the helper taking the clipboard and this process hearing of it.
    services.clipboardInFlux = [this] { return sinceNewText.isValid() && sinceNewText.elapsed() < 5000; };
}

void Monkey::start()
{
    QTimer::singleShot(0, this, [this] { startRound(); });
}

void Monkey::fail(const QString &What)
{
    failures.append(u"round %1: "_s.arg(round) + What);
    std::fprintf(stderr, "FAIL: round %d: %s\n", round, qPrintable(What.left(400)));
}

void Monkey::startRound()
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

void Monkey::fire()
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

Press Monkey::pick()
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

void Monkey::press(Press P)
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
        sinceNewText.start();
        return feeder.offer(randomWantedList(random));
    }
}

// A press through the window system: a window that a modal one blocks
// drops it, as it would drop the user's.
void Monkey::click(QAbstractButton *B)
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
void Monkey::key(Qt::Key Key)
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
void Monkey::settle()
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

void Monkey::endRound()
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
