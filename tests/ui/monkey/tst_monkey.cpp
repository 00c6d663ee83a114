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
#include "ui/main/main_window.h"
#include "core/module1.h"
#include "monkey.h"
#include "platform/qt_desktop_services.h"
#include "platform/registry.h"
#include "watchdog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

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
    std::printf("About opened %ld times; %ld presses and %ld keys in it; %ld System Info messages; "
                "%ld Pastes refused right after another process took the clipboard\n",
                services.modalShows, monkey.aboutPresses, monkey.aboutKeys, monkey.sysInfoMessages,
                monkey.pastesInFlux);
    for (const QString &f : failures)
        std::printf("FAIL: %s\n", qPrintable(f));
    std::printf("%s (seed %u)\n", failures.isEmpty() ? "PASS" : "FAIL", seed);
    feeder.stop();
    return failures.isEmpty() ? 0 : 1;
}
